// Typing into an edit: random characters (GB2312 pairs among them), keys
// with and without Shift and Ctrl, clicks and drags, set and pasted texts,
// the clipboard and drawing, against an edit of random size and modes. The
// key state and the clipboard are those of a hidden main window (SDL's
// offscreen driver), as in the game.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Util/Clipboard.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GuiFuzzCanvas.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/VirtualKey.h"
#include "Platform/Window/WindowMessage.h"

// The GL driver the window loads keeps allocations the leak checker cannot
// attribute; leaks of the toolkit are checked by the markup target and the
// ASan suites.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

Wnd::MainWindow* g_window = nullptr;

// Presses or releases a modifier through SDL, as the player would.
void Modifier(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = g_window->WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
  g_window->PumpEvents();
  g_window->Messages().Clear();
}

constexpr uint32_t kKeys[] = {
    Wnd::kVkBack,  Wnd::kVkReturn, Wnd::kVkShift, Wnd::kVkInsert, Wnd::kVkEnd, Wnd::kVkHome, Wnd::kVkLeft,
    Wnd::kVkRight, Wnd::kVkUp,     Wnd::kVkDown,  Wnd::kVkDelete, 'A',         'C',          'V',
    'X',           Wnd::kVkF1};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  GuiFuzzCanvas::Instance();
  static std::unique_ptr<Wnd::MainWindow> window = Wnd::MainWindow::Create({"fuzz", 800, 600, false, true});
  if (!window)
    std::abort();
  g_window = window.get();
  RDGetUIManager()->SetMainWindowM(g_window);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096)
    return 0;
  GuiFuzzCanvas& canvas = GuiFuzzCanvas::Instance();
  const uint8_t modes = data[0];
  auto* edit = new RDWnd2DEditCL("fuzz", nullptr, 0, 0, 1 + data[1] % 120, 1 + data[2] % 60,
                                 (modes & 0x80) ? RDWnd2DEditCL::kStyleCentreX : 0);
  edit->SetMultiLine((modes & 1) != 0);
  edit->SetIsPassWord((modes & 2) != 0);
  edit->SetBNumber((modes & 4) != 0 ? 1 : 0);
  static constexpr int32_t kMaxima[] = {0, 4, 16, 128};
  const int32_t maximum = kMaxima[(modes >> 3) & 3];
  edit->SetMaxCharNum(maximum);
  edit->SetMaxHistoryNum((modes >> 5) & 3);
  RDGetUIManager()->SetActiveWndM(edit);
  bool ctrl = false, shift = false;

  for (size_t i = 3; i + 1 < size; i += 2) {
    const uint8_t op = data[i], arg = data[i + 1];
    switch (op % 9) {
    case 0: edit->PostMessageM(g_window, Wnd::kMsgChar, arg, 1); break;
    case 1: edit->PostMessageM(g_window, Wnd::kMsgKeyDown, kKeys[arg % 16], 1); break;
    case 2: edit->PostMessageM(g_window, Wnd::kMsgKeyUp, kKeys[arg % 16], 1); break;
    case 3:
      ctrl = !ctrl;
      Modifier(SDLK_LCTRL, ctrl);
      break;
    case 4:
      shift = !shift;
      Modifier(SDLK_LSHIFT, shift);
      break;
    case 5: {
      RDPoint point{int32_t(arg % 160) - 20, int32_t(arg / 4) - 10};
      switch (op / 9 % 3) {
      case 0: edit->LButtonDownM(0, &point); break;
      case 1: edit->MouseMoveM(0, &point); break;
      default: edit->LButtonUpM(0, &point); break;
      }
      break;
    }
    case 6: {
      const size_t n = std::min<size_t>(arg % 24, size - i - 2);
      const std::string text(reinterpret_cast<const char*>(data) + i + 2, n);
      if (op & 0x10)
        edit->SetTextM(text);
      else if (op & 0x20)
        CopyToClipboard(text);
      else
        edit->PasteM(int32_t(op) - 128, text.c_str());
      i += n;
      break;
    }
    case 7:
      edit->RenderM(&canvas);
      canvas.Drawn();
      break;
    default:
      edit->SetCanEdit(arg & 1);
      (void)edit->GetInt();
      break;
    }
    const int32_t length = edit->GetRDString().GetLength();
    if (edit->GetCaretPos() < 0 || edit->GetCaretPos() > length)
      FuzzCheckFailed("the caret lies in the text");
    const std::string text = edit->GetTextM();
    if (maximum > 0 && int32_t(text.size()) > maximum)
      FuzzCheckFailed("the text keeps its maximum");
    if (edit->GetBNumber() != 0 && text.find_first_not_of("0123456789") != std::string::npos)
      FuzzCheckFailed("a digits-only edit holds digits");
  }
  if (edit->IsPassWord() && !edit->GetHistory().empty())
    FuzzCheckFailed("a password is never kept in the history");
  if (ctrl)
    Modifier(SDLK_LCTRL, false);
  if (shift)
    Modifier(SDLK_LSHIFT, false);
  edit->Release();
  return 0;
}
