/*
 * Runs a borderless dialog whose whole look is painted into a back buffer. Create opens the
 * window, lets the derived dialog set its skin, then paints background, texts, pictures and
 * buttons in that order, and the paint handler just copies the buffer to the screen. Mouse events
 * drive a small state of hot button, pressed flag and current index, redrawing buttons as it
 * changes. A completed click posts the button's message to its target, where SendMessage turns it
 * into a command, a window action or a close. DoModal wraps this in a modal loop that EndDialog
 * stops.
 */
#include "launcher/ConfigDialogBase.h"

#include "Platform/Dialog/DialogLoop.h"

namespace {

// Not owned; the destructor clears it when the registered dialog goes, so it does not dangle.
CConfigDialogBase* g_mainWindow = nullptr;

// A Win32 colour value (0x00BBGGRR) as 0xRRGGBB.
uint32_t RgbOfColourRef(uint32_t colourRef) {
  // Swaps the outer bytes and drops the top one: 0x00C88080 becomes 0x8080C8, and an alpha value
  // in the top byte does not reach the result.
  return ((colourRef & 0xFFu) << 16) | (colourRef & 0xFF00u) | ((colourRef >> 16) & 0xFFu);
}

} // namespace

bool CreateMemoryDC(std::unique_ptr<Dialog::SkinSurface>& dc, int width, int height) {
  // The old surface goes first, so after a failure the pointer is null, which the paint methods
  // test for, rather than a surface of the wrong size.
  ReleaseMemoryDC(dc);
  auto made = std::make_unique<Dialog::SkinSurface>(width, height);
  if (!made->IsValid())
    return false;
  dc = std::move(made);
  return true;
}

bool ReleaseMemoryDC(std::unique_ptr<Dialog::SkinSurface>& dc) {
  const bool had = dc != nullptr;
  dc.reset();
  return had;
}

CConfigDialogBase::CConfigDialogBase(CConfigDialogBase* parent) : m_parent(parent) {}

CConfigDialogBase::~CConfigDialogBase() {
  if (g_mainWindow == this)
    g_mainWindow = nullptr;
  // The window's handlers capture this object, so the window is destroyed while the members they
  // use still exist. OnDestroy is not run on this path.
  m_window.Destroy();
  ReleaseMemoryDC(m_backBuffer);
}

void CConfigDialogBase::SetMainWindow(CConfigDialogBase* dialog) noexcept { g_mainWindow = dialog; }

CConfigDialogBase* CConfigDialogBase::GetMainWindow() noexcept { return g_mainWindow; }

bool CConfigDialogBase::Create() {
  if (m_window.Exists() || !Dialog::IsDialogToolkitStarted())
    return false;
  Dialog::SkinWindow::Handlers handlers;
  // The handlers hold a plain pointer to this dialog, so it must stay at the same address while
  // the window exists.
  handlers.paint = [this](Dialog::SkinSurface& screen) { OnEraseBackground(screen); };
  handlers.mouse = [this](Dialog::MouseAction action, int x, int y) { OnMouse(action, x, y); };
  handlers.key = [this](Dialog::DialogKey key) {
    if (key == Dialog::DialogKey::Escape)
      OnCancel();
    else
      OnOK();
  };
  handlers.closeRequest = [this] { SendMessage(WM_CLOSE, 0, 0); };
  handlers.destroyed = [this] { m_ended = true; };
  // 1. The window itself.
  const Dialog::SkinWindow* parentWindow = m_parent ? &m_parent->m_window : nullptr;
  if (!m_window.Create(std::string(), m_windowRect, parentWindow, {}, std::move(handlers)))
    return false;
  // Reset before InitSkin and OnInitDialog, so that an EndDialog called from either is not
  // overwritten.
  m_ended = false;
  m_result = 0;
  // 2. The derived dialog's skin.
  InitSkin();
  // 3, 4. No caption or frame of the system's (the window has none); a
  // task-bar button or not; a dialog with a parent blocks it.
  Dialog::SkinWindowStyle style;
  style.taskbar = m_taskbarWindow;
  style.modal = m_parent != nullptr;
  m_window.SetStyle(style);
  // 5, 6. Position and size, centred when asked.
  m_window.Place(m_windowRect);
  if (m_centred)
    CenterWindow();
  // 7. The skin, painted once.
  PaintSkin();
  PaintTextItems();
  PaintImageItems();
  PaintButtons();
  OnInitDialog();
  return true;
}

int CConfigDialogBase::DoModal() {
  if (!Create())
    return -1;
  // If the dialog ended itself during Create, no loop was running for EndModal to stop, so
  // starting one now would keep a finished dialog open.
  if (!m_ended)
    m_window.RunModal();
  DestroyWindow();
  return m_result;
}

// Records the result and stops the loop but leaves the window in place; DoModal destroys it once
// the loop returns.
void CConfigDialogBase::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  m_window.EndModal();
}

void CConfigDialogBase::DestroyWindow() {
  // Makes a repeated call harmless and lets OnDestroy run only while there is a window.
  if (!m_window.Exists())
    return;
  OnDestroy();
  m_window.Destroy();
}

bool CConfigDialogBase::OnInitDialog() { return true; }

void CConfigDialogBase::OnOK() { EndDialog(IDOK); }

void CConfigDialogBase::OnCancel() { EndDialog(IDCANCEL); }

void CConfigDialogBase::OnClose() { OnCancel(); }

// Both ends are exclusive: with a caption height of 30, rows 1 to 29 are caption, while rows 0 and
// 30 are client area.
int CConfigDialogBase::OnNcHitTest(int, int y) { return y > 0 && y < m_captionHeight ? HTCAPTION : HTCLIENT; }

void CConfigDialogBase::OnEraseBackground(Dialog::SkinSurface& screen) {
  if (m_backBuffer)
    screen.CopyFrom(*m_backBuffer, 0, 0, {0, 0, screen.Width(), screen.Height()});
}

void CConfigDialogBase::SendMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  switch (message) {
  case WM_CLOSE: OnClose(); break;
  case WM_SYSCOMMAND:
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0xF063 still matches SC_CLOSE, 0xF060.
    switch (wParam & 0xFFF0u) {
    case SC_CLOSE: SendMessage(WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: m_window.Minimize(); break;
    case SC_RESTORE: m_window.Restore(); break;
    default: break;
    }
    break;
  // The low word carries the command id; the high word, a notification code in Win32, is dropped.
  case WM_COMMAND: OnCommand(wParam & 0xFFFFu); break;
  default: break;
  }
}

void CConfigDialogBase::PostMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  // The values are copied into the posted call, so they outlive this one; SendMessage, by
  // contrast, acts before it returns.
  m_window.Post([this, message, wParam, lParam] { SendMessage(message, wParam, lParam); });
}

void CConfigDialogBase::CenterWindow() {
  const Dialog::SkinRect around =
      m_parent && m_parent->m_window.Exists() ? m_parent->m_window.ScreenRect() : Dialog::SkinWindow::WorkArea();
  const int w = m_windowRect.Width(), h = m_windowRect.Height();
  // Matches the two midpoints and keeps the size. In an area from 0 to 1920, a width of 401 gives
  // left 960 - 200 = 760 and right 1161. The result is not clamped, so a dialog larger than the
  // area extends beyond it.
  const int left = (around.left + around.right) / 2 - w / 2;
  const int top = (around.top + around.bottom) / 2 - h / 2;
  m_windowRect = {left, top, left + w, top + h};
  m_window.Place(m_windowRect);
}

void CConfigDialogBase::PaintSkin() {
  const int w = m_windowRect.Width(), h = m_windowRect.Height();
  if (!CreateMemoryDC(m_backBuffer, w, h))
    return;
  const int b = static_cast<int>(m_borderWidth);
  // The top edge has no border.
  const Dialog::SkinRect inside{b, 0, w - b, h - b};
  m_backBuffer->Fill(inside, 0xFF8080C8);
  if (m_background)
    m_backBuffer->DrawImage(*m_background, inside);
  m_window.Invalidate();
}

void CConfigDialogBase::PaintTextItems() {
  if (!m_backBuffer)
    return;
  for (const TextItem& item : m_textItems) {
    const Dialog::SkinFont* font = item.font ? item.font.get() : m_defaultFont.get();
    if (!font)
      continue;
    int x = item.x;
    for (const TextRun& run : item.runs) {
      // A zero top byte marks a run without a colour of its own: 0x00FF0000 takes the default,
      // 0xFFFF0000 is used as it is. DrawText's return value moves x on, so runs follow one
      // another on the line.
      const uint32_t colour = run.colour < 0x01000000u ? m_defaultTextColour : run.colour;
      x += m_backBuffer->DrawText(*font, run.text, x, item.y, colour);
    }
  }
}

void CConfigDialogBase::PaintImageItems() {
  if (!m_backBuffer)
    return;
  for (const ImageItem& item : m_imageItems) {
    if (!item.image)
      continue;
    const Dialog::SkinRect place{item.left, item.top, item.right, item.bottom};
    const int w = place.Width(), h = place.Height();
    // With neither effect the picture goes straight to the buffer, without scratch surfaces.
    if (!item.colourKey && !item.constantAlpha) {
      m_backBuffer->DrawImage(*item.image, place);
      continue;
    }
    const Dialog::SkinRect whole{0, 0, w, h};
    Dialog::SkinSurface first(w, h), second(w, h);
    // `first` starts as the pixels below the picture, and `second` is to hold the picture at its
    // final size.
    first.CopyFrom(*m_backBuffer, item.left, item.top, whole);
    if (item.colourKey) {
      // The picture at its own size, then stretched onto what lies below
      // without its key colour.
      const Dialog::SkinRect own{0, 0, item.image->Width(), item.image->Height()};
      Dialog::SkinSurface third(own.Width(), own.Height());
      third.DrawImage(*item.image, own);
      // One word serves both effects: the low 24 bits are the key colour and the top byte is the
      // opacity. 0x80FF00FF means key FF00FF at alpha 128.
      first.CopyKeyed(third, own, whole, RgbOfColourRef(item.colourWord));
      second.CopyFrom(first, 0, 0, whole);
      // Puts the untouched background back for the blend. Otherwise the keyed picture would be
      // blended onto itself and the alpha would have no effect.
      first.CopyFrom(*m_backBuffer, item.left, item.top, whole);
    } else {
      second.DrawImage(*item.image, whole);
    }
    const Dialog::SkinSurface* result = &second;
    if (item.constantAlpha) {
      first.BlendConstant(second, 0, 0, whole, static_cast<uint8_t>(item.colourWord >> 24));
      result = &first;
    }
    m_backBuffer->CopyFrom(*result, 0, 0, place);
  }
}

void CConfigDialogBase::PaintButtons() {
  if (!m_backBuffer)
    return;
  for (size_t i = 0; i < m_buttons.size(); ++i)
    DrawButton(static_cast<int>(i), ButtonState::Normal);
}

void CConfigDialogBase::DrawButton(int index, ButtonState state) {
  // Accepts any index, so a -1 from HitTestButton draws nothing.
  if (index < 0 || static_cast<size_t>(index) >= m_buttons.size() || !m_backBuffer)
    return;
  const ImageButton& button = m_buttons[size_t(index)];
  const Dialog::SkinImage* image = state == ButtonState::Normal  ? button.normal.get()
                                   : state == ButtonState::Hover ? button.hover.get()
                                                                 : button.pressed.get();
  // Nothing restores the pixels below first: a missing picture keeps what
  // was there.
  if (image)
    m_backBuffer->DrawImage(*image, button.rect);
  m_window.Invalidate();
}

int CConfigDialogBase::HitTestButton(int x, int y) const {
  // Where buttons overlap, the lowest index wins.
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].rect.Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

void CConfigDialogBase::TakeMouse() { m_window.CaptureMouse(); }

// A hot button holds the mouse capture, so moves beyond its edge, even outside the window, still
// arrive and can end the hover.
void CConfigDialogBase::OnButtonMouseMove(int x, int y) {
  if (!m_hot) {
    const int i = HitTestButton(x, y);
    if (i >= 0) {
      TakeMouse();
      DrawButton(i, ButtonState::Hover);
      m_hot = true;
      m_pressed = false;
      m_currentButton = static_cast<uint16_t>(i);
    }
    return;
  }
  // While a button is held, moves change nothing; the release decides whether it was a click.
  if (m_pressed)
    return;
  // Staying inside the current button needs no redraw. Past this point the pointer has left it,
  // for bare skin or directly for another button.
  if (m_buttons[m_currentButton].rect.Contains(x, y))
    return;
  DrawButton(m_currentButton, ButtonState::Normal);
  const int i = HitTestButton(x, y);
  if (i < 0) {
    m_window.ReleaseMouse();
    m_hot = false;
  } else {
    TakeMouse();
    DrawButton(i, ButtonState::Hover);
    m_currentButton = static_cast<uint16_t>(i);
  }
}

void CConfigDialogBase::OnButtonMouseDown(int x, int y) {
  if (!m_hot) {
    const int i = HitTestButton(x, y);
    if (i >= 0) {
      TakeMouse();
      DrawButton(i, ButtonState::Pressed);
      m_hot = true;
      m_currentButton = static_cast<uint16_t>(i);
      m_pressed = true;
    }
    return;
  }
  // The hover already chose the button, so it is pressed without another hit test.
  if (!m_pressed) {
    TakeMouse();
    DrawButton(m_currentButton, ButtonState::Pressed);
    m_pressed = true;
    return;
  }
  const int i = HitTestButton(x, y);
  if (i < 0) {
    DrawButton(m_currentButton, ButtonState::Normal);
    m_hot = false;
  } else if (i != m_currentButton) {
    TakeMouse();
    DrawButton(m_currentButton, ButtonState::Normal);
    DrawButton(i, ButtonState::Pressed);
    m_currentButton = static_cast<uint16_t>(i);
  }
}

void CConfigDialogBase::OnButtonMouseUp(int x, int y) {
  // A release with no button hot cannot be a click, since no press was tracked; it only starts a
  // hover.
  if (!m_hot) {
    const int i = HitTestButton(x, y);
    if (i >= 0) {
      TakeMouse();
      DrawButton(i, ButtonState::Hover);
      m_hot = true;
      m_currentButton = static_cast<uint16_t>(i);
      m_pressed = false;
    }
    return;
  }
  const int i = HitTestButton(x, y);
  if (m_pressed) {
    m_window.ReleaseMouse();
    // A click needs the press and the release on the same button. The state is cleared before the
    // message goes out, and it is posted rather than sent, so the target does not act in the
    // middle of this handler.
    if (i == m_currentButton) {
      DrawButton(i, ButtonState::Normal);
      m_hot = false;
      m_pressed = false;
      const ImageButton& button = m_buttons[size_t(i)];
      if (button.target)
        button.target->PostMessage(button.message, button.wParam, button.lParam);
    } else if (i < 0) {
      DrawButton(m_currentButton, ButtonState::Normal);
      m_hot = false;
      m_pressed = false;
    } else {
      // Released over a different button: no click for either. That button becomes hot, so the
      // capture given up above is taken again.
      TakeMouse();
      DrawButton(m_currentButton, ButtonState::Normal);
      DrawButton(i, ButtonState::Hover);
      m_currentButton = static_cast<uint16_t>(i);
      m_pressed = false;
    }
    return;
  }
  if (i == m_currentButton)
    return;
  if (i < 0) {
    m_window.ReleaseMouse();
    DrawButton(m_currentButton, ButtonState::Normal);
    m_hot = false;
  } else {
    TakeMouse();
    DrawButton(m_currentButton, ButtonState::Normal);
    DrawButton(i, ButtonState::Hover);
    m_currentButton = static_cast<uint16_t>(i);
  }
}

// The button logic sees a press before the caption test, so a button lying in the caption band is
// pressed instead of dragging the window.
void CConfigDialogBase::OnMouse(Dialog::MouseAction action, int x, int y) {
  switch (action) {
  case Dialog::MouseAction::Move: OnButtonMouseMove(x, y); break;
  case Dialog::MouseAction::LeftDown:
    OnButtonMouseDown(x, y);
    // A press on the caption band that hits no button moves the window.
    if (HitTestButton(x, y) < 0 && OnNcHitTest(x, y) == HTCAPTION)
      m_window.BeginDrag();
    break;
  case Dialog::MouseAction::LeftUp: OnButtonMouseUp(x, y); break;
  }
}
