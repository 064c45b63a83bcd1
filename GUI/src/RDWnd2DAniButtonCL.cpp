/*
 * Plays a button's picture row by counting its own draws, and leaves each case without animation
 * to the base button's DrawM.
 */
#include "GUI/src/RDWnd2DAniButtonCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"

RDWnd2DAniButtonCL::RDWnd2DAniButtonCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x,
                                       int32_t y, int32_t width, int32_t height, uint32_t style, uint32_t firstFrame)
    : RDWnd2DButtonCL(name, parent, imageId, x, y, width, height, style), aniImageBase_(firstFrame) {
  DeclareToolkitUpdate(typeid(RDWnd2DAniButtonCL));
}

bool RDWnd2DAniButtonCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr || aniFrameCount_ == 0 || GetState() != kNormal)
    return RDWnd2DButtonCL::DrawM(canvas);
  // With 10 ticks per frame and 3 frames, ticks 0 to 9 give frame 0 and tick 25 gives frame 2;
  // after tick 29 the counter returns to 0.
  const int32_t frame = (aniTick_ / aniTicksPerFrame_) % aniFrameCount_;
  canvas->DrawImage(0, 0, aniImageBase_ + static_cast<uint32_t>(frame), 0);
  // Wraps back to 0 long before the counter could overflow.
  aniTick_ = (aniTick_ + 1) % (aniTicksPerFrame_ * aniFrameCount_);
  return true;
  RD_CATCH("RDWnd2DAniButtonCL::DrawM")
}
