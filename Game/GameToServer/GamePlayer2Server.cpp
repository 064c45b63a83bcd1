/*
 * Applies the server's messages about roles and the local player to the scene, the data stores and
 * the open windows. Messages about a role's attributes, buffs or family first resolve its id to a
 * scene object and end there if none is found. The others write to a store or a window through the
 * seams. Where both are involved, the store is written first and the window refreshed once
 * afterwards, so it draws from complete data.
 */
#include "Game/GameToServer/GamePlayer2Server.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Base/LittleEndian.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/ChatCSImpl.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int kQuickBarSlots = 10;
constexpr int kShortcutKeys = 16;
constexpr uint16_t kBagPageAttribute = 74;

StateSeam& PlayerStores() { return Seams::State(); }
WindowManagerSeam& PlayerWindows() { return Seams::WindowManager(); }

// Id 0 is refused first, so a message without a role cannot match a player id that is itself still
// 0.
bool IsPlayerSelf(uint64_t roleId) { return roleId != 0 && roleId == PlayerWindows().Tools_GetPlayerSelfGUID(); }

void RefillTitlePage() {
  WindowManagerSeam& windows = PlayerWindows();
  if (RoleEquiment* equipment = windows.GUIFormManager_GetRoleEquiment())
    if (PlayerTitle* page = windows.RoleEquiment_GetPlayerTitle(equipment))
      windows.PlayerTitle_TitleDataUpdata(page);
}

constexpr uint64_t kIdKindPlayer = 0;
constexpr uint64_t kIdKindMonster = 2;

// The role a message names, or null (see the header).
RDSmartPtr<RoleCL> MessageRole(uint64_t id) {
  GameSence* scene = GameSence::Instance();
  // The top four bits give the kind: 0x2000000000000005 shifted right by 60 is 2, a monster. The
  // scene is still asked with the whole id, kind bits included.
  const uint64_t kind = id >> 60;
  if (kind == kIdKindPlayer && id != 0) {
    // The local player has its own accessor, so its id is tested before the general player lookup.
    if (id == scene->GetPlayerSelfID())
      return scene->GetPlayerSelfAsRole();
    return RDSmartPtr<RoleCL>(scene->GetPlayer(id).get());
  }
  if (kind == kIdKindMonster)
    return RDSmartPtr<RoleCL>(scene->GetMonster(id).get());
  return {};
}

bool IsLocalPlayer(const RoleCL* role) { return GameSence::Instance()->IsPlayerSelf(role); }

// The 64-bit f4 is split over two words, low half first: 0x100000002 gives words[6] = 2 and
// words[7] = 1. Words 3 to 5 are not set here.
RoleBuffEntry BuffOf(const BuffEntry& b) {
  RoleBuffEntry e;
  e.words[0] = b.buffId;
  e.words[1] = b.f2;
  e.words[2] = b.f3;
  e.words[6] = static_cast<uint32_t>(b.f4);
  e.words[7] = static_cast<uint32_t>(b.f4 >> 32);
  return e;
}

// Shared by the add and update messages, so an update of a buff on the local player raises the
// event as well. The role is changed before the event fires.
void AddBuff(RoleCL& role, const BuffEntry& buff) {
  role.AddBuffState(BuffOf(buff));
  if (IsLocalPlayer(&role))
    FireLuaEventWithParams(LuaEvent::kBuffAdded, LuaEventValue::Int(buff.buffId));
}

} // namespace

void GamePlayer2Server::ConvertData2Client(RoleCL* role, SRoleProp& prop, const RoleAttrNtf* m) {
  prop.roleId = m->roleId;
  // Ids and values arrive as two parallel arrays; the shorter one sets the count, so an id without
  // a value, or a value without an id, is ignored.
  const int count = std::min(m->attributeIdsCarried(), m->attributeValuesCarried());
  for (int i = 0; i < count; ++i) {
    // The index comes from the message and must be checked before it is used on the table; a bad
    // one skips only its own pair.
    const uint16_t index = m->attributeIds[i];
    if (index >= SRoleProp::kAttributeCount)
      continue;
    const auto value = static_cast<int32_t>(m->attributeValues[i]);
    // Each value goes into the general table even when it is also kept elsewhere: index 76 sets
    // attributes[76] and then bagSizes[2].
    prop.attributes[index] = value;
    // Attributes 74 to 78 are the usable cells of the five bag pages.
    if (index >= kBagPageAttribute && index < kBagPageAttribute + 5)
      prop.bagSizes[index - kBagPageAttribute] = value;
    if (index == SRoleProp::kMoveIntervalAttribute && role)
      role->SetSavedMoveDuration(value);
    // Fired inside the loop, after this pair is stored: a script sees the new value of this
    // attribute, but later pairs of the same message are not in the table yet.
    FireLuaEventWithParams(LuaEvent::kPlayerPropertyChanged, LuaEventValue::Id64(m->roleId), LuaEventValue::Word(index),
                           LuaEventValue::Int(value));
  }
}

void GamePlayer2Server::OnRecv_RoleAttrNtf(const RoleAttrNtf* m) {
  RDSmartPtr<RoleCL> role = MessageRole(m->roleId);
  if (!role || !role->GetProperty())
    return;
  ConvertData2Client(role.get(), role->GetProperty()->GetProp(), m);
  // Observers are told once, after all pairs are stored, and only for the local player.
  if (IsLocalPlayer(role.get()))
    Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
}

void GamePlayer2Server::OnRecv_BuffAddAck(const BuffAddAck* m) {
  RDSmartPtr<RoleCL> role = MessageRole(m->roleId);
  if (!role)
    return;
  const int count = m->buffsCarried();
  for (int i = 0; i < count; ++i)
    AddBuff(*role, m->buffs[i]);
}

void GamePlayer2Server::OnRecv_BuffDestroyAck(const BuffDestroyAck* m) {
  RDSmartPtr<RoleCL> role = MessageRole(m->roleId);
  if (!role)
    return;
  // Only the buff id is filled in; the message supplies nothing else for ending a buff.
  RoleBuffEntry e;
  e.words[0] = m->buffId;
  role->EndBuffState(e);
}

void GamePlayer2Server::OnRecv_BuffUpdateNtf(const BuffUpdateNtf* m) {
  if (RDSmartPtr<RoleCL> role = MessageRole(m->roleId))
    AddBuff(*role, m->buff);
}

void GamePlayer2Server::OnRecv_PlayerFamilyChangeNtf(const PlayerFamilyChangeNtf* m) {
  // This test also guards the static_cast below: MessageRole can return a monster, which must not
  // be treated as a CPlayer.
  if ((m->playerId >> 60) != kIdKindPlayer)
    return;
  RDSmartPtr<RoleCL> role = MessageRole(m->playerId);
  auto* player = static_cast<CPlayer*>(role.get());
  if (!player)
    return;
  const std::string family = m->familyName;
  const std::string castle = m->f3;
  player->SetFamilyName(family);
  player->SetCastleName(castle);
  if (!IsLocalPlayer(player))
    return;
  // The castle event follows the castle name alone and comes before the family events; both names
  // are already set on the player by then.
  FireLuaEvent(castle.empty() ? LuaEvent::kCastleNone : LuaEvent::kCastleSet);
  StateSeam& stores = PlayerStores();
  if (!family.empty()) {
    FireLuaEvent(LuaEvent::kFamilyJoined);
    // Family id 0 means the store holds no family yet, so it is reset and the records are
    // requested. With an id present, a repeated notice or a change of castle asks for nothing
    // again.
    if (stores.CFamilyDataMgr_GetFamilyId() == 0) {
      stores.CFamilyDataMgr_ResetData(false);
      stores.CFamilyDataMgr_RequestFamilyInfo();
    }
  } else {
    // On leaving, the records and the title are cleared before the event, so its handlers no
    // longer find the old family.
    stores.CFamilyDataMgr_ResetData(false);
    player->SetFamilyTitle(std::string());
    FireLuaEvent(LuaEvent::kFamilyNone);
  }
}

void GamePlayer2Server::OnRecv_TeamMemberNtf(const TeamMemberNtf* m) {
  PlayerStores().CTeamDataMgr_UpdateMemberPos(m->playerId, m->x, m->y);
}

void GamePlayer2Server::OnRecv_TradeP2PRequestNtf(const TradeP2PRequestNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeRequest(m);
}
void GamePlayer2Server::OnRecv_TradeP2POpenNtf(const TradeP2POpenNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeOpen(m);
}
void GamePlayer2Server::OnRecv_TradeP2PArrangeNtf(const TradeP2PArrangeNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeItem(m);
}
void GamePlayer2Server::OnRecv_TradeP2PGoldNtf(const TradeP2PGoldNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeGold(m);
}
void GamePlayer2Server::OnRecv_TradeP2PLockNtf(const TradeP2PLockNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeLock(m);
}
void GamePlayer2Server::OnRecv_TradeP2PConfirmeNtf(const TradeP2PConfirmeNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeConfirm(m);
}
void GamePlayer2Server::OnRecv_TradeP2PCloseNtf(const TradeP2PCloseNtf* m) {
  PlayerStores().CTradeP2PDataMgr_OnTradeClose(m);
}

void GamePlayer2Server::OnRecv_TitleAddAck(const TitleAddAck* m) {
  WindowManagerSeam& windows = PlayerWindows();
  const int count = m->titlesCarried();
  for (int i = 0; i < count; ++i) {
    const uint16_t id = m->titles[i].titleId;
    // Testing inside the loop also covers repeats within one message: ids 5, 0, 5 add title 5
    // once.
    if (id != 0 && !windows.ItemGUIDataStore_HasTitle(id))
      windows.ItemGUIDataStore_AddTitleId(id);
  }
  RefillTitlePage();
}

void GamePlayer2Server::OnRecv_TitleRemoveAck(const TitleRemoveAck* m) {
  PlayerWindows().ItemGUIDataStore_RemoveTitle(m->titleId);
  RefillTitlePage();
}

void GamePlayer2Server::OnRecv_SysMsgNtf(const SysMsgNtf* m) {
  CClientCS::ChatNoticeNtf notice{};
  notice.kind = m->messageKind;
  notice.value = m->f2;
  // The copy below takes the size of the destination, so both text fields must be equally long; a
  // change to either record stops the build here.
  static_assert(sizeof notice.text == sizeof m->text);
  std::memcpy(notice.text, m->text, sizeof notice.text);
  // Calls the chat handler directly on a temporary object, which works because ChatCSImpl declares
  // no fields of its own. The notice lives only until this function returns.
  ChatCSImpl().OnRecv_ChatNoticeNtf(&notice);
}

void GamePlayer2Server::OnRecv_RelationChatNtf(const RelationChatNtf* m) {
  PlayerStores().CChatDataMgr_OnRelationChat(m->f1, m->texts.text1, m->texts.text2);
}

void GamePlayer2Server::OnRecv_QuickBarSetNtf(const QuickBarSetNtf* m) {
  WindowManagerSeam& windows = PlayerWindows();
  const int count = m->slotsCarried();
  for (int i = 0; i < count; ++i) {
    const QuickBarSlot& slot = m->slots[i];
    // Slots the message does not name keep their contents; an index of 10 or more is dropped while
    // the remaining entries still apply.
    if (slot.slotIndex < kQuickBarSlots)
      windows.ItemGUIDataStore_SetQuickBarSlot(slot.slotIndex, slot.kind, slot.skillOrTemplateId, slot.itemId);
  }
  if (GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface())
    if (SkillBar* bar = windows.GameMainInterface_GetSkillBar(hud))
      windows.SkillBar_Refresh(bar);
}

void GamePlayer2Server::OnRecv_ShortcutNtf(const ShortcutNtf* m) {
  // Sixteen keys of two bytes each need exactly 32 bytes; the loop below relies on this to stay
  // within the field.
  static_assert(sizeof m->shortcutData == kShortcutKeys * 2);
  std::vector<uint16_t> keys(kShortcutKeys);
  // Key i starts at byte 2 * i and is read low byte first: key 2 from bytes 4 and 5, where 0x34
  // 0x12 gives 0x1234.
  for (int i = 0; i < kShortcutKeys; ++i)
    keys[i] = LoadU16(m->shortcutData + 2 * i);
  WindowManagerSeam& windows = PlayerWindows();
  windows.ItemGUIDataStore_SetShortcutKeys(keys);
  if (RoleSkill* skills = windows.GUIFormManager_GetRoleSkill())
    windows.RoleSkill_UpdataSkillHotKey(skills);
}

void GamePlayer2Server::OnRecv_ProgressStartNtf(const ProgressStartNtf* m) {
  if (!IsPlayerSelf(m->roleId))
    return;
  WindowManagerSeam& windows = PlayerWindows();
  // A bar already open is reused and simply takes the new duration and text. After showing one,
  // the window is fetched again because it may still be absent.
  if (!windows.GUIFormManager_GetProgressBar())
    windows.GUIFormManager_ShowProgressBar();
  if (ProgressBar* bar = windows.GUIFormManager_GetProgressBar()) {
    windows.ProgressBar_SetDuration(bar, m->f3);
    windows.ProgressBar_SetText(bar, m->text);
  }
}

void GamePlayer2Server::OnRecv_ProgressCancelNtf(const ProgressCancelNtf* m) {
  // Without this check, another role's cancelled action would close the local player's bar.
  if (IsPlayerSelf(m->roleId))
    PlayerWindows().GUIFormManager_CloseProgressBar();
}
