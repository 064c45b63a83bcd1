#pragma once
// An edit for grids of read-only cells: dragging over it selects nothing,
// and the wheel over it scrolls the window that holds it. Game thread only.
#include "GUI/src/RDWnd2DEditCL.h"

class RDWnd2DEditExCL : public RDWnd2DEditCL {
public:
  RDWnd2DEditExCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t style);
  ~RDWnd2DEditExCL() override;

  // Nothing: no text is selected by dragging. Not handled.
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  // Handed to the parent's MouseWheelM when there is a parent. Not handled.
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;
};
