#pragma once
// The chat view of the simple display layout: plain text lets the mouse
// through to what lies under the panel; links (names, items) take clicks as
// in any rich edit, and the wheel scrolls the view anywhere over it.
// Game thread only.
#include "GUI/src/RDWnd2DRichEditCL.h"

class ChatRichEdit : public RDWnd2DRichEditCL {
public:
  ChatRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height,
               uint32_t style = 0, int32_t unused = 0);
  ~ChatRichEdit() override;

  // Inside the rectangle, a hit only over a link (the point selects the
  // item under it), or anywhere while a wheel message passes.
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

private:
  bool m_InWheel = false;
};
