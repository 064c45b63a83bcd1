// The local player's stalls, riding, defence-buff notices, selection
// portrait, equipment request and the clearing of leaving the game world.
#include <cstdio>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr uint32_t kStallQueryGapMs = 1000;
constexpr int kMountSlot = 15;
constexpr uint32_t kBuffInfoColour = 0xFF85B152u;
constexpr uint32_t kRideImagesRiding[4] = {1903600021u, 1903600022u, 1903600023u, 1903600024u};
constexpr uint32_t kRideImagesOnFoot[4] = {1903600017u, 1903600018u, 1903600019u, 1903600020u};

// The add and the remove notices both sort by these numbers, so a kind put into one of the two
// lists gets its opening and its closing line together.
bool IsMagicDefenceBuff(uint32_t kind) { return kind == 33 || kind == 34 || kind == 35 || kind == 102; }
bool IsPhysicalDefenceBuff(uint32_t kind) { return kind == 36 || kind == 37 || kind == 38 || kind == 103; }

void DefenceBuffLine(const char* text) { Seams::WindowManager().Tools_AddTempSystemInfo(text, kBuffInfoColour, 0); }

// The value 1 asks to mount and 0 to dismount.
void SendRideRequest(uint8_t up) {
  CClientGS::RideReq request{};
  request.up = up;
  CNetMgr::GetInstance()->SendPkg(&request);
}

// Null while there is no main interface, so callers must test the result.
GameMainBar* RideButtonBar() {
  WindowManagerSeam& windows = Seams::WindowManager();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  return hud ? windows.GameMainInterface_GetGameMainBar(hud) : nullptr;
}

// Role types 0 and 2 are the ones that get a selection portrait.
bool IsPlayerOrMonster(RoleCL* role) { return role->GetRoleType() == 0 || role->GetRoleType() == 2; }

void ShowSelectionPortrait(uint64_t roleId) {
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowOtherRoleHeadInfo();
  windows.GUIFormManager_SetOtherRoleHeadInfo(roleId);
}

} // namespace

// A query that comes too soon is dropped, not kept for later. The gap is shared by all owners:
// asking for a second stall 400 ms after the first sends nothing.
void CPlayerSelfCL::OnQueryPlayerStall(uint64_t ownerId) {
  RD_TRY
  const uint32_t now = GetLogicClock();
  if (now - m_dwLastStallQuery <= kStallQueryGapMs)
    return;
  CClientGS::TradeStallQueryReq request{};
  request.ownerId = ownerId;
  CNetMgr::GetInstance()->SendPkg(&request);
  m_dwLastStallQuery = now;
  RD_CATCH("CPlayerSelfCL::OnQueryPlayerStall")
}

// The owner is compared first, so a stall closing elsewhere does not shut the window of the one
// being visited.
void CPlayerSelfCL::OnCloseStallNtf(uint64_t ownerId) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  if (VisitStall* visit = windows.GUIFormManager_GetVisitStall())
    if (windows.VisitStall_GetOwnerId(visit) == ownerId)
      windows.GUIFormManager_CloseVisitStall();
  RD_CATCH("CPlayerSelfCL::OnCloseStallNtf")
}

// A mounted player asks to dismount before the common stall step runs.
void CPlayerSelfCL::StallProc() {
  RD_TRY
  if (RoleOnHourse())
    RideHorse();
  CPlayer::StallProc();
  RD_CATCH("CPlayerSelfCL::StallProc")
}

// Toggles riding by request: the local ride state is read here but not changed. Dismounting needs
// no mount check, so that branch covers mounting alone.
void CPlayerSelfCL::RideHorse() {
  RD_TRY
  const bool riding = GetRideState() != 0;
  // The event carries the state being asked for, the opposite of the present one.
  FireLuaEventWithParams(LuaEvent::kMountChanged, LuaEventValue::Int(riding ? 0 : 1));
  // While the stall is open a rider may get down, but nobody may get up.
  if (GetState() == kStateStall) {
    if (riding)
      SendRideRequest(0);
    return;
  }
  if (!riding) {
    const ItemGUIDataCL& slot = ItemGUIDataStore::GetInstance()->GetEquipSlots()[kMountSlot];
    // An empty slot gives null without a look-up, and so does an instance the item store does not
    // know. Both lead to the same message.
    const ItemEntity* mount = slot.ItemGUID ? GameItemData::GetInstance()->GetItemInfoByID(slot.ItemGUID) : nullptr;
    WindowManagerSeam& windows = Seams::WindowManager();
    if (!mount) {
      windows.Tools_ShowTypeMessage(1, "你必须装备一匹坐骑，才能骑乘！");
      return;
    }
    // A mount with no durability left counts as dead and cannot be ridden.
    if (mount->Dur == 0) {
      if (MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0))
        windows.MessageBoxCL_SetMessageText(box, "您的坐骑已死亡，请使用·还魂丹·将其医活！");
      return;
    }
  }
  SendRideRequest(riding ? 0 : 1);
  RD_CATCH("CPlayerSelfCL::RideHorse")
}

// The common part handles the new state first, then the ride button changes its set of four
// pictures. Without a main bar the pictures are skipped.
void CPlayerSelfCL::OnRideHorseNtf(int32_t riding) {
  RD_TRY
  CPlayerSelf::OnRideHorseNtf(riding);
  if (GameMainBar* bar = RideButtonBar()) {
    const uint32_t* images = riding ? kRideImagesRiding : kRideImagesOnFoot;
    Seams::WindowManager().GameMainBar_SetRideHorseImages(bar, images[0], images[1], images[2], images[3]);
  }
  RD_CATCH("CPlayerSelfCL::OnRideHorseNtf")
}

// The first word of the entry is the buff kind. Kinds outside the two defence lists print no line
// and go straight to the common handling.
const BuffRecord* CPlayerSelfCL::OnAddMessageBuffState(const RoleBuffEntry& message) {
  RD_TRY
  const uint32_t kind = message.words[0];
  // The notice's duration, in seconds.
  const uint32_t seconds = message.words[2];
  char text[256];
  if (IsPhysicalDefenceBuff(kind)) {
    std::snprintf(text, sizeof text, "物理防御增加%d秒", int(seconds));
    DefenceBuffLine(text);
  } else if (IsMagicDefenceBuff(kind)) {
    std::snprintf(text, sizeof text, "魔法防御增加%d秒", int(seconds));
    DefenceBuffLine(text);
  }
  // The common part must take in the message before HasAvatarBuff is asked, or the transformation
  // that has just arrived would not count.
  const BuffRecord* row = CPlayerSelf::OnAddMessageBuffState(message);
  // A transformed player cannot stay mounted.
  if (HasAvatarBuff() && GetRideState() != 0)
    SendRideRequest(0);
  return row;
  RD_CATCH("CPlayerSelfCL::OnAddMessageBuffState")
}

// The line is printed before the common part removes the buff. Its text depends on the id alone,
// not on whether the buff was present.
const BuffRecord* CPlayerSelfCL::OnDestoryMessageBuffState(uint32_t buffId) {
  RD_TRY
  if (IsPhysicalDefenceBuff(buffId))
    DefenceBuffLine("物理防御恢复正常");
  else if (IsMagicDefenceBuff(buffId))
    DefenceBuffLine("魔法防御恢复正常");
  return CPlayerSelf::OnDestoryMessageBuffState(buffId);
  RD_CATCH("CPlayerSelfCL::OnDestoryMessageBuffState")
}

// The header is refreshed after the common update, so that it shows the new values.
void CPlayerSelfCL::UpdateAvatarBuffProperty() {
  RD_TRY
  CPlayerSelf::UpdateAvatarBuffProperty();
  Seams::WindowManager().PlayerHeaderInfo_UpdataRoleInfo();
  RD_CATCH("CPlayerSelfCL::UpdateAvatarBuffProperty")
}

// Pointing at nothing, at oneself or at another type of role leaves the present portrait as it is.
void CPlayerSelfCL::DOSelectRole() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<RoleCL> role = scene->GetMouseOverRole();
  if (!role || !IsPlayerOrMonster(role.get()) || scene->IsPlayerSelf(role.get()))
    return;
  ShowSelectionPortrait(role->GetID());
  RD_CATCH("CPlayerSelfCL::DOSelectRole")
}

// Shows the portrait of what the player is fighting. The attack target goes before the skill
// target, and that before the selected role.
void CPlayerSelfCL::DOSelectAttacRole() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  const RDSmartPtr<AttacAbleObject> held[] = {GetTarget(), GetSkillTarget(),
                                              RDSmartPtr<AttacAbleObject>(GetSelectedRole().get())};
  for (const RDSmartPtr<AttacAbleObject>& object : held) {
    // Empty places and the player himself are passed over, so a spell on oneself lets the selected
    // role through.
    if (!object || object.get() == static_cast<AttacAbleObject*>(this))
      continue;
    // Point targets are no roles: they count as neither kind.
    RoleCL* role = dynamic_cast<RoleCL*>(object.get());
    // The first object that is left decides. If it is a point, a dead role or an NPC, the call
    // ends without trying the later ones.
    if (!role || !IsPlayerOrMonster(role) || !role->IsAlive())
      return;
    // The role is looked up again by id, because a held pointer can outlive the role's stay in the
    // scene.
    if (RDSmartPtr<RoleCL> found = scene->GetRoleByID(role->GetID()))
      ShowSelectionPortrait(found->GetID());
    return;
  }
  RD_CATCH("CPlayerSelfCL::DOSelectAttacRole")
}

void CPlayerSelfCL::CancleSelectRole() {
  RD_TRY
  Seams::WindowManager().GUIFormManager_HideOtherRoleHeadInfo();
  RD_CATCH("CPlayerSelfCL::CancleSelectRole")
}

// The player is asked for by name, not by id.
void CPlayerSelfCL::ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) {
  RD_TRY
  if (!player)
    return;
  CClientGS::PlayerQueryReq request{};
  const std::string& name = player->GetRoleName();
  // One byte is kept back for the closing zero, so a name that is too long is cut instead of
  // running over the field.
  const size_t length = std::min(name.size(), sizeof request.playerName - 1);
  std::memcpy(request.playerName, name.data(), length);
  request.playerName[length] = '\0';
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("CPlayerSelfCL::ShowOtherRoleEquimentReq")
}

// Empties what belongs to the role that is leaving, so that the next one does not start with its
// quests, friends, mail or items. The event flags are saved before any of the clearing starts. A
// new store that holds data of one role needs its clearing here as well.
void CPlayerSelfCL::OnQuiteGame() {
  RD_TRY
  StateSeam& stores = Seams::State();
  // The role's event flags changed in this frame go with it.
  LuaHelp::SaveGameEventFlags();
  // 1. What the player learned and carries.
  GetSkillList()->clear();
  Buffs().clear();
  // 2. The scene.
  GameSence::Instance()->ClearAll();
  // 3 to 12. The game state stores.
  stores.QuestData_ClearAcceptableQuests();
  stores.QuestData_ClearData();
  stores.CTeamDataMgr_ClearTeam();
  stores.CFriendDataMgr_Clear();
  stores.CFamilyDataMgr_ResetData(true);
  stores.CMailDataMgr_Clear();
  stores.CRankDataMgr_Clear();
  stores.CChatDataMgr_Clear();
  stores.CAnnPlayDataMgr_Clear();
  stores.CAchieveDataMgr_Clear();
  stores.RequestMsgList_Clear();
  // 13, 14. The item store and the slot store.
  GameItemData::GetInstance()->ResetData();
  // The slots refer to items by instance id, so both stores are emptied together; otherwise cells
  // would name items that are no longer known.
  ItemGUIDataStore::GetInstance()->ClearData();
  // 15. The stall sale log.
  stores.StallSaleLog_Clear();
  RD_CATCH("CPlayerSelfCL::OnQuiteGame")
}
