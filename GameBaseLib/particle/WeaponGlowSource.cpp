/*
 * Joins the glow table and the effect library behind the interface the weapon parts use.
 */
#include "GameBaseLib/particle/WeaponGlowSource.h"

#include "GameBaseLib/particle/ParticleEffect.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "GameBaseLib/particle/WeaponMagicSet.h"

// The set is not owned, so one passed in must outlive this source.
WeaponGlowSource::WeaponGlowSource(const WeaponMagicSet* set) : set_(set ? set : &WeaponMagicSet::Instance()) {}

const WeaponGlowRecord* WeaponGlowSource::FindGlow(int32_t key) {
  // Fetched on each call, so a set loaded after construction is seen too.
  const WeaponGlowTable* table = set_->GetTable();
  return table ? table->Find(key) : nullptr;
}

RDSmartPtr<RDSmartPointBaseCL> WeaponGlowSource::CreateEffect(const std::string& name) {
  const ParticleEffectDef* def = ParticleEffectManager::Instance().FindEffect(name);
  if (!def)
    return {};
  RDSmartPtr<ParticleEffect> effect(new ParticleEffect);
  effect->Init(*def);
  return effect;
}
