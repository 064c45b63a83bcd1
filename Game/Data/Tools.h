#pragma once
// Helpers every game window shares (free functions, no state of their own).
//
// ModifyWndProperty applies a window's construction flags, in this order:
//   4  the window can be dragged with the mouse (SetDragable);
//   2  ESC closes it (SetCloseByESCM);
//   1  it moves to (x, y);
//      always: its child "GUI_2" (the background picture), when it has one,
//      takes no mouse or key messages, so a click on it reaches what lies
//      beneath;
//   8  it becomes a modal pop-up dialog (pushed on the UI manager's stack
//      unless it is there);
//   16 it takes the size (width, height);
//      always, last: one update (UpDatedataM).
// Common values: 6 for most dialogs, 7 and 5 (also moved), 13 (moved,
// modal), 17 (moved and sized). A null window is ignored.
//
// Failures: the catch-all convention ("Tools::<operation>"). Game thread only.
#include <cstdint>

class RDWnd2DBaseCL;

namespace Tools {

constexpr int32_t kWndMove = 1;
constexpr int32_t kWndCloseByESC = 2;
constexpr int32_t kWndDrag = 4;
constexpr int32_t kWndModal = 8;
constexpr int32_t kWndSize = 16;

void ModifyWndProperty(RDWnd2DBaseCL* wnd, int32_t flags, int32_t x, int32_t y, int32_t width, int32_t height);

} // namespace Tools
