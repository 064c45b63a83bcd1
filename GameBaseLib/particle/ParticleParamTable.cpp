/*
 * Expands the shared row list once per table, so that a row's enum value is also its index.
 */
#include "GameBaseLib/particle/ParticleParamTable.h"

// A row added to or dropped from the list stops the build here.
static_assert(kEmitterRowCount == 31 && kParticleRowCount == 13);

const std::array<ParticleParamDesc, kEmitterRowCount> EmitterParamTable = {{
#define EMITTER_PARAM(key, label, type, flag, hasDefault, value) {#key, label, type, flag},
#include "GameBaseLib/particle/ParticleParamRows.def"
}};

const std::array<ParticleParamDesc, kParticleRowCount> ParticleParamTable = {{
#define PARTICLE_PARAM(key, label, type, flag, hasDefault, value) {#key, label, type, flag},
#include "GameBaseLib/particle/ParticleParamRows.def"
}};
