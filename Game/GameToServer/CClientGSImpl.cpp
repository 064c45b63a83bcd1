/*
 * Turns decoded game-server messages into client state: handlers pass records on to the data
 * stores or to windows through the seams, and a few answer with a request through CNetMgr. Custom
 * variables take the longest path: both variable notices meet in ApplyCustomVars, which parses the
 * blob and lets the id choose between a stored item and a player in the scene. The VIP messages
 * act only while the VIP window is open.
 */
#include "Game/GameToServer/CClientGSImpl.h"

#include <cstring>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ResultCodeText.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

StateSeam& GsStores() { return Seams::State(); }
WindowManagerSeam& GsWindows() { return Seams::WindowManager(); }

constexpr char kHpCantRun[] = "HpCantRun";
constexpr uint8_t kVipValued = 2;
constexpr uint8_t kVipOn = 1;

// A box of the purchase's result with OK alone, closed with Escape too.
void ShowVipResult(const std::string& text) {
  WindowManagerSeam& w = GsWindows();
  if (MessageBoxCL* box = w.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0)) {
    w.MessageBoxCL_SetEscClose(box, true);
    w.MessageBoxCL_SetMessageText(box, text);
  }
}

constexpr uint64_t kItemIdKind = 4;
constexpr uint64_t kPlayerIdLimit = 0x10000000;

// Reads the item's stored variables, merges the incoming ones over them and writes the whole set
// back, so variables the notice does not name survive. An item without a readable blob in the
// store is left alone.
void ApplyItemVars(uint64_t itemId, const CustomVarSet& incoming) {
  StateSeam& stores = GsStores();
  std::vector<uint8_t> blob;
  if (!stores.GameItemData_GetItemCustomVars(itemId, blob))
    return;
  // A stored blob that does not read whole keeps what it read before the
  // fault: the server's new values are merged over those.
  CustomVarSet stored;
  stored.Unserialize(blob.data(), blob.size());
  stored.MergeFrom(incoming);
  // The same buffer now takes the merged set; if that cannot be written, the store keeps the old
  // blob and no update is flagged.
  if (!stored.Serialize(blob))
    return;
  stores.GameItemData_SetItemCustomVars(itemId, blob);
  stores.GameItemData_SetNeedUpdate();
}

// Only variables present in the set change anything, so a partial notice leaves the player's other
// values as they were. A player who is not in the scene is skipped.
void ApplyPlayerVars(uint64_t playerId, const CustomVarSet& vars) {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayer> player =
      playerId == scene->GetPlayerSelfID() ? scene->GetPlayerSelfAsPlayer() : scene->GetPlayer(playerId);
  if (!player)
    return;
  if (vars.HasStr("master_name")) {
    // Must be read before the setter overwrites the name: the event fires when a name arrives
    // where none was, not on a later change.
    const bool first = player->GetMasterName().empty();
    player->SetMasterName(vars.GetStr("master_name"));
    if (first)
      FireLuaEvent(LuaEvent::kMasterNameSet);
  }
  if (vars.HasStr("配偶姓名")) {
    const bool first = player->GetSpouseName().empty();
    player->SetSpouseName(vars.GetStr("配偶姓名"));
    if (first)
      FireLuaEvent(LuaEvent::kSpouseNameSet);
  }
  // The sense is inverted: a sent 0 gives lockPasswordUnset 1, any other number gives 0.
  if (vars.HasInt("set_lock_pwd"))
    ClientEnvCL::Instance().lockPasswordUnset = vars.GetInt("set_lock_pwd") == 0 ? 1 : 0;
  if (vars.HasInt("intimacy"))
    player->SetIntimacy(vars.GetInt("intimacy"));
  if (vars.HasInt("jyjjc_rongyao"))
    player->SetArenaHonor(vars.GetInt("jyjjc_rongyao"));
  // Told once, after both values are stored, even when both came in the same set.
  if (vars.HasInt("intimacy") || vars.HasInt("jyjjc_rongyao"))
    Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
}

void ApplyCustomVars(const CustomVarBlob& blob, uint64_t id) {
  // A blob that stops early still gives what it held before the fault.
  CustomVarSet vars;
  vars.UnserializePayload(blob.bytes, static_cast<size_t>(blob.bytesCarried()));
  if (vars.Empty())
    return;
  // The top four bits tell the kind: 0x4000000000000005 >> 60 is 4, an item. Otherwise only ids
  // from 1 to 0x0FFFFFFF count as players; the rest are dropped.
  if ((id >> 60) == kItemIdKind)
    ApplyItemVars(id, vars);
  else if (id != 0 && id < kPlayerIdLimit)
    ApplyPlayerVars(id, vars);
}

void OnVipBuyResult(int32_t result) {
  if (!GsWindows().GUIFormManager_GetVipWnd())
    return;
  // Success asks for the VIP data again before the box is shown; a failure shows the text of its
  // result code.
  if (result == 0) {
    CClientGS::VipReq again{};
    CNetMgr::GetInstance()->SendPkg(&again);
    ShowVipResult("购买成功！");
  } else {
    ShowVipResult(GetResultCodeText(result));
  }
}

} // namespace

void CClientGSImpl::OnRecv_EnterGSAck(const EnterGSAck* m) {
  // A refused entry leaves the role selection open and the flags unchanged.
  if (m->result != 0)
    return;
  GsWindows().GUIFormManager_CloseSelectRole();
  GsWindows().Tools_GameStatusClearAllTitleSnd();
  ClientEnvCL& env = ClientEnvCL::Instance();
  // From here GameMain takes its in-game branches when the main window is closed or resized.
  env.inGame = 1;
  env.entering = 1;
}

void CClientGSImpl::OnRecv_ItemLinkNtf(const ItemLinkNtf* m) { GsStores().GameItemData_AddItem(&m->item); }

namespace {
void ShowFixSellPrice(uint32_t price) {
  if (FixSellItemGUI* window = GsWindows().GUIFormManager_GetFixSellItemGUI())
    GsWindows().FixSellItemGUI_ShowPrice(window, static_cast<int32_t>(price));
}
} // namespace

void CClientGSImpl::OnRecv_GsNtf60(const GsNtf60* m) { ShowFixSellPrice(m->f1); }
void CClientGSImpl::OnRecv_GsNtf87(const GsNtf87* m) { ShowFixSellPrice(m->f2); }

void CClientGSImpl::OnRecv_GsNtf147(const GsNtf147* m) {
  // The family store gets an empty list too; the chat store hears only of a list with names.
  GsStores().CFamilyDataMgr_SetWarEnemies(m);
  if (m->namesCarried() != 0)
    GsStores().CChatDataMgr_OnFamilyWarList(m);
}

void CClientGSImpl::OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) { GsStores().CFamilyDataMgr_SetWarInfo(m); }
void CClientGSImpl::OnRecv_GsNtf205(const GsNtf205* m) { GsStores().CFamilyDataMgr_SetWarList(m); }
void CClientGSImpl::OnRecv_CampaignNtf(const CampaignNtf* m) { GsStores().CampaignDataMgr_SetCampaigns(m); }
void CClientGSImpl::OnRecv_CampaignInfoNtf(const CampaignInfoNtf* m) { GsStores().CampaignDataMgr_OnCampaignInfo(m); }

void CClientGSImpl::OnRecv_CampaignRemindNtf(const CampaignRemindNtf*) {
  // An open campaign window has its data cleared, then requested anew; without one, only a
  // reminder is queued.
  if (GsWindows().GUIFormManager_GetCampaign()) {
    GsStores().CampaignDataMgr_ClearData();
    GsStores().CampaignDataMgr_RequestCampaignData();
  } else {
    GsStores().RequestMsgList_Push("新活动提醒");
  }
}

void CClientGSImpl::OnRecv_GameVarNtf(const GameVarNtf* m) {
  const int count = m->numbersCarried();
  // The loop runs on after a match, so the last of several entries with this name wins.
  for (int i = 0; i < count; ++i)
    if (std::strcmp(m->numbers[i].name, kHpCantRun) == 0)
      ClientEnvCL::Instance().autoWalkMinLevel = static_cast<int>(static_cast<uint32_t>(m->numbers[i].value));
}

void CClientGSImpl::OnRecv_PlayerSelfVarNtf(const PlayerSelfVarNtf* m) {
  ApplyCustomVars(m->customVariables, GameSence::Instance()->GetPlayerSelfID());
}

void CClientGSImpl::OnRecv_RoleVarNtf(const RoleVarNtf* m) { ApplyCustomVars(m->customVariables, m->roleId); }

void CClientGSImpl::OnRecv_ShowMessageNtf(const ShowMessageNtf* m) {
  if (m->showFlag != 1)
    return;
  WindowManagerSeam& windows = GsWindows();
  GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
  // Without the main interface and its chat window the message is dropped, not kept for later.
  if (hud && windows.GameMainInterface_GetChatWindow(hud))
    windows.Tools_ShowMessage(static_cast<int32_t>(m->clientMessageNumber), nullptr);
}

void CClientGSImpl::OnRecv_AchieveUpdateNtf(const AchieveUpdateNtf* m) {
  GsStores().CAchieveDataMgr_OnAchieveUpdate(&m->achievement);
}
void CClientGSImpl::OnRecv_AchieveNtf(const AchieveNtf* m) { GsStores().CAchieveDataMgr_SetAchieveList(m); }

void CClientGSImpl::OnRecv_VipNtf(const VipNtf* m) {
  WindowManagerSeam& w = GsWindows();
  VipWnd* window = w.GUIFormManager_GetVipWnd();
  if (!window)
    return;
  CClientGS::VipItemListReq goods{};
  CNetMgr::GetInstance()->SendPkg(&goods);
  const int count = m->entriesCarried();
  for (int i = 0; i < count; ++i) {
    const VipEntry& e = m->entries[i];
    // Kinds 1 and 2 switch the entry on, but only 2 carries a value: f2 = 2 with f3 = 30 gives on
    // and 30, f2 = 1 gives on and -1, f2 = 0 gives off and -1.
    const bool on = e.f2 == kVipValued || e.f2 == kVipOn;
    const int32_t value = e.f2 == kVipValued ? static_cast<int32_t>(e.f3) : -1;
    w.VipWnd_SetEntry(window, e.f1, on, value, e.f4);
  }
  w.VipWnd_SetLevel(window, m->f1);
  w.VipWnd_SetValue(window, m->f2);
  // Refreshed last, once the entries, level and value are all set.
  w.VipWnd_Refresh(window);
}

void CClientGSImpl::OnRecv_GsNtf233(const GsNtf233* m) { OnVipBuyResult(static_cast<int32_t>(m->f2)); }
void CClientGSImpl::OnRecv_GsNtf235(const GsNtf235* m) { OnVipBuyResult(static_cast<int32_t>(m->f2)); }

void CClientGSImpl::OnRecv_VipActionAck(const VipActionAck* m) {
  // Only a failure opens a box here; a result of 0 passes silently.
  if (GsWindows().GUIFormManager_GetVipWnd() && m->f2 != 0)
    ShowVipResult(GetResultCodeText(static_cast<int32_t>(m->f2)));
}

void CClientGSImpl::OnRecv_GsNtf238(const GsNtf238*) {
  if (VipWnd* window = GsWindows().GUIFormManager_GetVipWnd())
    GsWindows().VipWnd_Reload(window);
}

void CClientGSImpl::OnRecv_VipItemListNtf(const VipItemListNtf* m) {
  WindowManagerSeam& w = GsWindows();
  VipWnd* window = w.GUIFormManager_GetVipWnd();
  if (!window)
    return;
  const int count = m->entriesCarried();
  for (int i = 0; i < count; ++i)
    w.VipWnd_SetTableEntry(window, m->entries[i].f1, m->entries[i].f2, m->entries[i].f3);
}

void CClientGSImpl::OnRecv_KeepAliveAck(const KeepAliveAck*) { CNetMgr::GetInstance()->OnReciveKeepAlive(); }
