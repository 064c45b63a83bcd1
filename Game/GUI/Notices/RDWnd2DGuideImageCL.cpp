#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"

#include "Core/Log/CatchAll.h"

RDWnd2DGuideImageCL::RDWnd2DGuideImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId,
                                         int32_t ignored, int32_t x, int32_t y, int32_t width, int32_t height,
                                         uint32_t style)
    : RDWnd2DImageCL(name, parent, imageId, ignored, x, y, width, height, style) {
  RD_TRY
  SetSizeM(width, height);
  // The size given stands: the image arriving later does not replace it.
  imageSized_ = true;
  RD_CATCH("RDWnd2DGuideImageCL::RDWnd2DGuideImageCL")
}

void RDWnd2DGuideImageCL::SetImageID(uint32_t id) {
  RD_TRY
  if (GetDrawMode() == kFrame) {
    imageId_ = id;
    return;
  }
  RDWnd2DImageCL::SetImageID(id);
  RD_CATCH("RDWnd2DGuideImageCL::SetImageID")
}
