#pragma once
// An emitter file's properties resolved into plain fields, one per row of
// EmitterParamTable and named by the row's key; what every emitter made from
// that file reads. Resolved once per emitter name by the effect library.
#include <cstdint>
#include <string>

#include "GameBaseLib/particle/ParticleKey.h"

struct EmitterParams {
  std::string EmitterObjectID; // the particle file this emitter emits
  // A file without these rows keeps their defaults.
  int32_t PaticleMaxCount = 10;
  int32_t LockRation = 0;
  int32_t SrcBlend = 1;
  int32_t DecBlend = 1;
  int32_t EmitterItlTime = 0;
  int32_t RandomEmitterItlTime = 0;
  int32_t StartEmitterTime = 0;
  int32_t EndEmitterTime = 0;
  int32_t EmitterCount = 0;
  int32_t RandomEmitterCount = 0;
  int32_t EmitterAbi = 0;
  int32_t RandomEmitterAbi = 0;
  int32_t EmitterX = 0;
  int32_t RandomEmitterX = 0;
  int32_t EmitterY = 0;
  int32_t RandomEmitterYR = 0;
  int32_t StartDegree = 0;
  int32_t RandomStartDegree = 0;
  int32_t ParticleCirSpeed = 0;
  int32_t RandomParticleCirSpeed = 0;
  int32_t EmitterSpeed = 0;
  int32_t RandomEmitterSpeed = 0;
  int32_t SpeedX = 0;
  int32_t RandomSpeedX = 0;
  int32_t SpeedY = 0;
  int32_t RandomSpeedY = 0;
  ParticleCurve ParticleXSize;
  ParticleCurve RandomParticleXSize;
  ParticleCurve ParticleYSize;
  ParticleCurve RandomParticleYSize;
};

class DataBatch;

// Copies the batch's parameters into the record row by row. A row the batch
// lacks, or whose parameter is of another kind than the row (a constant
// where the row wants a curve, a curve or a text where it wants an integer),
// leaves its field as it was.
void ResolveEmitterParams(const DataBatch& batch, EmitterParams& out);
