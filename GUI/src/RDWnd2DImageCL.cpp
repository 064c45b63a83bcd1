/*
 * Draws an image window in the way drawMode_ says: one image (plain or stretched), a frame put
 * together from nine images, a run of consecutive image ids played as frames, or a tiled fill. The
 * setters pick the mode; DrawM dispatches on it and then lets the base class draw. Size and shown
 * part are taken from the texture as soon as one can be had, at construction, in SetImageID or
 * else at a plain draw, and imageSized_ records that this is done. Hit testing follows hitMode_,
 * which is separate from the drawing mode.
 */
#include "GUI/src/RDWnd2DImageCL.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/IAnimTexture.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/SaturatingCast.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Platform/Render/RenderStates.h"

RDWnd2DImageCL::RDWnd2DImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t, int32_t x,
                               int32_t y, int32_t width, int32_t height, uint32_t style)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DImageCL));
  SetPosM(x, y);
  imageId_ = imageId;
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture;
  if (canvas != nullptr && canvas->IsImageAvailable(imageId) != 0)
    texture = canvas->GetTexture(imageId);
  // Sized from the image now: the first draw must not size it again, which
  // would undo a part chosen (SetShowRate) or a size set before it.
  imageSized_ = bool(texture);
  if (texture)
    SetSizeM(texture->GetWidth(), texture->GetHeight());
  else
    SetSizeM(width, height);
  // Has to follow the sizing, because the part is worked out in pixels from width_ and height_.
  SetShowRate(0.0f, 1.0f, 0.0f, 1.0f);
  RD_CATCH("RDWnd2DImageCL::RDWnd2DImageCL")
}

void RDWnd2DImageCL::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = id;
  // If the new image is not available yet, the cleared flag makes DrawPlain try the sizing again
  // at each draw until it succeeds.
  imageSized_ = false;
  // Ends a frame, tiling or animation, so those modes have to be chosen after the id is set. The
  // hit mode stays as it was.
  drawMode_ = kPlain;
  if (ICanvas* canvas = RDGetUICanvas(); canvas != nullptr && canvas->IsImageAvailable(id) != 0)
    SetSizeToImageM();
  RD_CATCH("RDWnd2DImageCL::SetImageID")
}

void RDWnd2DImageCL::SetSizeToImageM() {
  RD_TRY
  if (imageId_ == 0 || fitSize_ != 0)
    return;
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(imageId_) : RDSmartPtr<ITexture>();
  if (!texture)
    return;
  imageSized_ = true;
  SetSizeM(texture->GetWidth(), texture->GetHeight());
  // The old part was in pixels of the old size, so it is reset to the whole image.
  SetShowRate(0.0f, 1.0f, 0.0f, 1.0f);
  RD_CATCH("RDWnd2DImageCL::SetSizeToImageM")
}

void RDWnd2DImageCL::SetShowRate(float left, float right, float top, float bottom) {
  // Fractions come from scripts and may be anything: a part is held within
  // the range layout coordinates keep (+-2^24), NaN taken as 0.
  const auto of = [](float fraction, int32_t size) {
    return std::clamp(SaturatingInt32(double(fraction) * double(size)), -(1 << 24), 1 << 24);
  };
  part_ = {of(top, height_), of(left, width_), of(bottom, height_), of(right, width_)};
  // Keeps the part's lower edge on the window's lower edge. With height 100, showing 0 to 0.5
  // gives part rows 0 to 50 and drawY_ 0 - 50 + 100 = 50, so the piece fills the lower half.
  drawY_ = part_.top - part_.bottom + height_;
}

void RDWnd2DImageCL::SetAroundImage(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                                    uint32_t centre, uint32_t top, uint32_t bottom, uint32_t left, uint32_t right) {
  frame_.ids[FrameImages::kTopLeft] = topLeft;
  frame_.ids[FrameImages::kTop] = top;
  frame_.ids[FrameImages::kTopRight] = topRight;
  frame_.ids[FrameImages::kLeft] = left;
  frame_.ids[FrameImages::kCentre] = centre;
  frame_.ids[FrameImages::kRight] = right;
  frame_.ids[FrameImages::kBottomLeft] = bottomLeft;
  frame_.ids[FrameImages::kBottom] = bottom;
  frame_.ids[FrameImages::kBottomRight] = bottomRight;
  // With id 0, SetSizeToImageM does nothing, so the frame keeps the size it was given. The
  // rectangle hit mode is needed too: a texture test finds no texture for id 0 and would miss
  // everywhere.
  imageId_ = 0;
  hitMode_ = kHitRectangle;
  drawMode_ = kFrame;
}

void RDWnd2DImageCL::SetTileMode() {
  hitMode_ = kHitRectangle;
  drawMode_ = kTiled;
}

void RDWnd2DImageCL::SetAnimateEnable(bool on, uint32_t interval) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  // An image whose texture carries its own animation is drawn plain, not stepped through ids. One
  // that is available but yields no texture is treated the same way.
  bool animatesItself = false;
  if (canvas != nullptr) {
    if (RDSmartPtr<ITexture> texture = canvas->GetTexture(imageId_))
      animatesItself = texture->GetAnimTexture() != nullptr;
    else
      animatesItself = canvas->IsImageAvailable(imageId_) != 0;
  }
  if (on && !animatesItself) {
    drawMode_ = kAnimation;
    interval_ = interval;
    lastStep_ = GetLogicClock();
    // Zero makes DrawAnimation count the frames afresh.
    frameCount_ = 0;
    currentFrame_ = 0;
  } else {
    drawMode_ = kPlain;
  }
  RD_CATCH("RDWnd2DImageCL::SetAnimateEnable")
}

void RDWnd2DImageCL::RewindAnimation() {
  currentFrame_ = 0;
  // Restarting the clock gives the first frame its full interval.
  lastStep_ = GetLogicClock();
}

// ---- drawing ----------------------------------------------------------------

void RDWnd2DImageCL::DrawPlain(ICanvas* canvas) {
  if (!imageSized_)
    SetSizeToImageM();
  if (gray_) {
    canvas->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(kGrayShaderKind));
    canvas->SetShaderFloat(kGrayRate, 1.0f);
  }
  RDSmartPtr<ITexture> texture = imageId_ != 0 ? canvas->GetTexture(imageId_) : RDSmartPtr<ITexture>();
  const bool add = additive_ == 1;
  const int32_t tw = texture ? texture->GetWidth() : 0, th = texture ? texture->GetHeight() : 0;
  // A stretched image needs a size to scale from.
  const bool drawable = texture && (fitSize_ == 0 || (tw > 0 && th > 0));
  if (drawable && add) {
    // One and one add the image to what is already drawn. The flush has to come before the states
    // are popped, or the sprite would not be drawn with them.
    canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  }
  if (drawable && fitSize_ != 0) {
    // Scales the whole texture to the window, ignoring part_. A 64x32 image in a 128x96 window
    // gets scale 2 and 3, centre (32, 16) and position (64, 48). The scale and centre are put back
    // afterwards so that later draws on this canvas are not stretched.
    canvas->SetScale(float(width_) / float(tw), float(height_) / float(th));
    canvas->SetSpriteCenter(float(tw) * 0.5f, float(th) * 0.5f, 0.0f);
    canvas->SetScaleEnabled(1);
    canvas->DrawImageEx(width_ / 2, height_ / 2, imageId_, colour_, 0);
    canvas->SpriteFlush();
    canvas->SetScale(1.0f, 1.0f);
    canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
    canvas->SetScaleEnabled(0);
  } else if (drawable) {
    canvas->DrawTextureRect(drawX_, drawY_, &part_, texture, colour_);
    canvas->SpriteFlush();
  }
  if (drawable && add) {
    canvas->PopRenderState(Gfx::kRsSrcBlend);
    canvas->PopRenderState(Gfx::kRsDestBlend);
  }
  if (gray_)
    canvas->SetPixelShader(nullptr);
}

void RDWnd2DImageCL::DrawAnimation(ICanvas* canvas) {
  const uint32_t now = GetLogicClock();
  // Frames are consecutive ids from imageId_, ending at the first one missing or at kMaxFrames.
  // With 500 to 503 available and 504 not, the count is 4. While the first is unavailable the
  // count stays 0 and is tried again at the next draw.
  if (frameCount_ == 0 && canvas->IsImageAvailable(imageId_) != 0) {
    frameCount_ = 1;
    while (frameCount_ < kMaxFrames && canvas->IsImageAvailable(imageId_ + uint32_t(frameCount_)) != 0)
      ++frameCount_;
  }
  // At most one step per draw, however late: after a long pause the animation goes on from where
  // it was and skips nothing. With 4 frames, stepping from frame 3 gives 4 % 4 = 0, the first id
  // again.
  if (now - lastStep_ > interval_) {
    ++currentFrame_;
    lastStep_ = now;
    if (frameCount_ != 0)
      currentFrame_ %= frameCount_;
  }
  canvas->DrawImageEx(drawX_, drawY_, imageId_ + uint32_t(currentFrame_), colour_, 0);
  canvas->SpriteFlush();
}

bool RDWnd2DImageCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  switch (drawMode_) {
  case kPlain: DrawPlain(canvas); break;
  case kFrame:
    frame_.colour = colour_;
    DrawAroundImage(canvas, 0, 0, width_, height_, frame_);
    canvas->SpriteFlush();
    break;
  case kAnimation: DrawAnimation(canvas); break;
  // Tiles are drawn in white, so colour_ has no effect in this mode.
  case kTiled: DrawTiled(canvas, imageId_, 0, 0, width_, height_, kGuiWhite); break;
  default: break;
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DImageCL::DrawM")
}

bool RDWnd2DImageCL::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (!IsEnableM() || !RDWnd2DBaseCL::PtInWindowM(x, y))
    return false;
  // The other hit modes need only the rectangle test already passed.
  if (hitMode_ != kHitPixels && hitMode_ != kHitBounds)
    return true;
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture =
      canvas != nullptr && imageId_ != 0 ? canvas->GetTexture(imageId_) : RDSmartPtr<ITexture>();
  // In the two texture modes a window without a texture cannot be hit.
  if (!texture)
    return false;
  return hitMode_ == kHitPixels ? texture->HitTest(x, y) : texture->IsPointIn(x, y);
  RD_CATCH("RDWnd2DImageCL::PtInWindowM")
}
