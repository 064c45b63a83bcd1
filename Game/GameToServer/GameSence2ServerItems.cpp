// The handlers of items, NPC shops, player stalls and NPC dialogue.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

// Bounds the price list and the loop of the shop handler, so cell indexes there run from 0 to 95.
constexpr int kItemShopGoods = 96;
constexpr uint32_t kItemCountField = 1;
constexpr uint32_t kItemSaleColour = 0xFF85B152u;
// Caps the walk over a dialogue's option groups, whatever group count the message gives.
constexpr size_t kItemTalkGroups = 2;

// The length is bounded by N, so a field filled to its end without a NUL is read whole and not
// beyond. A field of 4 holding 'a', 'b', NUL, 'x' gives "ab".
template <size_t N>
std::string ItemFieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Another player of the scene (never the local player), or null.
RDSmartPtr<CPlayer> ItemOtherPlayer(GameSence* scene, uint64_t id) {
  // The callers handle the local player through GetPlayerSelf, in a branch of their own. A null
  // result here makes them skip the message for that id.
  if (id == 0 || id == scene->GetPlayerSelfID())
    return {};
  return scene->GetPlayer(id);
}

// Without the zero test, an id of 0 would match a scene whose own player id is still 0.
bool ItemIsSelf(GameSence* scene, uint64_t id) { return id != 0 && id == scene->GetPlayerSelfID(); }

// The stall-visit window goes when it shows the owner's stall.
void ItemCloseVisitedStall(uint64_t ownerId) {
  // The owner is compared first, so a stall of someone else that is being browsed stays open.
  WindowManagerSeam& windows = Seams::WindowManager();
  if (VisitStall* visit = windows.GUIFormManager_GetVisitStall())
    if (Seams::ItemWindows().VisitStall_GetOwnerId(visit) == ownerId)
      windows.GUIFormManager_CloseVisitStall();
}

// A dialogue's text as carried: its length field held to the text block.
std::string ItemTalkText(const char* text, int carried) { return std::string(text, size_t(std::max(carried, 0))); }

} // namespace

void GameSence2Server::OnRecv_ItemAddAck(const ItemAddAck* msg) {
  RD_TRY
  // The store zeroes the extra text beyond what the record carries.
  Seams::State().GameItemData_AddItem(&msg->item);
  RD_CATCH("GameSence2Server::OnRecv_ItemAddAck")
}

void GameSence2Server::OnRecv_ItemUpdateNtf(const ItemUpdateNtf* msg) {
  RD_TRY
  Seams::State().GameItemData_OnUpdataItem(&msg->item);
  RD_CATCH("GameSence2Server::OnRecv_ItemUpdateNtf")
}

void GameSence2Server::OnRecv_ItemDestroyAck(const ItemDestroyAck* msg) {
  RD_TRY
  Seams::State().GameItemData_OnReciveDelItem(msg->itemId);
  RD_CATCH("GameSence2Server::OnRecv_ItemDestroyAck")
}

void GameSence2Server::OnRecv_ItemAttrNtf(const ItemAttrNtf* msg) {
  RD_TRY
  Seams::State().GameItemData_ChangeItem(msg->itemId, msg->f2, msg->f3);
  RD_CATCH("GameSence2Server::OnRecv_ItemAttrNtf")
}

// The store is filled first, then the window is shown and given the prices, which travel beside
// the store in a list indexed by the same cells.
void GameSence2Server::OnRecv_TradeNpcShopNtf(const TradeNpcShopNtf* msg) {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  // Tested before anything is cleared: with no item table the goods of the previous shop stay in
  // the store.
  if (!db || !db->GetItemTable())
    return;
  StateSeam& stores = Seams::State();
  stores.ItemGUIDataStore_ClearNpcShop();
  // Sized for all the cells, so a cell that is skipped or lies past the last entry has price 0.
  std::vector<uint32_t> prices(kItemShopGoods, 0);
  // The shop has 96 goods cells: entries past them have no place.
  if (msg->goodsCarried() > kItemShopGoods)
    RDLogCL::Instance()->LogF("NpcShop of %d goods: %d kept", msg->goodsCarried(), kItemShopGoods);
  // 100 goods carried give 96 entries, 40 give 40.
  const int entries = std::min(msg->goodsCarried(), kItemShopGoods);
  for (int i = 0; i < entries; ++i) {
    const ShopEntry& entry = msg->goods[i];
    // An unknown template leaves its cell empty and does not move the later goods up. If entry 3
    // is unknown, price 3 stays 0 and entry 4 still lands in cell 4.
    if (!db->FindItem(entry.templateId))
      continue;
    stores.ItemGUIDataStore_SetShopGoods(i, entry.templateId, entry.slotValue, entry.f3);
    prices[size_t(i)] = entry.price;
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowNpcShop();
  if (NpcShop* shop = windows.GUIFormManager_GetNpcShop()) {
    // The count includes the skipped entries, because goods behind a gap keep their original
    // index.
    Seams::ItemWindows().NpcShop_SetGoodsList(shop, entries, prices);
    Seams::ItemWindows().NpcShop_ShowPage(shop, msg->shopId);
  }
  RD_CATCH("GameSence2Server::OnRecv_TradeNpcShopNtf")
}

// Two flags follow a stall of the local player through three handlers: stalling 1 and state 0
// while it is prepared, 0 and 1 once it is open, 0 and 0 after it closes. Other players carry only
// the stall state.
void GameSence2Server::OnRecv_TradeStallReadyNtf(const TradeStallReadyNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  if (ItemIsSelf(scene, msg->playerId)) {
    WindowManagerSeam& windows = Seams::WindowManager();
    windows.GUIFormManager_ShowPackage();
    // Fetched after the show call, and still tested, since the stall window opens from the package
    // window.
    if (Package* package = windows.GUIFormManager_GetPackage())
      Seams::ItemWindows().Package_OpenStallWindow(package);
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
      self->SetStalling(1);
      self->SetStallState(0);
    }
    return;
  }
  if (RDSmartPtr<CPlayer> player = ItemOtherPlayer(scene, msg->playerId)) {
    player->SetStallState(0);
    player->SetState(kStateIdle);
    // Only asks whether a local player exists; the pointer itself is not used.
    if (scene->GetPlayerSelf())
      ItemCloseVisitedStall(msg->playerId);
  }
  RD_CATCH("GameSence2Server::OnRecv_TradeStallReadyNtf")
}

void GameSence2Server::OnRecv_TradeStallNtf(const TradeStallNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  // Masked once, ahead of the branch, so the owner and the onlookers get the same filtered name.
  const std::string name = Seams::WindowManager().ProhibitWordFilter_MaskChatWords(ItemFieldText(msg->stallName));
  if (ItemIsSelf(scene, msg->playerId)) {
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
      self->SetStalling(0);
      self->SetStallState(1);
      self->EnterStallState();
      self->SetStallName(name.c_str());
      self->SetStallTitle(name);
    }
    // Runs even when the scene has no local player object, unlike the state changes above.
    Seams::WindowManager().GUIFormManager_ClosePackage();
    return;
  }
  if (RDSmartPtr<CPlayer> player = ItemOtherPlayer(scene, msg->playerId)) {
    player->SetStallState(1);
    player->EnterStallState();
    player->SetStallTitle(name);
  }
  RD_CATCH("GameSence2Server::OnRecv_TradeStallNtf")
}

void GameSence2Server::OnRecv_TradeStallQueryNtf(const TradeStallQueryNtf* msg) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  // An open window is reused: SetStall below points it at this message's owner, even if it was
  // showing another stall.
  if (!windows.GUIFormManager_GetVisitStall())
    windows.GUIFormManager_ShowVisitStall(msg->ownerId);
  // Asked for again because the show call may have just created the window.
  VisitStall* visit = windows.GUIFormManager_GetVisitStall();
  if (!visit)
    return;
  ItemWindowSeam& items = Seams::ItemWindows();
  items.VisitStall_SetStall(visit, windows.ProhibitWordFilter_MaskChatWords(ItemFieldText(msg->stallName)),
                            msg->ownerId);
  // The goods blocks hold 25 entries whatever the count says.
  items.VisitStall_SetGoods(visit, msg->itemsCarried(), msg);
  RD_CATCH("GameSence2Server::OnRecv_TradeStallQueryNtf")
}

// One message serves three kinds of receiver. The buyer lowers the count left in the visited
// stall, the seller logs the sale and takes the goods out of the stall, and anyone else ignores
// it. The buyer is tested first.
void GameSence2Server::OnRecv_TradeStallBuyNtf(const TradeStallBuyNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  StateSeam& stores = Seams::State();
  if (ItemIsSelf(scene, msg->buyerId)) {
    uint32_t count = 0;
    if (stores.GameItemData_GetItemCount(msg->itemId, count)) {
      // A purchase larger than the shown count leaves none, never a wrapped count.
      const uint32_t left = count > msg->countBought ? count - msg->countBought : 0;
      // With 10 shown and 3 bought this stores 7; with 2 shown and 5 bought it stores 0. The store
      // changes before the window refreshes, as the refresh call carries no count.
      stores.GameItemData_ChangeTempItem(msg->itemId, kItemCountField, left);
      if (VisitStall* visit = Seams::WindowManager().GUIFormManager_GetVisitStall())
        Seams::ItemWindows().VisitStall_RefreshGoods(visit);
    }
    return;
  }
  if (!ItemIsSelf(scene, msg->sellerId))
    return;
  RDSmartPtr<CPlayer> buyer = ItemOtherPlayer(scene, msg->buyerId);
  CDBManager* db = CDBManager::Instance();
  const ItemRecord* row = db ? db->FindItem(msg->templateId) : nullptr;
  if (!buyer || !row)
    return;
  const std::string itemName = ItemFieldText(row->Name);
  // The buyer's name is a player's: no markup of it reaches the line.
  const std::string buyerName = Tools::PlainMarkupName(buyer->GetRoleName());
  // The first pass writes nothing and only returns the length in bytes, without the closing NUL.
  // Both passes must use the same format and arguments, or the line is cut or padded.
  const int length =
      std::snprintf(nullptr, 0, "%s买走%d个%s", buyerName.c_str(), int(msg->countBought), itemName.c_str());
  // A failed format returns a negative length, which becomes an empty line here.
  std::string line(size_t(std::max(length, 0)), '\0');
  // The limit counts the NUL, which lands on the string's own terminator. A line of 20 bytes needs
  // a limit of 21; with 20 its last byte would be lost.
  std::snprintf(line.data(), line.size() + 1, "%s买走%d个%s", buyerName.c_str(), int(msg->countBought),
                itemName.c_str());
  stores.StallSaleLog_Add(line);
  Seams::WindowManager().Tools_AddTempSystemInfo(line, kItemSaleColour, 0);
  stores.ItemGUIDataStore_SellFromStall(msg->itemId, msg->countBought);
  RD_CATCH("GameSence2Server::OnRecv_TradeStallBuyNtf")
}

void GameSence2Server::OnRecv_TradeStallCloseNtf(const TradeStallCloseNtf* msg) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  if (!scene)
    return;
  if (ItemIsSelf(scene, msg->playerId)) {
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf()) {
      self->SetStallState(0);
      self->SetStalling(0);
      self->SetState(kStateIdle);
    }
    // The slots are emptied even when there is no local player object to reset.
    Seams::State().ItemGUIDataStore_ClearStallSlots();
    return;
  }
  if (RDSmartPtr<CPlayer> player = ItemOtherPlayer(scene, msg->playerId)) {
    player->SetStallState(0);
    player->SetState(kStateIdle);
    if (scene->GetPlayerSelf())
      ItemCloseVisitedStall(msg->playerId);
  }
  RD_CATCH("GameSence2Server::OnRecv_TradeStallCloseNtf")
}

// Shows the window, fills it, then tells the scripts. The later steps need more than the earlier
// ones, so a dialogue without a known NPC is still displayed but fires no event.
void GameSence2Server::OnRecv_NpcTalkAck(const NpcTalkAck* msg) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowNpcTalk();
  NpcTalk* talk = windows.GUIFormManager_GetNpcTalk();
  if (!talk)
    return;
  // The text as carried: a length beyond the 8192-byte block reads the block.
  const std::string text = ItemTalkText(msg->dialogueText, msg->dialogueTextCarried());
  std::vector<NpcTalkOption> options;
  const int groups = std::min(msg->optionGroupsCarried(), int(kItemTalkGroups));
  // The groups are flattened into one list in message order: 3 options in the first and 2 in the
  // second become indexes 0 to 4, and the border between them is not kept.
  for (int g = 0; g < groups; ++g) {
    const TalkOptionList& group = msg->optionGroups[g];
    for (int i = 0; i < group.optionsCarried(); ++i) {
      const TalkOption& option = group.options[i];
      options.push_back({ItemFieldText(option.text), option.value1, option.value2});
    }
  }
  // The 64-bit id is passed as its low half, then its high half: 0x0000000500000007 goes in as 7
  // and 5.
  Seams::RoleWindows().NpcTalk_SetTalkInfo(talk, msg->f1, msg->f2, uint32_t(msg->npcId), uint32_t(msg->npcId >> 32),
                                           text, options);
  if (msg->npcId == 0)
    return;
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CNpc> npc = scene ? scene->GetNpc(msg->npcId) : RDSmartPtr<CNpc>();
  CDBManager* db = CDBManager::Instance();
  DBTable* table = db ? db->GetNpcTable() : nullptr;
  // The row is looked up by the NPC's monster id, not by the scene id in the message, so the NPC
  // must be present in the scene.
  const NpcRecord* row = npc && table ? table->FindByKey<NpcRecord>(npc->GetMonsterID()) : nullptr;
  if (!row)
    return;
  // Fired last, so the window already holds the text and options when the event goes out. The
  // scripts get the same bounded text as the window.
  FireLuaEventWithParams(LuaEvent::kNpcTalkAnswered, LuaEventValue::Text(ItemFieldText(row->KeyName)),
                         LuaEventValue::Id64(msg->npcId), LuaEventValue::Text(text));
  RD_CATCH("GameSence2Server::OnRecv_NpcTalkAck")
}

// The form without an NPC: both id halves are 0, the option list is empty and no script event
// follows.
void GameSence2Server::OnRecv_NpcTalkAckEx(const NpcTalkAckEx* msg) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowNpcTalk();
  if (NpcTalk* talk = windows.GUIFormManager_GetNpcTalk())
    Seams::RoleWindows().NpcTalk_SetTalkInfo(talk, msg->f1, msg->f2, 0, 0,
                                             ItemTalkText(msg->dialogueText, msg->dialogueTextCarried()), {});
  RD_CATCH("GameSence2Server::OnRecv_NpcTalkAckEx")
}
