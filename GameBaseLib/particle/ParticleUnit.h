#pragma once
// One particle of a particle effect, and the base it shares with the
// emitters. A particle starts from the values its emitter prepared
// (ParticleParams), then moves, turns, scales and changes colour over its
// life along the ten curves of its particle file, read in percent of its
// life, and draws itself as one sprite. Positions are hundredths of a pixel
// and motion advances in 16 ms steps; times are the effect's milliseconds,
// compared unsigned.
#include <array>
#include <cstdint>
#include <span>

#include "GameBaseLib/particle/ParticleKey.h"

class ICanvas;

// A point in pixels (emit points, the effect's position).
struct ParticlePoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The particle's ten curves, in the order of the particle file's rows.
enum ParticleCurveSlot : int {
  kCurveSpeedChange,
  kCurveCirSpeedChange,
  kCurveXSizeChange,
  kCurveYSizeChange,
  kCurveXOffsetChange,
  kCurveYOffsetChange,
  kCurveColorR,
  kCurveColorG,
  kCurveColorB,
  kCurveAlpha,
  kCurveSlotCount
};

// One particle kind with the values its emitter prepares for the next
// particle. The curves are views of keys the emitter keeps for as long as
// its particles live.
struct ParticleParams {
  int32_t ResourceID = 0;
  int32_t sizeX = 0, sizeY = 0; // pixels
  int32_t speed = 0;            // hundredths of a pixel per 16 ms step
  int32_t dirX = 0, dirY = 0;   // any length
  int32_t startX = 0, startY = 0;
  int32_t startDegree = 0;
  int32_t rotSpeed = 0; // degrees per step
  // The texture's size; a missing texture counts as 256 x 256.
  int32_t textureWidth = 256, textureHeight = 256;
  int32_t LockRation = 0;
  int32_t ParticleAliveTime = 0, ParticleRandomAliveTime = 0;
  std::array<std::span<const ParticleKey>, kCurveSlotCount> curves{};
};

class ParticleUintBase {
public:
  virtual ~ParticleUintBase() = default;
  virtual int32_t Emit(uint32_t time) { return 0; }
  virtual int32_t Update(uint32_t time) { return 0; }
  virtual void Render(ICanvas* canvas) {}
  virtual void SetEmitPoints(const ParticlePoint* points, int32_t count) {}
  virtual void SetPos(const ParticlePoint& point) {}
  virtual int32_t GetImageID() { return 0; }
  virtual void SetTimeOffset(int32_t value) {}

  int32_t x = 0, y = 0; // hundredths of a pixel
};

class ParticleUnit : public ParticleUintBase {
public:
  ParticleUnit() = default;

  // Starts the particle at effect time `time`.
  void Init(const ParticleParams& prepared, int32_t wrap, uint32_t time);
  // 1 once the particle's life has passed (a life of 0 at once), else 0.
  int32_t Update(uint32_t time) override;
  // One sprite: centred on the texture, scaled and turned, at its position
  // plus the canvas origin plus its drawing offset; the origin is left as it
  // was.
  void Render(ICanvas* canvas) override;
  int32_t GetImageID() override { return params_.ResourceID; }
  void SetTimeOffset(int32_t value) override { timeOffset_ = 16 * value; }

  // What the particle has become (for its emitter and for tests).
  const ParticleParams& Params() const { return params_; }
  float ScaleX() const { return scaleX_; }
  float ScaleY() const { return scaleY_; }
  float Angle() const { return angle_; }
  uint32_t Life() const { return life_; }
  uint32_t LastSteps() const { return lastSteps_; }
  int32_t VelocityX() const { return vx_; }
  int32_t VelocityY() const { return vy_; }
  // alpha << 24 | red << 16 | green << 8 | blue, the low byte of each.
  uint32_t Colour() const;
  int32_t OffsetX() const { return offsetX_; }
  int32_t OffsetY() const { return offsetY_; }
  void SetFrameOffset(int32_t value) { frameOffset_ = value; }

  // The pool's link while the particle is idle.
  ParticleUnit* nextIdle = nullptr;

private:
  int32_t Curve(ParticleCurveSlot slot, int32_t t, bool wrap) const {
    return CurveValueAt(params_.curves[slot], t, wrap);
  }

  ParticleParams params_;
  float rotSpeed_ = 0, startAngle_ = 0;
  float scaleX_ = 0, scaleY_ = 0, angle_ = 0;
  uint32_t birth_ = 0;
  uint32_t sizePctX_ = 0, sizePctY_ = 0;
  int32_t red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
  int32_t frameOffset_ = 0;
  int32_t vx_ = 0, vy_ = 0;
  int32_t offsetX_ = 0, offsetY_ = 0;
  int32_t wrap_ = 1;
  uint32_t life_ = 0;
  uint32_t lastSteps_ = 0;
  int32_t accX_ = 0, accY_ = 0;
  int32_t timeOffset_ = 0; // kept; nothing depends on it
};
