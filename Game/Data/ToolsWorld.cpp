// The helpers that ask the scene, the sound manager and the scripts.
#include <cstdio>
#include <string_view>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Game/Data/Tools.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "Platform/Os/FileSystem.h"

namespace Tools {
namespace {

// The pointer can be empty, so callers test it before use.
RDSmartPtr<CPlayerSelf> LocalPlayer() { return GameSence::Instance()->GetPlayerSelf(); }

// The money's place in the extended attributes.
constexpr int kMoneyAttribute = 4;

// The kept handle as the sound manager takes it (0 when none).
uint16_t SoundHandle(int field) { return static_cast<uint16_t>(field & 0xFFFF); }

} // namespace

// ---- the local player and other roles ----

uint64_t GetPlayerSelfGUID() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  return self ? self->GetID() : 0;
  RD_CATCH("Tools::GetPlayerSelfGUID")
}

std::string GetPlayerSelfName() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  return self ? self->GetRoleName() : std::string();
  RD_CATCH("Tools::GetPlayerSelfName")
}

std::string GetPlayerSelfFamilyName() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  return self ? self->GetFamilyName() : std::string();
  RD_CATCH("Tools::GetPlayerSelfFamilyName")
}

uint64_t GetPlayerSelfMoney() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  // Player and properties can each be missing, and either case ends in 0.
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  return property ? static_cast<uint64_t>(property->GetProp().extAttributes[kMoneyAttribute]) : 0;
  RD_CATCH("Tools::GetPlayerSelfMoney")
}

bool GetSelfTeamSwitch() {
  RD_TRY
  constexpr int kTeamSwitchAttribute = 191;
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  const CRoleProperty* property = self ? self->GetProperty() : nullptr;
  return property && property->GetProp().attributes[kTeamSwitchAttribute] != 0;
  RD_CATCH("Tools::GetSelfTeamSwitch")
}

int32_t GetPlayerGridDis(RoleCL* a, RoleCL* b) {
  RD_TRY
  if (a == nullptr || b == nullptr)
    return -1;
  int ax = 0, ay = 0, bx = 0, by = 0;
  a->GetGrid(ax, ay);
  b->GetGrid(bx, by);
  // The two cells are handed over in plain coordinates, and the distance rule itself lives in
  // GameUtilty.
  return GameUtilty::Instance().GetGridDistance(ax, ay, bx, by);
  RD_CATCH("Tools::GetPlayerGridDis")
}

int32_t GetPlayerGridDisToSelf(uint64_t roleId) {
  RD_TRY
  if (roleId == 0)
    return -1;
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  RDSmartPtr<RoleCL> role = GameSence::Instance()->GetRoleByID(roleId);
  if (!self || !role)
    return -1;
  return GetPlayerGridDis(role.get(), self.get());
  RD_CATCH("Tools::GetPlayerGridDisToSelf")
}

bool IsRoleInSence(uint64_t roleId) {
  RD_TRY
  return static_cast<bool>(GameSence::Instance()->GetRoleByID(roleId));
  RD_CATCH("Tools::IsRoleInSence")
}

void SetRoleHeadPortrait(uint64_t roleId, uint32_t number) {
  RD_TRY
  if (roleId == 0)
    return;
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  // The local player is tried before the scene's roles because a change of its portrait must also
  // reach the heads-up display.
  if (self && self->GetID() == roleId) {
    CRoleProperty* property = self->GetProperty();
    // An unchanged number returns here, which spares the display a needless refresh.
    if (property == nullptr || property->GetProp().headPortrait == number)
      return;
    // Stored before the display is told, as that call carries no number of its own.
    property->GetProp().headPortrait = number;
    Seams::WindowManager().PlayerHeaderInfo_UpdataRoleInfo(); // the own portrait shows it
    return;
  }
  if (RDSmartPtr<RoleCL> role = GameSence::Instance()->GetRoleByID(roleId))
    if (CRoleProperty* property = role->GetProperty())
      property->GetProp().headPortrait = number;
  RD_CATCH("Tools::SetRoleHeadPortrait")
}

bool IsTarAndSelfAlive(uint64_t roleId) {
  RD_TRY
  if (roleId == 0)
    return false;
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  RDSmartPtr<RoleCL> role = GameSence::Instance()->GetRoleByID(roleId);
  // Both pointers are tested before either IsAlive call; the && order matters.
  return self && role && self->IsAlive() != 0 && role->IsAlive() != 0;
  RD_CATCH("Tools::IsTarAndSelfAlive")
}

// ---- map files ----

std::string GetTerrainPathByKeyname(const std::string& keyName) {
  RD_TRY
  // The key comes from the server: it names a file inside the map folders
  // and nothing else.
  if (keyName.empty() || keyName.find_first_of("/\\:") != std::string::npos ||
      keyName.find("..") != std::string::npos || keyName.find('\0') != std::string::npos)
    return {};
  constexpr size_t kMaxPath = 260;
  std::string areaPath = ClientEnvCL::Instance().GetMapDir();
  // A separator is added only to a folder that lacks one; an empty folder stays empty and is
  // sorted out by the length test below.
  if (!areaPath.empty() && areaPath.back() != '\\')
    areaPath += '\\';
  areaPath += keyName + ".map";
  // The 4 is the length of ".map". With an empty map folder, key "m1" gives "m1.map", 6 bytes and
  // not more than 2 + 4, so the bare name is not looked up in the current directory. The length
  // tests come before the file query.
  if (areaPath.size() > keyName.size() + 4 && areaPath.size() < kMaxPath && Os::QueryPath(areaPath).isRegularFile)
    return areaPath;
  // This path is returned without a look at the disk, so a text that is not empty does not prove
  // that the file exists.
  const std::string programPath = GetExePath() + "\\map\\" + keyName + ".map";
  return programPath.size() < kMaxPath ? programPath : std::string();
  RD_CATCH("Tools::GetTerrainPathByKeyname")
}

// ---- title and role-selection sounds ----

void GameStatusBeginSelSvr() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  // A kept handle means the music was started already, so repeated calls do not layer it. Whether
  // it still plays is not asked.
  if (env.titleMusicSound != 0)
    return;
  env.titleMusicSound = CSoundManagerCL::Instance()->PlaySound("Sound/Music/BGM_Title", kScreenSoundKind, 0, 0);
  RD_CATCH("Tools::GameStatusBeginSelSvr")
}

void GameStatusClearAllTitleSnd() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.titleMusicSound != 0)
    CSoundManagerCL::Instance()->StopSound(SoundHandle(env.titleMusicSound));
  // Back to 0, or GameStatusBeginSelSvr would take the music as started and never play it again.
  env.titleMusicSound = 0;
  RD_CATCH("Tools::GameStatusClearAllTitleSnd")
}

void GameStatusSelectRoleSnd(uint8_t sex, uint8_t job) {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  // Done before the range check, so a call with an invalid sex or job still silences the previous
  // voice.
  if (env.roleVoiceSound != 0 && sound->IsPlaying(SoundHandle(env.roleVoiceSound)))
    sound->StopSound(SoundHandle(env.roleVoiceSound));
  static constexpr const char* kSexes[] = {"nan", "nv"};
  static constexpr const char* kJobs[] = {"zhanshi", "fashi", "daoshi"};
  // Keeps both table indexes in range. Leaving here lets the title music play on.
  if (sex < 1 || sex > 2 || job < 1 || job > 3)
    return;
  char path[64];
  // Sex 2 with job 1 gives "Sound/UI/juese_nvzhanshi". The longest name has 25 characters, well
  // within the buffer.
  std::snprintf(path, sizeof path, "Sound/UI/juese_%s%s", kSexes[sex - 1], kJobs[job - 1]);
  GameStatusClearAllTitleSnd();
  // The new handle replaces the previous one, whose voice was stopped above if it was still
  // playing; GameStatusSelectRoleSndIsPlaying and GameStatusClearSelRoleSnd work from it.
  env.roleVoiceSound = sound->PlaySound(path, kScreenSoundKind, 0, 0);
  RD_CATCH("Tools::GameStatusSelectRoleSnd")
}

bool GameStatusSelectRoleSndIsPlaying() {
  RD_TRY
  const int handle = ClientEnvCL::Instance().roleVoiceSound;
  // Handle 0 stands for no voice, and the sound manager is not asked about it.
  return handle != 0 && CSoundManagerCL::Instance()->IsPlaying(SoundHandle(handle));
  RD_CATCH("Tools::GameStatusSelectRoleSndIsPlaying")
}

void GameStatusClearSelRoleSnd() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (env.roleVoiceSound != 0)
    CSoundManagerCL::Instance()->StopSound(SoundHandle(env.roleVoiceSound));
  env.roleVoiceSound = 0;
  RD_CATCH("Tools::GameStatusClearSelRoleSnd")
}

// Stops the title music only; a role voice that is still sounding runs on unless
// GameStatusClearSelRoleSnd is called.
void GameStatusEnterGame() { GameStatusClearAllTitleSnd(); }

// ---- scripts ----

void CallGameLuaEvent(const int& event, const int& value) {
  RD_TRY
  const LuaEventValue param = LuaEventValue::Int(value);
  // The 1 is the number of values passed. `param` is a local, so the pointer holds only during
  // this call.
  FireLuaEventValues(event, &param, 1);
  RD_CATCH("Tools::CallGameLuaEvent")
}

int32_t GetInputMoneyMaxCharNum() { return LuaHelp::GetLuaGlobal<int>("InputMoneyMaxCharNum", 8); }

bool GetShowAchieveMsg() { return LuaHelp::GetLuaGlobal<bool>("ShowAchieveMsg", true); }

} // namespace Tools
