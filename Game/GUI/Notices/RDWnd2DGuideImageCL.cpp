/*
 * Draws one control in several ways, chosen by the user value that GetParam returns. The plain
 * style hands image changes, drawing and hit tests to the image control, while the other styles
 * draw from consecutive image ids and use the basic window's hit test.
 */
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/FrameDrawing.h"

RDWnd2DGuideImageCL::RDWnd2DGuideImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId,
                                         int32_t ignored, int32_t x, int32_t y, int32_t width, int32_t height,
                                         uint32_t style)
    : RDWnd2DImageCL(name, parent, imageId, ignored, x, y, width, height, style) {
  RD_TRY
  SetParam(kPlainStyle);
  SetSizeM(width, height);
  // The size given stands: the image arriving later does not replace it.
  imageSized_ = true;
  RD_CATCH("RDWnd2DGuideImageCL::RDWnd2DGuideImageCL")
}

void RDWnd2DGuideImageCL::SetImageID(uint32_t id) {
  RD_TRY
  if (GetParam() != kPlainStyle) {
    // Only the id is stored, so the image control's own handling of a new image is bypassed. DrawM
    // reads the id again on each call, so the change shows at the next draw.
    imageId_ = id;
    return;
  }
  RDWnd2DImageCL::SetImageID(id);
  RD_CATCH("RDWnd2DGuideImageCL::SetImageID")
}

bool RDWnd2DGuideImageCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  const int32_t style = GetParam();
  if (style == kPlainStyle)
    return RDWnd2DImageCL::DrawM(canvas);
  const uint32_t id = GetImageID(), colour = GetColor();
  switch (style) {
  case kTiledStyle: DrawTiled(canvas, id, 0, 0, width_, height_, colour); break;
  // The repeated middle image is passed first, then the two ends: with id 100 the call gets 101,
  // 100, 102. DrawBarV takes the same order.
  case kBarAcross: DrawBarH(canvas, id + 1, id, id + 2, 0, 0, width_, height_, colour); break;
  case kBarDown: DrawBarV(canvas, id + 1, id, id + 2, 0, 0, width_, height_, colour); break;
  case kFrameStyle: {
    FrameImages frame;
    frame.ids[FrameImages::kTopLeft] = id;
    frame.ids[FrameImages::kTopRight] = id + 1;
    frame.ids[FrameImages::kBottomLeft] = id + 2;
    frame.ids[FrameImages::kBottomRight] = id + 3;
    frame.ids[FrameImages::kCentre] = id + 4;
    frame.ids[FrameImages::kTop] = id + 5;
    frame.ids[FrameImages::kBottom] = id + 6;
    frame.ids[FrameImages::kLeft] = id + 7;
    frame.ids[FrameImages::kRight] = id + 8;
    frame.colour = colour;
    DrawAroundImage(canvas, 0, 0, width_, height_, frame);
    break;
  }
  default: break;
  }
  // Flushed before the base class draws the children, so the sprites queued above are not left to
  // come out after them.
  canvas->SpriteFlush();
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DGuideImageCL::DrawM")
}

bool RDWnd2DGuideImageCL::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (GetParam() == kPlainStyle)
    return RDWnd2DImageCL::PtInWindowM(x, y);
  return RDWnd2DBaseCL::PtInWindowM(x, y);
  RD_CATCH("RDWnd2DGuideImageCL::PtInWindowM")
}
