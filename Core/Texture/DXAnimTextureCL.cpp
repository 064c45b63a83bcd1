/*
 * Plays a list of frame textures by passing each call on to one of them. The constructor collects
 * the frames once; draws pick theirs through CurrentFrame, which also advances the clock step.
 * Sizes and locks go to the first frame, and hit tests to the frame the counter names. With no
 * frames, draws and tests answer false and sizes are 0.
 */
#include "Core/Texture/DXAnimTextureCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/TextureFactory.h"
#include "Core/Util/LogicClock.h"

DXAnimTextureCL::DXAnimTextureCL(ICanvas* canvas, uint32_t baseId) : TextureCommon(baseId), canvas_(canvas) {
  for (uint32_t i = 1; i <= 99; ++i) {
    RDSmartPtr<ITexture> frame = CreateTextureById(baseId + i, canvas_, proxyFrames_);
    // Missing numbers are left out, so an index in frames_ need not be the image's number less
    // one.
    if (frame && canvas_ && canvas_->IsImageAvailable(baseId / 100 * 100 + i))
      frames_.push_back(std::move(frame));
  }
}

bool DXAnimTextureCL::CreateTextureM(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool) {
  RD_TRY
  return false;
  RD_CATCH("DXAnimTextureCL::CreateTextureM")
}

ITexture* DXAnimTextureCL::CurrentFrame(int32_t offset) {
  if (frames_.empty())
    return nullptr;
  // An interval of 0 means not known yet and is asked for again on the next draw; one set by
  // SetFrameInterval is kept.
  if (frameInterval_ == 0 && canvas_)
    frameInterval_ = canvas_->GetAnimInterval(int32_t(id_));
  const uint32_t now = GetLogicClock();
  // The first draw only starts the clock, so the first frame gets its full time.
  if (lastSwitch_ == 0)
    lastSwitch_ = now;
  // With interval 100 and the last switch at 1000, time 1100 still shows the old frame and 1101
  // steps. At 1350 there is also just one step, and the next interval counts from 1350.
  if (now - lastSwitch_ > uint32_t(frameInterval_)) {
    ++frameCounter_;
    lastSwitch_ = now;
  }
  // The counter runs on and is wrapped here: counter 7 with offset 2 and 4 frames gives 9 % 4,
  // frame 1.
  return frames_[(frameCounter_ + uint32_t(offset)) % frames_.size()].get();
}

bool DXAnimTextureCL::Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) {
  ITexture* f = CurrentFrame(frame);
  return f && f->Draw(x + offsetX_, y + offsetY_, colour, frame);
}

bool DXAnimTextureCL::DrawWhite(int32_t x, int32_t y, int32_t frame) { return Draw(x, y, 0xFFFFFFFFu, frame); }

bool DXAnimTextureCL::DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) {
  ITexture* f = CurrentFrame(frame);
  return f && f->DrawPart(x + offsetX_, y + offsetY_, source, colour, frame);
}

bool DXAnimTextureCL::DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) {
  return DrawPart(x, y, source, 0xFFFFFFFFu, frame);
}

void DXAnimTextureCL::DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width,
                                 int32_t height, int32_t frame) {
  if (ITexture* f = CurrentFrame(frame))
    f->DrawRegion(x + offsetX_, y + offsetY_, colour, left, top, width, height, frame);
}

int32_t DXAnimTextureCL::GetWidth() { return FirstFrame() ? FirstFrame()->GetWidth() : 0; }
int32_t DXAnimTextureCL::GetHeight() { return FirstFrame() ? FirstFrame()->GetHeight() : 0; }
int32_t DXAnimTextureCL::GetImageWidth() { return FirstFrame() ? FirstFrame()->GetImageWidth() : 0; }
int32_t DXAnimTextureCL::GetImageHeight() { return FirstFrame() ? FirstFrame()->GetImageHeight() : 0; }

bool DXAnimTextureCL::Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
                           int32_t* pitch) {
  return FirstFrame() && FirstFrame()->Lock(top, left, bottom, right, pixels, flags, pitch);
}

bool DXAnimTextureCL::LockAll(void** pixels, uint32_t flags) {
  return FirstFrame() && FirstFrame()->LockAll(pixels, flags);
}

void DXAnimTextureCL::Unlock() {
  if (FirstFrame())
    FirstFrame()->Unlock();
}

bool DXAnimTextureCL::IsPointIn(int32_t x, int32_t y) {
  if (frames_.empty())
    return false;
  // Reads the counter without CurrentFrame, so testing a point does not move the animation on.
  ITexture* f = frames_[frameCounter_ % frames_.size()].get();
  return f && f->IsPointIn(x, y);
}

bool DXAnimTextureCL::HitTest(int32_t x, int32_t y) {
  if (frames_.empty())
    return false;
  ITexture* f = frames_[frameCounter_ % frames_.size()].get();
  return f && f->HitTest(x, y);
}

RDSmartPtr<ITexture>& DXAnimTextureCL::GetFrame(RDSmartPtr<ITexture>& out, int32_t index) {
  // Unlike drawing, an index past the end is not wrapped but gives an empty pointer.
  out = index >= 0 && size_t(index) < frames_.size() ? frames_[size_t(index)] : RDSmartPtr<ITexture>();
  return out;
}
