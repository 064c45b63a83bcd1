/*
 * Runs one emitter's particles from release to return. Init copies the settings and reads the
 * particle file into prepared_, a start record that EmitBatch refills for each particle. Emit
 * decides when a batch is due, Update hands expired particles back to the pool, and Render draws
 * the rest. Init has to come first, because it sets the pool and the time window. live_ and
 * liveCount_ describe the same particles, so an addition or removal has to change both.
 */
#include "GameBaseLib/particle/Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "GameBaseLib/GameRandom.h"
#include "GameBaseLib/particle/DataBatch.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "GameBaseLib/particle/ParticleMath.h"
#include "GameBaseLib/particle/ParticleParamTable.h"

namespace {

// Direct3D's source and destination blend states.
constexpr uint32_t kRenderStateSrcBlend = 19;
constexpr uint32_t kRenderStateDestBlend = 20;
// Live particles of one emitter at most, whatever its file asks: a count
// near 2^31 would otherwise take the process's memory in one batch.
constexpr int32_t kMaxLiveParticles = 65536;

// X + a random part of range r (none when r is 0).
int32_t EmitterRandomized(int32_t x, int32_t r) { return r == 0 ? x : WrapAdd32(x, GameRandom::Instance().Next(r)); }

int32_t IntParam(const ParticleData& data) { return *static_cast<const int32_t*>(data.GetValue()); }

} // namespace

Emitter::Emitter() {
  // Hundredths of a pixel, the unit SetPos stores: 10000 is pixel 100.
  x = 10000;
  y = 10000;
}

bool Emitter::Init(ObjectListPool<ParticleUnit>* pool, const EmitterParams& params) {
  const ParticleDataBatch* particle = ParticleEffectManager::Instance().FindParticleBatch(params.EmitterObjectID);
  return particle && Init(pool, params, *particle);
}

bool Emitter::Init(ObjectListPool<ParticleUnit>* pool, const EmitterParams& params, const ParticleDataBatch& particle) {
  params_ = params;
  pool_ = pool;
  wrap_ = 1;
  liveCount_ = 0;
  lastEmission_ = 0;
  interval_ = 0;
  start_ = uint32_t(params.StartEmitterTime);
  duration_ = uint32_t(params.EndEmitterTime) - uint32_t(params.StartEmitterTime);
  for (int row = 0; row < kParticleRowCount; ++row) {
    const ParticleData* data = particle.Find(ParticleParamTable[size_t(row)].key);
    if (!data)
      continue;
    // Rows from this one on are curves, and a row's distance from it is its slot in curves_. A
    // constant row therefore has to stand before it.
    if (row >= kParticleRowParticleSpeedChange) {
      if (data->IsCurve())
        curves_[size_t(row - kParticleRowParticleSpeedChange)] = *static_cast<const ParticleCurve*>(data->GetValue());
      continue;
    }
    if (data->DataType() != kParticleDataInt) // a curve or a text where a number belongs
      continue;
    if (row == kParticleRowResourceID) {
      prepared_.ResourceID = IntParam(*data);
      prepared_.textureWidth = prepared_.textureHeight = 256;
      ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
      if (RDSmartPtr<ITexture> texture = canvas ? canvas->GetTexture(uint32_t(prepared_.ResourceID)) : nullptr) {
        const int32_t w = texture->GetWidth(), h = texture->GetHeight();
        if (w != 0 && h != 0) { // a picture of no size would be divided by
          prepared_.textureWidth = w;
          prepared_.textureHeight = h;
        }
      }
    } else if (row == kParticleRowParticleAliveTime) {
      prepared_.ParticleAliveTime = IntParam(*data);
    } else if (row == kParticleRowParticleRandomAliveTime) {
      prepared_.ParticleRandomAliveTime = IntParam(*data);
    }
  }
  for (size_t i = 0; i < curves_.size(); ++i)
    prepared_.curves[i] = curves_[i];
  live_.clear();
  return true;
}

int32_t Emitter::Emit(uint32_t time) {
  if (time < start_)
    return 1;
  // The test above rules out a time before the start, so the difference cannot wrap. With start
  // 500 and end 2000, times 500 to 1999 are active.
  const bool active = time - start_ < duration_;
  if (!active && live_.empty())
    return 0;
  // Both fields are 0 after Init, so the first call inside the window emits at once.
  if (time - lastEmission_ < interval_)
    return 1;
  if (active) {
    EmitBatch(time);
    interval_ = uint32_t(EmitterRandomized(params_.EmitterItlTime, params_.RandomEmitterItlTime));
  }
  // Moved only after EmitBatch, which still needs the old value to place itself on the size
  // curves. It moves even if the batch was empty, so a full emitter waits out the new interval
  // before trying again.
  lastEmission_ = time;
  return 1;
}

void Emitter::EmitBatch(uint32_t time) {
  // A negative maximum counts as none: compared unsigned it would lift the
  // cap altogether.
  const int64_t max = std::clamp(params_.PaticleMaxCount, 0, kMaxLiveParticles);
  if (int64_t(liveCount_) >= max)
    return;
  int64_t n = std::max(EmitterRandomized(params_.EmitterCount, params_.RandomEmitterCount), 0);
  // With a cap of 10, 8 alive and 5 drawn, only 2 are made. The sum is 64-bit, so a large drawn
  // count cannot overflow it.
  if (liveCount_ + n > max)
    n = max - liveCount_;
  // Room as the particles come (doubling, so it settles after a few
  // batches): an emitter that never emits holds none.
  const size_t need = live_.size() + size_t(n);
  if (need > live_.capacity())
    live_.reserve(std::max(need, live_.capacity() * 2));
  GameRandom& random = GameRandom::Instance();
  // The size curves are read at the number of 16-unit steps since the last emission: 160 time
  // units give step 10.
  const int32_t s = time > lastEmission_ ? int32_t((time - lastEmission_) / 16u) : 0;
  const bool wrap = wrap_ != 0;
  for (int64_t i = 0; i < n; ++i) {
    ParticleUnit* particle = pool_->Acquire();
    particle->SetFrameOffset(random.Next(0));
    prepared_.sizeX = EmitterRandomized(CurveValueAt(params_.ParticleXSize, s, wrap),
                                        CurveValueAt(params_.RandomParticleXSize, s, wrap));
    prepared_.LockRation = params_.LockRation;
    // With LockRation set the height copies the width just drawn, random part included, so both
    // sizes stay equal.
    prepared_.sizeY = prepared_.LockRation != 0 ? prepared_.sizeX
                                                : EmitterRandomized(CurveValueAt(params_.ParticleYSize, s, wrap),
                                                                    CurveValueAt(params_.RandomParticleYSize, s, wrap));
    prepared_.speed = EmitterRandomized(params_.EmitterSpeed, params_.RandomEmitterSpeed);
    prepared_.dirX = EmitterRandomized(params_.SpeedX, params_.RandomSpeedX);
    prepared_.dirY = EmitterRandomized(params_.SpeedY, params_.RandomSpeedY);
    prepared_.startDegree = EmitterRandomized(params_.StartDegree, params_.RandomStartDegree);
    prepared_.rotSpeed = EmitterRandomized(params_.ParticleCirSpeed, params_.RandomParticleCirSpeed);
    const ParticlePoint at = StartPosition();
    prepared_.startX = at.x;
    prepared_.startY = at.y;
    particle->Init(prepared_, wrap_, time);
    ++liveCount_;
    live_.push_back(particle);
  }
}

// Emit points win over the radius settings. Without points, a radius draw of 0 or less starts the
// particle at the emitter's own position.
ParticlePoint Emitter::StartPosition() {
  if (emitPointCount_ != 0) {
    const int32_t i = std::abs(GameRandom::Instance().Next(emitPointCount_));
    return {WrapAdd32(emitPoints_[i].x, x), WrapAdd32(emitPoints_[i].y, y)};
  }
  if (EmitterRandomized(params_.EmitterAbi, params_.RandomEmitterAbi) <= 0)
    return {x, y};
  const int32_t dx = EmitterRandomized(params_.EmitterX, params_.RandomEmitterX);
  const int32_t dy = EmitterRandomized(params_.EmitterY, params_.RandomEmitterYR);
  // Squared in 64 bits, because a 32-bit square overflows from 46341 on. A zero length has no
  // direction and would be divided by below.
  const uint64_t length2 = uint64_t(int64_t(dx) * dx) + uint64_t(int64_t(dy) * dy);
  if (length2 == 0)
    return {x, y};
  const int32_t radius = EmitterRandomized(params_.EmitterAbi, params_.RandomEmitterAbi);
  // Stretches the direction to the radius: dx 300, dy 400 and radius 1000 give k = 2, an offset of
  // 600, 800.
  const float k = float(radius) / std::sqrt(float(length2));
  return {TruncToInt32(double(float(dx) * k + float(x))), TruncToInt32(double(float(dy) * k + float(y)))};
}

int32_t Emitter::Update(uint32_t time) {
  size_t kept = 0;
  // Survivors are moved down in place, which keeps the emission order: if B of A, B, C expires, A
  // and C remain and kept is 2.
  for (ParticleUnit* particle : live_) {
    if (particle->Update(time)) {
      pool_->Release(particle);
      --liveCount_;
    } else {
      live_[kept++] = particle;
    }
  }
  live_.resize(kept);
  return 0;
}

void Emitter::Render(ICanvas* canvas) {
  if (live_.empty())
    return;
  canvas->PushRenderState(kRenderStateSrcBlend, uint32_t(params_.SrcBlend));
  canvas->PushRenderState(kRenderStateDestBlend, uint32_t(params_.DecBlend));
  const float rotation = canvas->GetRotation();
  const float* centre = canvas->GetSpriteCenter();
  const float cx = centre ? centre[0] : 0.0f, cy = centre ? centre[1] : 0.0f;
  const float sx = canvas->GetScaleX(), sy = canvas->GetScaleY();
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  canvas->SetScaleEnabled(1);
  for (ParticleUnit* particle : live_)
    particle->Render(canvas);
  // Has to come before the pops: sprites still queued belong to this emitter's blend factors, not
  // to the restored ones.
  canvas->SpriteFlush();
  canvas->SetScaleEnabled(0);
  canvas->SetSpriteCenter(cx, cy, 0.0f);
  canvas->SetScaleRotation(sx, sy, rotation);
  canvas->SetOrigin(ox, oy);
  canvas->PopRenderState(kRenderStateSrcBlend);
  canvas->PopRenderState(kRenderStateDestBlend);
}

void Emitter::SetEmitPoints(const ParticlePoint* points, int32_t count) {
  emitPoints_ = points;
  // A null list counts as 0 points, so StartPosition does not read through it.
  emitPointCount_ = points && count > 0 ? count : 0;
}

void Emitter::SetPos(const ParticlePoint& point) {
  x = int32_t(uint32_t(point.x) * 100u);
  y = int32_t(uint32_t(point.y) * 100u);
}

// Reaches only the particles alive now; one emitted later is not given this value by the emitter.
void Emitter::SetTimeOffset(int32_t value) {
  for (ParticleUnit* particle : live_)
    particle->SetTimeOffset(value);
}
