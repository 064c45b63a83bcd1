/*
 * Gives an edit a grid cell's mouse behaviour: moves end here without reaching the base edit, so
 * no drag can extend a selection, and the wheel is passed on to the parent.
 */
#include "GUI/src/RDWnd2DEditExCL.h"

#include "Core/Log/CatchAll.h"

RDWnd2DEditExCL::RDWnd2DEditExCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                                 int32_t height, uint32_t style)
    : RDWnd2DEditCL(name, parent, x, y, width, height, style) {
  DeclareToolkitUpdate(typeid(RDWnd2DEditExCL));
}

RDWnd2DEditExCL::~RDWnd2DEditExCL() = default;

bool RDWnd2DEditExCL::MouseMoveM(uintptr_t, RDPoint*) { return false; }

bool RDWnd2DEditExCL::MouseWheelM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  if (RDWndBaseCL* parent = GetParentM())
    parent->MouseWheelM(wparam, point);
  // The parent's own answer is dropped.
  return false;
  RD_CATCH("RDWnd2DEditExCL::MouseWheelM")
}
