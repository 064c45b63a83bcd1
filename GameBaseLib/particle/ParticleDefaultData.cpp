/*
 * Collects the defaults of the emitter and particle rows into one map when the single instance is
 * built, and answers lookups from it.
 */
#include "GameBaseLib/particle/ParticleDefaultData.h"

ParticleDefaultData::ParticleDefaultData() {
// The key's name becomes the map key; a row without a default adds no entry, so GetDefault answers
// 0.
#define EMITTER_PARAM(key, label, type, flag, hasDefault, value) \
  if (hasDefault)                                                \
    defaults_[#key] = value;
#define PARTICLE_PARAM EMITTER_PARAM
#include "GameBaseLib/particle/ParticleParamRows.def"
  // The emitter position keys are named by no table.
  defaults_["EmitterPosX"] = 0;
  defaults_["EmitterPosY"] = 0;
}

const ParticleDefaultData& ParticleDefaultData::Instance() {
  static const ParticleDefaultData instance;
  return instance;
}

int32_t ParticleDefaultData::GetDefault(std::string_view key) const {
  const auto it = defaults_.find(key);
  return it == defaults_.end() ? 0 : it->second;
}
