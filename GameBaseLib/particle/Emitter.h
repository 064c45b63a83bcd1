#pragma once
// One emitter of a live particle effect: releases particles in timed
// batches as its emitter file says, prepares each particle's start values,
// recycles expired particles through the effect's pool and draws its
// particles with its own blend factors.
//
// Over the effect's time t it is waiting (t before StartEmitterTime),
// active (a batch whenever its interval has passed), draining (particles
// live on, none emitted) and finished, which Emit answers with 0. An end
// before the start makes the active window wrap round: once started it
// stays active. An emitter keeps at most PaticleMaxCount particles alive
// (none when it is negative, and never more than 65536); room for its live
// list is taken as particles are emitted, none up front.
#include <array>
#include <cstdint>
#include <vector>

#include "GameBaseLib/particle/EmitterParams.h"
#include "GameBaseLib/particle/ObjectListPool.h"
#include "GameBaseLib/particle/ParticleUnit.h"

class ParticleDataBatch;

class Emitter : public ParticleUintBase {
public:
  Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Takes a copy of the resolved properties and its particle's file from
  // the effect library; false when the library has no particle file of
  // the emitter's EmitterObjectID. Textures come from the process's canvas
  // (CoreGlobal); without one, or without the picture, or for a picture of
  // no width or height, a particle counts its texture as 256 x 256.
  bool Init(ObjectListPool<ParticleUnit>* pool, const EmitterParams& params);
  // The same with the particle file given.
  bool Init(ObjectListPool<ParticleUnit>* pool, const EmitterParams& params, const ParticleDataBatch& particle);

  // 0 once finished, else 1; emits a batch when active and due.
  int32_t Emit(uint32_t time) override;
  // Advances the live particles and gives the expired ones back; 0.
  int32_t Update(uint32_t time) override;
  // The live particles, with SrcBlend and DecBlend pushed as render states
  // 19 and 20 and the position transform on; the canvas's centre, scale,
  // rotation and origin are restored after, the transform left off.
  void Render(ICanvas* canvas) override;
  // Particles then start at a random one of these points (hundredths of a
  // pixel, from the emitter's position). Not owned: they must outlive the
  // emitter's emissions. A count of 0 or less sets none.
  void SetEmitPoints(const ParticlePoint* points, int32_t count) override;
  void SetPos(const ParticlePoint& point) override;
  void SetTimeOffset(int32_t value) override;

  uint32_t LiveCount() const { return liveCount_; }
  const std::vector<ParticleUnit*>& Live() const { return live_; }
  const ParticleParams& Prepared() const { return prepared_; }

private:
  void EmitBatch(uint32_t time);
  ParticlePoint StartPosition();

  ParticleParams prepared_;
  EmitterParams params_;
  std::array<ParticleCurve, kCurveSlotCount> curves_; // what prepared_ views
  uint32_t lastEmission_ = 0;
  std::vector<ParticleUnit*> live_; // in emission order
  ObjectListPool<ParticleUnit>* pool_ = nullptr;
  int32_t wrap_ = 1;
  uint32_t liveCount_ = 0;
  int32_t emitPointCount_ = 0;
  const ParticlePoint* emitPoints_ = nullptr;
  uint32_t start_ = 0;
  uint32_t duration_ = 0;
  uint32_t interval_ = 0;
};
