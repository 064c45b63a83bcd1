#pragma once
// The launcher's skinned dialog: a window without the system's caption and
// frame, painted once from PNG pictures into a back buffer (fill colour,
// background image, text runs, image items, image buttons) and shown from
// it; dragged by a caption band; image buttons with normal, hover and
// pressed pictures that post a message when clicked. The game list and the
// download dialog derive from it, fill the skin in InitSkin and draw what
// changes over a copy of the back buffer.
//
// Creation (Create, or DoModal): the window is made, InitSkin runs, the
// style and the rectangle are applied (centred when asked: over the parent,
// else on the screen's work area), then the skin is painted: PaintSkin,
// text items, image items, buttons in their normal state, later ones over
// earlier ones. Changes to the lists after that are not painted; only the
// buttons change the back buffer afterwards. A missing picture draws
// nothing in its place; a text item without a font of its own while the
// dialog has no default font is skipped.
//
// The mouse over the dialog goes to the button routines (a button is hot
// while under the mouse or held, pressed while the left button that went
// down on it is held; a release over the button it went down on posts the
// button's message once). A press that hits no button inside the caption
// band (0 < y < caption height, both bounds outside) starts a drag. Escape
// runs OnCancel, Enter OnOK, the window manager's close sends WM_CLOSE.
//
// Messages: SendMessage handles one at once; PostMessage queues it for the
// dialog thread and may be called from any thread while the dialog object
// lives; it is dropped when the window is gone by then.
//   WM_CLOSE                  OnClose (default: OnCancel)
//   WM_SYSCOMMAND SC_CLOSE    as WM_CLOSE
//   WM_SYSCOMMAND SC_MINIMIZE minimises; SC_RESTORE shows it again
//   WM_COMMAND                OnCommand with the low 16 bits
//
// Not carried over from the original: the gradient border, rounded top
// corners, resize zones and the system menu (no launcher dialog uses them);
// the border width still narrows the painted area.
//
// Everything runs on the dialog thread (the program's main thread).
#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinRect.h"
#include "Platform/Dialog/SkinSurface.h"
#include "Platform/Dialog/SkinWindow.h"
#include "launcher/DialogMessages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TextRun {
  std::string text; // program text
  // 0xAARRGGBB; below 0x01000000 (alpha 0) stands for the default colour.
  uint32_t colour = 0;
};

struct TextItem {
  std::vector<TextRun> runs; // drawn one after the other on one line
  uint16_t x = 0;
  uint16_t y = 0;
  std::unique_ptr<Dialog::SkinFont> font; // null: the dialog's default font
};

struct ImageItem {
  std::unique_ptr<Dialog::SkinImage> image;
  uint16_t colourKey = 0;           // leave out the key colour
  uint16_t constantAlpha = 0;       // blend with one alpha over what is below
  uint32_t colourWord = 0xFF000000; // low 24 bits: key colour 0x00BBGGRR; top 8: alpha
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CConfigDialogBase;

struct ImageButton {
  std::unique_ptr<Dialog::SkinImage> normal, hover, pressed; // each may be null
  Dialog::SkinRect rect;
  CConfigDialogBase* target = nullptr; // posted to on a click
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

enum class ButtonState { Normal, Hover, Pressed };

// Back-buffer helpers: Create releases what the holder has, then makes a
// picture of the size (false when it cannot be made); Release answers
// whether there was one.
bool CreateMemoryDC(std::unique_ptr<Dialog::SkinSurface>& dc, int width, int height);
bool ReleaseMemoryDC(std::unique_ptr<Dialog::SkinSurface>& dc);

class CConfigDialogBase {
public:
  explicit CConfigDialogBase(CConfigDialogBase* parent = nullptr);
  virtual ~CConfigDialogBase();
  CConfigDialogBase(const CConfigDialogBase&) = delete;
  CConfigDialogBase& operator=(const CConfigDialogBase&) = delete;

  // Creates the dialog (hidden), runs OnInitDialog, and unless that ended
  // it, shows it modally (its parent takes no input meanwhile) until
  // EndDialog; then destroys the window. The result given to EndDialog, or
  // -1 when the window could not be made (no display).
  int DoModal();
  // The creation and OnInitDialog only, the window left hidden (tests and
  // DoModal). False when the window could not be made.
  bool Create();
  void EndDialog(int result);
  // WM_DESTROY: OnDestroy, then the window goes.
  void DestroyWindow();

  virtual bool OnInitDialog();
  virtual void OnOK();     // ends the dialog with IDOK
  virtual void OnCancel(); // ends the dialog with IDCANCEL
  virtual void OnClose();  // WM_CLOSE: OnCancel
  virtual void OnDestroy() {}
  virtual void OnCommand(uint32_t id) {}
  virtual void InitSkin() {}
  // HTCAPTION inside the caption band, else HTCLIENT.
  virtual int OnNcHitTest(int x, int y);
  // Fills the window's picture: the back buffer as it is.
  virtual void OnEraseBackground(Dialog::SkinSurface& screen);

  void SendMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
  void PostMessage(uint32_t message, uint32_t wParam, uint32_t lParam);

  // The button routines, with client points.
  int HitTestButton(int x, int y) const;
  void OnButtonMouseMove(int x, int y);
  void OnButtonMouseDown(int x, int y);
  void OnButtonMouseUp(int x, int y);
  void DrawButton(int index, ButtonState state);

  bool IsHot() const noexcept { return m_hot; }
  bool IsPressed() const noexcept { return m_pressed; }
  int CurrentButton() const noexcept { return m_currentButton; }

  Dialog::SkinWindow& Window() noexcept { return m_window; }
  CConfigDialogBase* Parent() const noexcept { return m_parent; }
  const Dialog::SkinSurface* BackBuffer() const noexcept { return m_backBuffer.get(); }
  const Dialog::SkinRect& WindowRect() const noexcept { return m_windowRect; }
  bool HasEnded() const noexcept { return m_ended; }

  // The application's main window (the game list while it runs).
  static void SetMainWindow(CConfigDialogBase* dialog) noexcept;
  static CConfigDialogBase* GetMainWindow() noexcept;

protected:
  void PaintSkin();
  void PaintTextItems();
  void PaintImageItems();
  void PaintButtons();
  void CenterWindow();

  std::unique_ptr<Dialog::SkinSurface> m_backBuffer;
  std::unique_ptr<Dialog::SkinImage> m_background;
  std::unique_ptr<Dialog::SkinFont> m_defaultFont;
  uint32_t m_defaultTextColour = 0xFF000000;
  std::vector<TextItem> m_textItems;
  std::vector<ImageItem> m_imageItems;
  std::vector<ImageButton> m_buttons;
  int32_t m_captionHeight = 30;
  uint32_t m_borderWidth = 4;
  bool m_resizeZones = false;
  Dialog::SkinRect m_windowRect{0, 0, 400, 400};
  bool m_sysMenuAndMinimize = true;
  bool m_centred = true;
  bool m_sysMenuOnly = true;
  bool m_taskbarWindow = true;
  bool m_roundedTopCorners = true;
  bool m_hot = false;
  bool m_pressed = false;
  uint16_t m_currentButton = 0;

  Dialog::SkinWindow m_window;

private:
  void OnMouse(Dialog::MouseAction action, int x, int y);
  void TakeMouse();

  CConfigDialogBase* m_parent;
  bool m_ended = false;
  int m_result = 0;
};
