#include "Game/GameToServer/GamePlayer2Server.h"

#include <cstring>
#include <vector>

#include "Core/Base/LittleEndian.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/ChatCSImpl.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

constexpr int kQuickBarSlots = 10;
constexpr int kShortcutKeys = 16;

StateSeam& PlayerStores() { return Seams::State(); }
WindowManagerSeam& PlayerWindows() { return Seams::WindowManager(); }

bool IsPlayerSelf(uint64_t roleId) { return roleId != 0 && roleId == PlayerWindows().Tools_GetPlayerSelfGUID(); }

void RefillTitlePage() {
  WindowManagerSeam& windows = PlayerWindows();
  if (RoleEquiment* equipment = windows.GUIFormManager_GetRoleEquiment())
    if (PlayerTitle* page = windows.RoleEquiment_GetPlayerTitle(equipment))
      windows.PlayerTitle_TitleDataUpdata(page);
}

} // namespace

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
  static_assert(sizeof notice.text == sizeof m->text);
  std::memcpy(notice.text, m->text, sizeof notice.text);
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
    if (slot.slotIndex < kQuickBarSlots)
      windows.ItemGUIDataStore_SetQuickBarSlot(slot.slotIndex, slot.kind, slot.skillOrTemplateId, slot.itemId);
  }
  if (GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface())
    if (SkillBar* bar = windows.GameMainInterface_GetSkillBar(hud))
      windows.SkillBar_Refresh(bar);
}

void GamePlayer2Server::OnRecv_ShortcutNtf(const ShortcutNtf* m) {
  static_assert(sizeof m->shortcutData == kShortcutKeys * 2);
  std::vector<uint16_t> keys(kShortcutKeys);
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
  if (!windows.GUIFormManager_GetProgressBar())
    windows.GUIFormManager_ShowProgressBar();
  if (ProgressBar* bar = windows.GUIFormManager_GetProgressBar()) {
    windows.ProgressBar_SetDuration(bar, m->f3);
    windows.ProgressBar_SetText(bar, m->text);
  }
}

void GamePlayer2Server::OnRecv_ProgressCancelNtf(const ProgressCancelNtf* m) {
  if (IsPlayerSelf(m->roleId))
    PlayerWindows().GUIFormManager_CloseProgressBar();
}
