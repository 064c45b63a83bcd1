/*
 * Moves and draws single screen pictures by the logic clock. A falling particle turns elapsed time
 * into whole steps, while a standing one steps through its pictures until its end tick. Both
 * report through Update's result whether they live on, and Draw uses whatever state the last
 * Update left.
 */
#include "GameBaseLib/particle/ScreenParticle.h"

#include <cstdlib>

#include "Core/Canvas/ICanvas.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/GameRandom.h"

namespace {

constexpr uint32_t kFallStepMs = 30;
constexpr int32_t kBelowBottom = 50;
constexpr int32_t kMaxScreenFrames = 100;

} // namespace

void ScreenParticle::Draw(ICanvas* canvas) { canvas->DrawImage(x_, y_, imageId_, 0); }

void ScreenParticle::SetSpeed(int32_t horizontal, int32_t vertical) {
  horizontalSpeed_ = horizontal;
  // With a speed of 0 a falling particle would never pass the bottom edge and so never end.
  verticalSpeed_ = vertical == 0 ? 3 : vertical;
}

void ScreenParticle::SetDriftRange(int32_t range, int32_t second) {
  driftRange_ = range;
  driftSecond_ = second;
}

void ScreenParticle::Reset(const ScreenPoint& point) {
  startX_ = x_ = point.x;
  startY_ = y_ = point.y;
  driftDirection_ = std::abs(GameRandom::Instance().Next(2));
  lastStepTick_ = 0;
}

bool FlyDownScreenParticle::Update(ICanvas* canvas) {
  const uint32_t now = GetLogicClock();
  if (lastStepTick_ == 0) {
    lastStepTick_ = now;
  } else {
    const int32_t steps = int32_t((now - lastStepTick_) / kFallStepMs);
    const int32_t across = steps * horizontalSpeed_;
    if (driftDirection_ == 0) {
      x_ += across;
      // The range is tested after the move, so a long gap between updates can carry the picture
      // past it before it turns back.
      if (x_ - startX_ > driftRange_)
        driftDirection_ = 1;
    } else {
      x_ -= across;
      if (x_ < startX_)
        driftDirection_ = 0;
    }
    y_ += steps * verticalSpeed_;
    // Only whole steps are taken off the clock: after 70 ms two steps run, the tick advances by 60
    // and 10 ms remain.
    lastStepTick_ += uint32_t(steps) * kFallStepMs;
  }
  return y_ <= canvas->GetLogicHeight() + kBelowBottom;
}

void NoMoveScreenParticle::SetLifetime(uint32_t ms) {
  lastFrameTick_ = GetLogicClock();
  endTick_ = lastFrameTick_ + ms;
}

int32_t NoMoveScreenParticle::CountFrames(ICanvas* canvas) {
  int32_t count = 0;
  while (count < kMaxScreenFrames && canvas->IsImageAvailable(imageId_ + uint32_t(count)))
    ++count;
  frameCount_ = count;
  return count;
}

bool NoMoveScreenParticle::Update(ICanvas* canvas) {
  const uint32_t now = GetLogicClock();
  // endTick_ starts at 0, so without SetLifetime the first update already ends the particle.
  if (now >= endTick_)
    return false;
  // The count is kept once found; after a change of image id CountFrames has to be called again.
  if (frameCount_ == 0)
    CountFrames(canvas);
  if (now - lastFrameTick_ <= frameInterval_)
    return true;
  // A late update still advances one frame only; missed intervals are not made up.
  lastFrameTick_ = now;
  if ((flags_ & kPlayOnce) && currentFrame_ == frameCount_ - 1)
    return true;
  ++currentFrame_;
  if (frameCount_ != 0)
    currentFrame_ %= frameCount_;
  return true;
}

void NoMoveScreenParticle::Draw(ICanvas* canvas) { canvas->DrawImage(x_, y_, imageId_ + uint32_t(currentFrame_), 0); }
