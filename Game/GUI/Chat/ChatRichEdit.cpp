/*
 * Narrows the rich edit's hit test to its links. PostMessageM raises m_InWheel around a wheel
 * message, and PtInWindowM then accepts the whole rectangle.
 */
#include "Game/GUI/Chat/ChatRichEdit.h"

#include "Core/Log/CatchAll.h"
#include "Platform/Window/InputMessage.h"

ChatRichEdit::ChatRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t style, int32_t unused)
    : RDWnd2DRichEditCL(name, parent, x, y, width, height, style, unused) {}

ChatRichEdit::~ChatRichEdit() = default;

bool ChatRichEdit::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg != Wnd::kMsgMouseWheel)
    return RDWnd2DRichEditCL::PostMessageM(hwnd, msg, wparam, lparam);
  m_InWheel = true;
  const bool handled = RDWnd2DRichEditCL::PostMessageM(hwnd, msg, wparam, lparam);
  m_InWheel = false;
  return handled;
  RD_CATCH("ChatRichEdit::PostMessageM")
}

bool ChatRichEdit::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (!RDWnd2DRichEditCL::PtInWindowM(x, y))
    return false;
  if (m_InWheel)
    return true;
  // The selected item is the one from the last mouse move, so a move to this point must come
  // first; otherwise the test would answer for an older position.
  RDPoint at{x, y};
  MouseMoveM(0, &at);
  return GetSelectItem() != nullptr;
  RD_CATCH("ChatRichEdit::PtInWindowM")
}
