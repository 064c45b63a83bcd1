// CClientGSImpl: the mall, the quests and their trace, the trading house,
// the NPC shop, and the answer of the server's input box.
#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

// Feeds the server's mall, quest, trading house and NPC shop messages to the windows and the quest
// store, and sends back what the player typed into the server's input box. Shop and mall messages
// need their window to be open and are dropped otherwise. Quest messages change the store first,
// then the trace display, and fire their Lua event last, so scripts find the new state. A new list
// of acceptable quests also refreshes the quest windows and then resumes an automatic move that
// was waiting for it.
WindowManagerSeam& ShopWindows() { return Seams::WindowManager(); }
StateSeam& QuestStore() { return Seams::State(); }

constexpr int kMallGoodsRefused = 250;
constexpr int kMallGoodsPerPage = 8;
constexpr int kMallHotGoodsShown = 3;
constexpr int kShopGoodsPerPage = 8;
// Slot i gets the id 110000 + i, so a page uses 110000 to 110007.
constexpr uint32_t kShopSlotIdBase = 110000;
constexpr int kBuyBackSlotLimit = 96;
constexpr int32_t kNpcQuestAcceptable = 2;
// These two are compared with the kind that QuestData_GetNextAutoMoveData fills in; a move of
// another kind is left alone.
constexpr int32_t kAutoMovePathLink = 0;
constexpr int32_t kAutoMoveDialogue = 1;
constexpr int32_t kDialogueFinish = 1;

// Rounds up, so a part-filled page counts: at 8 to a page, 16 goods make 2 pages, 17 make 3 and
// none make 0.
int PagesOf(int count, int perPage) { return (count + perPage - 1) / perPage; }

bool ItemTemplateExists(uint32_t templateId) {
  // The range test comes first, so an id above 65535 is refused before the cast to int and the
  // lookup.
  return templateId <= 0xFFFF && CDBManager::Instance()->FindItem(static_cast<int>(templateId)) != nullptr;
}

void RebuildQuestTrace() { Seams::RoleWindows().QuestTrace_Rebuild(); }

// The NPC that gives the quest shows it as acceptable.
void MarkQuestNpc(uint16_t questId) {
  const std::string key = CDBManager::Instance()->GetQuestAcceptNpc(questId);
  // An empty key means that no NPC is to be marked, so the table is not even fetched. The key is a
  // name; the scene wants the Id from the record found under it.
  DBTable* npcs = key.empty() ? nullptr : CDBManager::Instance()->GetNpcTable();
  if (!npcs)
    return;
  if (const auto* npc = static_cast<const NpcRecord*>(npcs->FindByKeyName(key)))
    GameSence::Instance()->SetNpcQuestState(npc->Id, kNpcQuestAcceptable);
}

// The pending automatic move of quest tracing after the acceptable quests
// changed.
void ResumeQuestAutoMove() {
  StateSeam& quests = QuestStore();
  int32_t kind = 0;
  uint16_t questId = 0;
  std::string link;
  if (!quests.QuestData_GetNextAutoMoveData(kind, questId, link))
    return;
  // This reads the acceptable list, so the caller must have refilled the list before it calls
  // here.
  if (!quests.QuestData_IsQuestAcceptable(questId)) {
    RDLogCL::Instance()->LogF("Quese Lost");
    // Cleared so that the next list does not try the lost quest's move again.
    quests.QuestData_ClearNextAutoMoveData();
    return;
  }
  if (kind == kAutoMovePathLink) {
    Seams::RoleWindows().HyperLinkHelper_RunPathLink(link);
  } else if (kind == kAutoMoveDialogue) {
    // Cleared before the dialogue opens, so the next acceptable list does not open it a second
    // time. The path link branch above clears nothing itself.
    quests.QuestData_ClearNextAutoMoveData();
    WindowManagerSeam& windows = ShopWindows();
    if (!windows.GUIFormManager_GetTaskOperationDlg())
      windows.GUIFormManager_ShowTaskOperationDlg();
    // Fetched again because the window may have been created just now; the quest is set only when
    // both it and the window exist.
    TaskOperationDlg* dialogue = windows.GUIFormManager_GetTaskOperationDlg();
    RoleWindowSeam& roles = Seams::RoleWindows();
    if (const QuestDefinition* quest = roles.QuestDefinitionTable_GetFinishDialogQuest(questId); quest && dialogue)
      roles.TaskOperationDlg_SetQuest(dialogue, quest, kDialogueFinish);
  }
}

} // namespace

bool CClientGSImpl::AnswerServerInputBox(uint32_t requestValue, const std::string& text) {
  if (text.empty()) {
    WindowManagerSeam& w = ShopWindows();
    if (MessageBoxCL* box = w.MessageBoxCL_MessageBoxCL("MessageBox", 0, 0))
      w.MessageBoxCL_SetMessageText(box, "输入字符不能为空");
    return false;
  }
  // Zeroed first, so the bytes of the request that are not set below go out as zeros.
  InputBoxReq answer{};
  answer.requestId = requestValue;
  CopyTextField(answer.enteredText, sizeof answer.enteredText, text);
  // The result is that of the send itself, so false can also mean that a non-empty text did not go
  // out.
  return CNetMgr::GetInstance()->SendPkg(&answer);
}

void CClientGSImpl::OnRecv_MallTabNtf(const MallTabNtf* m) {
  RD_TRY
  GameMall* window = ShopWindows().GUIFormManager_GetGameMall();
  // The refusal looks at the count the server announces, while the goods handed on below are
  // limited to those the message really carries.
  if (!window || m->goodsCount >= kMallGoodsRefused)
    return;
  const int count = m->goodsCarried();
  ShopWindows().GameMall_SetGoods(window, m->tab, m->goods, count, PagesOf(count, kMallGoodsPerPage));
  RD_CATCH("CClientGSImpl::OnRecv_MallTabNtf")
}

void CClientGSImpl::OnRecv_GsNtf163(const GsNtf163* m) {
  RD_TRY
  GameMall* window = ShopWindows().GUIFormManager_GetGameMall();
  // The second field names the item; the first is the goods' own.
  if (window && ItemTemplateExists(m->f1.f2))
    ShopWindows().GameMall_ShowDetailText(window, m->f1.text);
  RD_CATCH("CClientGSImpl::OnRecv_MallDetailNtf")
}

void CClientGSImpl::OnRecv_MallOpenNtf(const MallOpenNtf* m) {
  RD_TRY
  if (GameMall* window = ShopWindows().GUIFormManager_GetGameMall())
    ShopWindows().GameMall_SetHotGoods(window, m->goods, std::min(m->goodsCarried(), kMallHotGoodsShown));
  RD_CATCH("CClientGSImpl::OnRecv_MallHotGoodsNtf")
}

void CClientGSImpl::OnRecv_QuestAddNtf(const QuestAddNtf* m) {
  RD_TRY
  StateSeam& quests = QuestStore();
  quests.QuestData_AddQuestRecord(m);
  quests.QuestData_AddQuestTrace(m);
  // The store takes the record and its trace in either case; f18 decides only whether the trace
  // display is rebuilt now.
  if (m->f18 != 0)
    RebuildQuestTrace();
  FireLuaEventWithParams(LuaEvent::kQuestUpdated169, LuaEventValue::Word(m->questId));
  RD_CATCH("CClientGSImpl::OnRecv_QuestAcceptNtf")
}

void CClientGSImpl::OnRecv_QuestTraceNtf(const QuestTraceNtf* m) {
  RD_TRY
  QuestStore().QuestData_UpdataQuestTrace(m);
  RebuildQuestTrace();
  RD_CATCH("CClientGSImpl::OnRecv_QuestProgressNtf")
}

void CClientGSImpl::OnRecv_QuestReadyNtf(const QuestReadyNtf* m) {
  RD_TRY
  QuestStore().QuestData_AddReadyQuest(m->questId);
  RebuildQuestTrace();
  FireLuaEventWithParams(LuaEvent::kQuestUpdated174, LuaEventValue::Word(m->questId));
  RD_CATCH("CClientGSImpl::OnRecv_QuestStateNtf")
}

void CClientGSImpl::OnRecv_QuestRemoveNtf(const QuestRemoveNtf* m) {
  RD_TRY
  QuestStore().QuestData_RemoveQuestRecord(m->questId);
  QuestStore().QuestData_RemoveQuestTrace(m->questId);
  RebuildQuestTrace();
  FireLuaEventWithParams(LuaEvent::kQuestUpdated175, LuaEventValue::Word(m->questId));
  RD_CATCH("CClientGSImpl::OnRecv_QuestFinishNtf")
}

void CClientGSImpl::OnRecv_GsNtf177(const GsNtf177* m) {
  // Only the record is removed here; the stored trace entry is not touched, unlike in
  // OnRecv_QuestRemoveNtf.
  RD_TRY
  QuestStore().QuestData_RemoveQuestRecord(m->questId);
  RebuildQuestTrace();
  FireLuaEventWithParams(LuaEvent::kQuestUpdated177, LuaEventValue::Word(m->questId));
  RD_CATCH("CClientGSImpl::OnRecv_QuestRemoveNtf")
}

void CClientGSImpl::OnRecv_QuestAcceptableNtf(const QuestAcceptableNtf* m) {
  RD_TRY
  StateSeam& quests = QuestStore();
  // The message replaces the whole list, so one without quests leaves it empty.
  quests.QuestData_ClearAcceptableQuests();
  const int count = m->questIdsCarried();
  for (int i = 0; i < count; ++i) {
    quests.QuestData_AddAcceptableQuest(m->questIds[i]);
    MarkQuestNpc(m->questIds[i]);
  }
  // The windows are refreshed only after the loop, when the list is complete.
  if (NpcTalk* talk = ShopWindows().GUIFormManager_GetNpcTalk())
    Seams::RoleWindows().NpcTalk_RefreshQuestEntries(talk);
  if (QuestDlg* book = ShopWindows().GUIFormManager_GetQuestDlg())
    Seams::RoleWindows().QuestDlg_RefreshAcceptablePage(book);
  // Comes last because it checks the pending quest against the list just filled.
  ResumeQuestAutoMove();
  RD_CATCH("CClientGSImpl::OnRecv_QuestAcceptableNtf")
}

void CClientGSImpl::OnRecv_ConsignItemListNtf(const ConsignItemListNtf* m) {
  RD_TRY
  if (DealerWnd* window = ShopWindows().GUIFormManager_GetDealerWnd())
    ShopWindows().DealerWnd_ShowSellPage(window, m);
  RD_CATCH("CClientGSImpl::OnRecv_DealerSellListNtf")
}

void CClientGSImpl::OnRecv_ConsignOrderListNtf(const ConsignOrderListNtf* m) {
  RD_TRY
  if (DealerWnd* window = ShopWindows().GUIFormManager_GetDealerWnd())
    ShopWindows().DealerWnd_ShowBuyPage(window, m);
  RD_CATCH("CClientGSImpl::OnRecv_DealerBuyListNtf")
}

void CClientGSImpl::OnRecv_ConsignRecordNtf(const ConsignRecordNtf* m) {
  RD_TRY
  if (DealerWnd* window = ShopWindows().GUIFormManager_GetDealerWnd())
    ShopWindows().DealerWnd_SetMyOrders(window, m);
  RD_CATCH("CClientGSImpl::OnRecv_DealerMyOrdersNtf")
}

void CClientGSImpl::OnRecv_NpcShopNtf(const NpcShopNtf* m) {
  RD_TRY
  WindowManagerSeam& w = ShopWindows();
  NpcShop* window = w.GUIFormManager_GetNpcShop();
  // A page for another shop than the one the window shows is dropped.
  if (!window || w.NpcShop_GetShopId(window) != m->shopId)
    return;
  const int count = m->itemsCarried();
  // f2 is the total of the shop's goods, f3 the index of this page's first one. A total without
  // entries makes the client request a page of 8 and leave the window as it is.
  if (m->f2 != 0 && count == 0) {
    NpcShopPageReq again{};
    again.shopId = m->shopId;
    again.f2 = 0;
    again.f3 = kShopGoodsPerPage;
    CNetMgr::GetInstance()->SendPkg(&again);
    return;
  }
  // Pages count from 0: an f3 of 16 is page 2. A page that is no longer the one on display is
  // ignored.
  const int page = m->f3 / kShopGoodsPerPage;
  if (page != w.NpcShop_GetCurrentPage(window))
    return;
  // Emptied before filling, so a page of 5 entries leaves slots 5 to 7 blank instead of showing
  // the previous page's goods.
  w.NpcShop_ClearGoodsSlots(window);
  // The window has one page of slots: entries beyond it fill none.
  if (count > kShopGoodsPerPage)
    RDLogCL::Instance()->LogF("NpcShop page of %d entries: %d kept", count, kShopGoodsPerPage);
  const int filled = std::min(count, kShopGoodsPerPage);
  for (int i = 0; i < filled; ++i) {
    const ShopItem& entry = m->items[i];
    // An entry with an unknown template leaves its slot empty and the later ones keep their
    // places: entry 3 is still slot 3 with id 110003.
    if (ItemTemplateExists(entry.item.TemplateID))
      w.NpcShop_SetGoodsSlot(window, i, &entry.item, entry.price, kShopSlotIdBase + static_cast<uint32_t>(i));
  }
  // The page count comes from the shop's total, not from this page: 20 goods make 3 pages.
  w.NpcShop_SetGoods(window, m->items, filled, m->f2, m->f3, PagesOf(m->f2, kShopGoodsPerPage));
  Seams::ItemWindows().NpcShop_ShowPage(window, m->shopId);
  RD_CATCH("CClientGSImpl::OnRecv_NpcShopGoodsNtf")
}

void CClientGSImpl::OnRecv_NpcShopUpdateNtf(const NpcShopUpdateNtf* m) {
  RD_TRY
  WindowManagerSeam& w = ShopWindows();
  NpcShop* window = w.GUIFormManager_GetNpcShop();
  if (!window || m->f2 >= kBuyBackSlotLimit)
    return;
  // An update for another shop is dropped unless the window is in goods mode, in which case the
  // shop id does not matter.
  if (w.NpcShop_GetShopId(window) != m->f1 && !w.NpcShop_IsGoodsMode(window))
    return;
  w.NpcShop_SetBuyBackCount(window, m->f2, m->f3);
  // Uses the window's own shop id, since the message's f1 may differ from it after the test above.
  Seams::ItemWindows().NpcShop_ShowPage(window, w.NpcShop_GetShopId(window));
  RD_CATCH("CClientGSImpl::OnRecv_NpcShopStockNtf")
}
