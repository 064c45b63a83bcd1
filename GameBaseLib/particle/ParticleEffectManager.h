#pragma once
// The particle effect library: every effect, emitter and particle file of
// the program folder's "Setting\ParticleEffect" (folders "Effect",
// "Emitter" and "Particle"), read once at start-up and found by name (names
// are case-sensitive; a file's name is its file name less ".xml"). Files
// load in ascending byte order of their names, so of two effect files with
// one ID the later in that order wins.
//
// Bad content never stops a load and is never reported: an effect file that
// does not parse, lacks "Root", an effect element or the effect's "ID" adds
// nothing, an entry without "ID" is left out; emitter and particle files
// load as DataBatch.h says.
//
// Game thread only. Live effects keep copies of what they took, so a new
// Load does not pull anything from under them.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "GameBaseLib/particle/DataBatch.h"
#include "GameBaseLib/particle/EmitterParams.h"
#include "GameBaseLib/particle/ParticleEffectDef.h"

class ParticleEffectManager {
public:
  template <class T>
  using NameMap = std::map<std::string, std::unique_ptr<T>, std::less<>>;

  static ParticleEffectManager& Instance();

  // Clear, then the Effect, Emitter and Particle folders below GetExePath().
  void Load();
  void Clear();

  // Null for a name the library does not hold.
  const ParticleEffectDef* FindEffect(std::string_view id) const;
  // Resolved on the first request for the name, then the same record; null
  // when there is no emitter file of that name.
  const EmitterParams* GetEmitterParams(std::string_view name);
  const ParticleDataBatch* FindParticleBatch(std::string_view name) const;

  const NameMap<ParticleEffectDef>& Effects() const { return effects_; }
  const NameMap<EmitterDataBatch>& EmitterBatches() const { return emitters_; }
  const NameMap<ParticleDataBatch>& ParticleBatches() const { return particles_; }

private:
  ParticleEffectManager() = default;
  void LoadEffectFile(const std::string& folder, const std::string& name);

  NameMap<ParticleDataBatch> particles_;
  NameMap<EmitterDataBatch> emitters_;
  NameMap<EmitterParams> resolved_;
  NameMap<ParticleEffectDef> effects_;
};
