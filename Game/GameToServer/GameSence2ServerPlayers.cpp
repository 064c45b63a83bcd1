// Players appearing, and roles levelling up.
#include <cstring>
#include <string>
#include <string_view>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/RolePropFromAppear.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"

namespace {

// The view points into the message itself and copies nothing, so it must not outlive the message.
template <size_t N>
std::string_view AppearFieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Into a text field of the record: bounded, never ending inside a character.
template <size_t N>
void AppearCopyText(char (&to)[N], std::string_view text) {
  CopyTextField(to, N, text);
}

constexpr uint32_t kHiddenOwnBuff = 71;
constexpr uint8_t kAppearStalling = 2;
constexpr uint32_t kLevelUpMagic = 100000430;
constexpr uint32_t kLevelUpTextColour = 0xFF85B152u;

// Words 3 to 5 are not written here. The 64-bit f4 is split, its low half in word 6 and its high
// half in word 7.
RoleBuffEntry AppearBuff(const BuffEntry& buff) {
  RoleBuffEntry entry;
  entry.words[0] = buff.buffId;
  entry.words[1] = buff.f2;
  entry.words[2] = buff.f3;
  entry.words[6] = uint32_t(buff.f4);
  entry.words[7] = uint32_t(buff.f4 >> 32);
  return entry;
}

// The property record the message describes, its looks converted.
SRoleProp AppearRecord(const CClientGS::PlayerAppearNtf& msg, const CustomVarSet& vars) {
  SRoleProp prop;
  // Comes before the assignments below, so where both set a field, the value from below stays.
  CopyPlayerAppear(msg, prop);
  prop.sex = msg.gender;
  prop.appearCellX = msg.cellX;
  prop.appearCellY = msg.cellY;
  // Keeps the lowest three bits, so the direction is always 0 to 7: 9 becomes 1.
  prop.appearDirection = uint8_t(msg.direction & 7);
  prop.weaponItemId = msg.weaponLook;
  AppearCopyText(prop.familyName, AppearFieldText(msg.familyName));
  AppearCopyText(prop.castleName, AppearFieldText(msg.castleText));
  AppearCopyText(prop.familyTitle, AppearFieldText(msg.familyTitle));
  AppearCopyText(prop.relationText, AppearFieldText(msg.f36));
  // Most players carry no variables: the record's fields stay empty.
  if (!vars.Empty()) {
    AppearCopyText(prop.masterName, vars.GetStr("master_name"));
    AppearCopyText(prop.spouseName, vars.GetStr("配偶姓名"));
    prop.intimacy = vars.GetInt("intimacy");
    prop.arenaHonor = vars.GetInt("jyjjc_rongyao");
    prop.vipLevel = vars.GetInt("__vip_level");
  }
  // Comes last, because it works on the record in place and needs the fields above already filled.
  GameSence2Server::ConvertPropertyByDB(prop);
  return prop;
}

} // namespace

// Builds one property record from the message, then applies it to the local player or to another
// player. The local branch also refreshes the lock flags, the scene lists and the potion settings.
void GameSence2Server::OnRecv_PlayerAppearNtf(const PlayerAppearNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene || msg->roleId == 0 || RoleKindOf(msg->roleId) != kRoleKindPlayer)
    return;
  CustomVarSet vars;
  // Unpacked before the record is built, since the variables feed both the record and the lock
  // flags further down.
  vars.UnserializePayload(msg->customVariables.bytes, size_t(msg->customVariables.bytesCarried()));
  const SRoleProp prop = AppearRecord(*msg, vars);
  const int buffs = msg->buffsCarried();
  // Stays empty unless the player is stalling; both branches below read it only under that same
  // condition.
  const std::string stallName =
      msg->stallState == kAppearStalling
          ? Seams::WindowManager().ProhibitWordFilter_MaskChatWords(std::string(AppearFieldText(msg->stallName)))
          : std::string();

  if (msg->roleId == scene->GetPlayerSelfID()) {
    // Set by OnRecv_EnterMapNtf, which also stores the map key used here. Clearing it makes a
    // later appear of the local player on the same map skip this step.
    if (m_MapEntered != 0) {
      // The first appear after a map entry asks for the packs around it.
      scene->OnEnterMapAppear(m_MapKey, prop.appearCellX, prop.appearCellY);
      m_MapEntered = 0;
    }
    ClientEnvCL& env = ClientEnvCL::Instance();
    // Only whether a password is present is kept, not its text.
    env.propertyLock = vars.GetStr("_lock_pwd").empty() ? 0 : 1;
    // The flag is the reverse of the variable: 0 gives 1, any other value gives 0.
    env.lockPasswordUnset = vars.GetInt("set_lock_pwd") == 0 ? 1 : 0;
    env.entering = 0;
    // Must come before OnPlayerAppear, which puts the local player into the scene afresh.
    scene->ClearLists();
    RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
    if (self) {
      scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self.get()), prop);
      self->ResetTargetsAndRequests();
      self->SetState(kStateIdle);
      self->SetRunSpeed(msg->runSpeed);
      // Read from the converted record, not from the message; any look other than 0 counts as
      // riding.
      self->OnRideHorseNtf(prop.mountLook != 0 ? 1 : 0);
      // The role's automatic potions come with its entry into the world.
      self->LoadProtectSettingData();
      if (msg->stallState == kAppearStalling) {
        self->SetStallState(1);
        self->EnterStallState();
        self->SetStallName(stallName.c_str());
        self->SetStallTitle(stallName);
      }
      // Buff 71 is never shown on the local player.
      for (int i = 0; i < buffs; ++i) {
        if (msg->buffs[i].buffId == kHiddenOwnBuff)
          continue;
        self->AddBuffState(AppearBuff(msg->buffs[i]));
        // Fired after the buff is added, once for each; a skipped buff fires nothing.
        FireLuaEventWithParams(LuaEvent::kBuffAdded, LuaEventValue::Int(int32_t(msg->buffs[i].buffId)));
      }
    }
    Seams::WindowManager().GUIFormManager_CloseRelifeDialog();
    RequestBodyImages(prop);
  } else {
    // The lookup may find nobody, and that null is passed on. The code goes on with the player
    // OnPlayerAppear returns, and skips the rest if there is none.
    if (CPlayer* player = scene->OnPlayerAppear(scene->GetPlayer(msg->roleId), prop)) {
      player->OnRideHorseNtf(prop.mountLook != 0 ? 1 : 0);
      player->SetRunSpeed(msg->runSpeed);
      // Other players get every carried buff, 71 included, and no buff event is fired for them.
      for (int i = 0; i < buffs; ++i)
        player->AddBuffState(AppearBuff(msg->buffs[i]));
      if (msg->stallState == kAppearStalling) {
        player->SetStallState(1);
        player->EnterStallState();
        player->SetStallTitle(stallName); // the name on the board over the stall
      }
    }
  }
  // Reached from both branches, after the state and buffs are set, and also when no player object
  // came out of them.
  FireLuaEventWithParams(LuaEvent::kPlayerAppeared, LuaEventValue::Id64(msg->roleId));
  RD_CATCH("GameSence2Server::OnRecv_PlayerAppearNtf")
}

void GameSence2Server::OnRecv_LevelUpNtf(const LevelUpNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  RDSmartPtr<RoleCL> role = scene->GetRoleByID(msg->roleId);
  if (!role)
    return;
  // The effect plays on any player who levels up; the message line and the script event are for
  // the local player only.
  if (role->GetRoleType() == kRoleTypePlayer) {
    SceneMagic::AddMagicToRole(CoreGlobal::Instance().GetCanvas(), kLevelUpMagic, role.get());
    if (msg->roleId == scene->GetPlayerSelfID()) {
      Seams::WindowManager().Tools_AddTempSystemInfo("恭喜您升级了", kLevelUpTextColour, 0);
      FireLuaEventWithParams(LuaEvent::kLevelUp, LuaEventValue::Int(int32_t(msg->newLevel)));
    }
  } else if (role->GetRoleType() == kRoleTypeMonster) {
    // Looked up again by id to get the monster type, which has the servant word that takes the new
    // level.
    if (RDSmartPtr<CMonster> monster = scene->GetMonster(msg->roleId))
      monster->SetServantWord(int32_t(msg->newLevel));
  }
  RD_CATCH("GameSence2Server::OnRecv_LevelUpNtf")
}
