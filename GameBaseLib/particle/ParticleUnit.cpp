/*
 * Turns the values an emitter prepared into a moving, turning, coloured sprite. Init copies them
 * and derives velocity, life and size percentages; Update then works out position and looks from
 * the time since birth, and Render draws the latest result. The scales are set only by Update, so
 * a particle needs one before it is first drawn.
 */
#include "GameBaseLib/particle/ParticleUnit.h"

#include <cmath>

#include "Core/Canvas/ICanvas.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/particle/ParticleMath.h"

namespace {

constexpr float kParticlePi = 3.1415f;

// The wanted size in percent of the texture: 64 pixels on a texture of 128 give 50. A texture size
// of 0 counts as 256, which also avoids dividing by zero.
uint32_t TexturePercent(int32_t size, int32_t texture) {
  const uint32_t divisor = texture == 0 ? 256u : uint32_t(texture);
  return uint32_t(size) * 100u / divisor;
}

} // namespace

void ParticleUnit::Init(const ParticleParams& prepared, int32_t wrap, uint32_t time) {
  wrap_ = wrap;
  birth_ = time;
  params_ = prepared;
  x = prepared.startX;
  y = prepared.startY;
  sizePctX_ = TexturePercent(prepared.sizeX, prepared.textureWidth);
  sizePctY_ = TexturePercent(prepared.sizeY, prepared.textureHeight);
  const bool wrapped = wrap != 0;
  red_ = Curve(kCurveColorR, 0, wrapped);
  green_ = Curve(kCurveColorG, 0, wrapped);
  blue_ = Curve(kCurveColorB, 0, wrapped);
  alpha_ = Curve(kCurveAlpha, 0, wrapped);
  startAngle_ = float(prepared.startDegree) * kParticlePi / 180.0f;
  rotSpeed_ = float(prepared.rotSpeed) * kParticlePi / 180.0f;
  offsetX_ = Curve(kCurveXOffsetChange, 0, wrapped);
  offsetY_ = Curve(kCurveYOffsetChange, 0, wrapped);

  // The direction's length in 64 bits: the squares of two hostile values
  // would leave 32.
  const uint64_t g =
      uint64_t(int64_t(prepared.dirX) * prepared.dirX) + uint64_t(int64_t(prepared.dirY) * prepared.dirY);
  // Scales the direction to the length of speed: direction (3, 4) with speed 200 has g = 25, so k
  // = 40 and the velocity is (120, 160). A zero direction gives a particle that stays in place.
  const float k = g == 0 ? 0.0f : float(prepared.speed) / std::sqrt(float(g));
  vx_ = TruncToInt32(double(float(prepared.dirX) * k));
  vy_ = TruncToInt32(double(float(prepared.dirY) * k));

  int64_t life = prepared.ParticleAliveTime;
  if (prepared.ParticleRandomAliveTime != 0)
    life += GameRandom::Instance().Next(prepared.ParticleRandomAliveTime);
  life_ = uint32_t(uint64_t(life));

  angle_ = startAngle_;
  lastSteps_ = 0;
  // Update moves these on and copies them to x and y, so a position written to x or y from outside
  // lasts only until the next update.
  accX_ = prepared.startX;
  accY_ = prepared.startY;
}

int32_t ParticleUnit::Update(uint32_t time) {
  // The unsigned difference stays right when the clock wraps past 32 bits. The life test must come
  // before the division below, since it also catches a life of 0.
  const uint32_t elapsed = time - birth_;
  if (elapsed >= life_)
    return 1;
  // Runs from 0 to 99: 250 ms of a 1000 ms life read the curves at 25.
  const int32_t p = int32_t(uint64_t(elapsed) * 100u / life_);
  const uint32_t steps = elapsed / 16u;
  // Steps are counted from birth, so no part of a step is lost between updates: at 40 ms there are
  // 2, at 50 ms there are 3, and d is 1.
  const int64_t d = int64_t(steps) - int64_t(lastSteps_);
  lastSteps_ = steps;

  // Exact in 64 bits: velocity and factor are 32-bit, a frame's steps few.
  const int64_t k = Curve(kCurveSpeedChange, p, false);
  int64_t dx = 0, dy = 0;
  // The factor is a percentage: velocity 200 at 50 percent over 3 steps moves 300. A product
  // beyond 64 bits gives no motion on that axis for this update.
  if (__builtin_mul_overflow(int64_t(vx_) * k, d, &dx))
    dx = 0;
  if (__builtin_mul_overflow(int64_t(vy_) * k, d, &dy))
    dy = 0;
  accX_ = WrapAdd32(accX_, dx / 100);
  accY_ = WrapAdd32(accY_, dy / 100);
  x = accX_;
  y = accY_;

  angle_ += float(double(rotSpeed_) * double(d) * Curve(kCurveCirSpeedChange, p, false) / 100.0);
  // Two percentages are multiplied, hence 10000: size 50 with a curve value of 200 gives scale
  // 1.0.
  scaleX_ = float(double(sizePctX_) * Curve(kCurveXSizeChange, p, false) / 10000.0);
  scaleY_ = params_.LockRation != 0 ? scaleX_ : float(double(sizePctY_) * Curve(kCurveYSizeChange, p, false) / 10000.0);
  red_ = Curve(kCurveColorR, p, false);
  green_ = Curve(kCurveColorG, p, false);
  blue_ = Curve(kCurveColorB, p, false);
  alpha_ = Curve(kCurveAlpha, p, false);
  offsetX_ = Curve(kCurveXOffsetChange, p, false);
  offsetY_ = Curve(kCurveYOffsetChange, p, false);
  return 0;
}

// Masking keeps a channel from spilling into its neighbour; a curve value of 300 shows as 44.
uint32_t ParticleUnit::Colour() const {
  return (uint32_t(alpha_) & 0xFFu) << 24 | (uint32_t(red_) & 0xFFu) << 16 | (uint32_t(green_) & 0xFFu) << 8 |
         (uint32_t(blue_) & 0xFFu);
}

void ParticleUnit::Render(ICanvas* canvas) {
  const float cx = float(params_.textureWidth / 2), cy = float(params_.textureHeight / 2);
  // Particles of one kind share the centre: setting it again would only
  // record the same command once more.
  const float* centre = canvas->GetSpriteCenter();
  if (!centre || centre[0] != cx || centre[1] != cy || centre[2] != 0.0f)
    canvas->SetSpriteCenter(cx, cy, 0.0f);
  canvas->SetScaleRotation(scaleX_, scaleY_, angle_);
  int32_t ox = 0, oy = 0;
  // The old origin is added to the position by hand because the canvas origin carries the
  // particle's own offset during the draw: x = 1234 with ox = 10 draws at 22.
  canvas->GetOrigin(&ox, &oy);
  canvas->SetOrigin(offsetX_, offsetY_);
  // Signed division: a position left of or above the effect draws there.
  canvas->DrawImageEx(WrapAdd32(x / 100, ox), WrapAdd32(y / 100, oy), uint32_t(params_.ResourceID), Colour(),
                      frameOffset_);
  canvas->SetOrigin(ox, oy);
}
