#pragma once
// Full-screen particles: single pictures drawn over the screen in screen
// pixels, apart from the map. FlyDownScreenParticle falls from above the
// top edge to below the bottom one, drifting right and left within its
// range; NoMoveScreenParticle stays put and cycles through the numbered
// pictures from its image id for a given time. Both go at the logic clock's
// pace. The screen effect owner makes, updates, draws and frees them (a
// finished particle that DeleteWhenDone is freed, the others go back to the
// owner's pool). Game thread only.
#include <cstdint>

class ICanvas;

struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};

class ScreenParticle {
public:
  static constexpr uint32_t kPlayOnce = 2; // flag: hold the last frame

  virtual ~ScreenParticle() = default;
  virtual bool DeleteWhenDone() { return false; }
  // Whether the particle lives on.
  virtual bool Update(ICanvas* canvas) { return false; }
  // The picture at (x, y).
  virtual void Draw(ICanvas* canvas);

  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetImageID(uint32_t id) { imageId_ = id; }
  uint32_t GetImageID() const { return imageId_; }
  // A vertical speed of 0 becomes 3.
  void SetSpeed(int32_t horizontal, int32_t vertical);
  // The second value is kept and not used.
  void SetDriftRange(int32_t range, int32_t second);
  // Start and current position; a random drift direction; not yet started.
  void Reset(const ScreenPoint& point);

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  int32_t DriftDirection() const { return driftDirection_; } // 0 right, 1 left

protected:
  uint32_t flags_ = 1;
  uint32_t imageId_ = 1078600000;
  int32_t x_ = 0, y_ = 0;
  int32_t startX_ = 0, startY_ = 0;
  int32_t horizontalSpeed_ = 0;
  int32_t verticalSpeed_ = 0;
  int32_t driftRange_ = 0;
  int32_t driftSecond_ = 0;
  uint32_t lastStepTick_ = 0; // 0: not started
  int32_t driftDirection_ = 0;
};

class FlyDownScreenParticle : public ScreenParticle {
public:
  // One step per 30 ms of the logic clock (the rest of a step carries over;
  // the first update only starts the clock). Alive while y is at most the
  // canvas's logical height + 50.
  bool Update(ICanvas* canvas) override;
};

class NoMoveScreenParticle : public FlyDownScreenParticle {
public:
  bool DeleteWhenDone() override { return true; }
  // Until the end tick: the next frame once more than the interval has
  // passed, wrapping round, or held on the last with the play-once flag.
  // While no frame has been counted (the first picture is missing) the
  // pictures are counted again on each update and the frame is not wrapped.
  bool Update(ICanvas* canvas) override;
  // The picture of the current frame (image id + frame).
  void Draw(ICanvas* canvas) override;

  // Ends `ms` milliseconds of the logic clock from now.
  void SetLifetime(uint32_t ms);
  void SetFrameInterval(uint32_t ms) { frameInterval_ = ms; }
  // The consecutive pictures the canvas has from the image id on, at most
  // 100; kept as the frame count.
  int32_t CountFrames(ICanvas* canvas);

  int32_t FrameCount() const { return frameCount_; }
  int32_t CurrentFrame() const { return currentFrame_; }

private:
  uint32_t endTick_ = 0;
  int32_t frameCount_ = 0;
  int32_t currentFrame_ = 0;
  uint32_t lastFrameTick_ = 0;
  uint32_t frameInterval_ = 0;
};
