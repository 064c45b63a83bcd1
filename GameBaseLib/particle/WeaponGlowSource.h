#pragma once
// The weapon parts' glow source over the glow table and the effect library:
// rows from a WeaponMagicSet (the game's by default), effects made from
// ParticleEffectManager::Instance(). The game shell installs one with the
// avatar settings (InstallAvatarServices); the parts then hold the effects
// and release them, nothing advances or draws them. Game thread only.
#include "GameBaseLib/AvatarServices.h"

class WeaponMagicSet;

class WeaponGlowSource : public IWeaponGlowSource {
public:
  explicit WeaponGlowSource(const WeaponMagicSet* set = nullptr);
  // Null before the set is loaded, or for a key it has no row of.
  const WeaponGlowRecord* FindGlow(int32_t key) override;
  // A ParticleEffect started from the named effect, or null when the
  // library does not hold it.
  RDSmartPtr<RDSmartPointBaseCL> CreateEffect(const std::string& name) override;

private:
  const WeaponMagicSet* set_;
};
