#pragma once
// One weapon's glow as the weapon-glow table holds it: the particle effects
// to attach at four points of the weapon. A plain record, kept here so the
// avatar parts can read rows without knowing the table or the particle
// system behind them.
#include <cstdint>
#include <string>

struct WeaponGlowRecord {
  std::string elementName; // without its level digit
  int32_t weaponId = 0;
  int32_t level = 0;
  int32_t headPointNum = 0;
  int32_t tailPointNum = 0;
  int32_t bladeHalo = 0;
  int32_t tailHalo = 0;
  int32_t centerPointNum = 0;
  int32_t convexPointNum = 0;
  std::string centerParticle;
  std::string headParticle;
  std::string tailParticle;
  std::string convexParticle;
};
