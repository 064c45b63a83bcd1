#pragma once
// The vocabulary of the particle files: one descriptor per emitter property
// (EmitterParamTable, 31 rows) and per particle property (ParticleParamTable,
// 13 rows), in the row order the emitters and particles rely on. The rows
// themselves are written once, in ParticleParamRows.def.
#include <array>
#include <cstddef>
#include <cstdint>

// The parameter classes a property element names with its "DataType".
enum ParticleDataType : int32_t {
  kParticleDataCurve = 1,
  kParticleDataInt = 3,
  kParticleDataConst = 4, // counts as a constant; no class holds it
  kParticleDataRelativeCurve = 5,
  kParticleDataString = 6,
};

// Types 3, 4 and 6 are read as one value; every other type as a curve.
constexpr bool IsConstantParamType(int32_t type) {
  return type == kParticleDataInt || type == kParticleDataConst || type == kParticleDataString;
}

struct ParticleParamDesc {
  const char* key;   // the property's element name
  const char* label; // for people; nothing reads it
  int32_t type;
  int32_t flag; // 1 colours, 2 offsets, 4 angles, 0 the rest; nothing reads it
};

enum EmitterRow : int {
#define EMITTER_PARAM(key, label, type, flag, hasDefault, value) kEmitterRow##key,
#include "GameBaseLib/particle/ParticleParamRows.def"
  kEmitterRowCount
};

enum ParticleRow : int {
#define PARTICLE_PARAM(key, label, type, flag, hasDefault, value) kParticleRow##key,
#include "GameBaseLib/particle/ParticleParamRows.def"
  kParticleRowCount
};

extern const std::array<ParticleParamDesc, kEmitterRowCount> EmitterParamTable;
extern const std::array<ParticleParamDesc, kParticleRowCount> ParticleParamTable;
