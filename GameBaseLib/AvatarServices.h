#pragma once
// What avatars take from the layers above the world's bases: the avatar
// settings (frame intervals per action, kept by the settings store) and the
// weapon-glow rows with the particle effects they name. The game shell
// installs both once at start-up; a program that never installs the settings
// gets one log line at its first avatar, and its avatars keep their built-in
// 100 ms frames; without a glow source no weapon glows. The sources are
// borrowed and must outlive every avatar. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/WeaponGlowRecord.h"

class IAvatarSettingSource {
public:
  virtual ~IAvatarSettingSource() = default;
  // The frame intervals (milliseconds, entry i for action i) stored under
  // `key` (a body part id; 0 is the default list), or null. The list stays
  // valid for as long as the source lives.
  virtual const std::vector<int32_t>* GetAvatarSetting(int32_t key) = 0;
};

class IWeaponGlowSource {
public:
  virtual ~IWeaponGlowSource() = default;
  // The glow row stored under `key` (part id + glow level), or null.
  virtual const WeaponGlowRecord* FindGlow(int32_t key) = 0;
  // A new effect made from the named particle effect, or null when the
  // effect library does not know the name. Parts only hold and release it.
  virtual RDSmartPtr<RDSmartPointBaseCL> CreateEffect(const std::string& name) = 0;
};

struct AvatarServices {
  IAvatarSettingSource* settings = nullptr;
  IWeaponGlowSource* glows = nullptr;
};

// Replaces the installed sources (null members remove them).
void InstallAvatarServices(const AvatarServices& services);
const AvatarServices& GetAvatarServices();
