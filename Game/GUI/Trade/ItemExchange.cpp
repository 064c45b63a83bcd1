/*
 * Runs the window of a trade between two players. Clicks only send requests; the display changes
 * when SetGold, SetLock, OnConfirm or OnArrange is called with the outcome. Both sides share one
 * record array in ItemGUIDataStore, the partner's cells first and the own cells from kSideCells
 * on. SetTarget must name the partner before partner data can be matched. Partner items, and own
 * items with a limited life, are registered as temporary items and must be removed again, at the
 * latest by the destructor.
 */
#include "Game/GUI/Trade/ItemExchange.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Stores/CTradeP2PDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int32_t kTradeWindowStyle = 256;
constexpr int32_t kTradeX = 20;
constexpr int32_t kTradeY = 100;

// The slot field carries the direction: 0 puts the item into the trade, 1 takes it back. OnArrange
// reads its notices the same way.
void SendArrange(uint8_t takeBack, uint64_t itemId) {
  CClientGS::TradeP2PArrangeReq request{};
  request.slot = takeBack;
  request.itemId = itemId;
  CNetMgr::GetInstance()->SendPkg(&request);
}

} // namespace

// The records belong to the store, not to this window, so they outlive it and the destructor has
// to empty them.
ItemGUIDataCL& ItemExchange::Record(int32_t i) { return ItemGUIDataStore::GetInstance()->GetExchangeData()[i]; }

ItemExchange::ItemExchange(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  SetPosM(kTradeX, kTradeY);
  SetStyleM(kTradeWindowStyle);

  // Returns the child so the caller can go on adjusting it; null when the layout has no such
  // child.
  const auto button = [this](const char* child, void (ItemExchange::*handler)(EventDataD)) {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child));
    if (wnd != nullptr)
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
    return wnd;
  };
  button("Cancel", &ItemExchange::OnClose);
  button("Close", &ItemExchange::OnClose);
  if (RDWndBaseCL* frame = TryFindChildM("ItemExchangeFrame"))
    frame->SetMsgEnableM(0);
  if (RDWnd2DBaseCL* exchange = button("exchange", &ItemExchange::OnExchange))
    exchange->SetEnableM(false);
  button("inputmoney", &ItemExchange::OnInputMoney);
  button("selflock", &ItemExchange::OnSelfLock);
  // Serves only as a light for the partner's lock, which SetLock switches; it is not for clicking.
  if (RDWndBaseCL* partnerLock = TryFindChildM("tarlock"))
    partnerLock->SetEnableM(false);

  ShowControlText(TryFindChildM("tarplayer"), kUnknownPartner);
  ShowControlText(TryFindChildM("playself"), kOwnSide);
  ShowControlText(TryFindChildM("selfmoney"), "0");
  ShowControlText(TryFindChildM("tarmoney"), "0");

  char childName[16];
  // Partner cells use records from 0 and get no click handlers, since the player cannot rearrange
  // the other side.
  for (int32_t i = 0; i < kSideCells; ++i) {
    std::snprintf(childName, sizeof childName, "ItemTar%d", i);
    Record(i).Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetItem(&Record(i));
    }
  }
  // Own cell i shows record kSideCells + i: with ten cells a side, cell 3 shows record 13. The
  // cell index stays relative to the side, which PutOrTakeItem expects.
  for (int32_t i = 0; i < kSideCells; ++i) {
    std::snprintf(childName, sizeof childName, "ItemSelf%d", i);
    Record(kSideCells + i).Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetItem(&Record(kSideCells + i));
      cell->AddLButtonUpCB(WndEventCB(this, &ItemExchange::OnSelfItemLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &ItemExchange::OnSelfItemRButtonUp));
    }
  }

  partnerId_ = 0;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Beside the trade: where the bag was remembered it may cover the gold
  // and lock buttons.
  WareHouse::OpenBagBeside(this);
  kind_ = kTrade;
  // Opened under the kTrade kind; the destructor closes it under the same kind.
  forms->OpenItemWindow(kTrade, "");
  SetShowEffect(true);
}

ItemExchange::~ItemExchange() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  // Own copies are removed through their id list, because most own items never had a temporary
  // entry to delete.
  ClearSelfTempItems();
  GameItemData* items = GameItemData::GetInstance();
  // Has to come before the records are cleared, as the partner's item ids are held only there.
  for (int32_t i = 0; i < kSideCells; ++i)
    if (Record(i).IsValid())
      items->DelTempItem(Record(i).ItemGUID);
  items->SetNeedUpdate();
  for (int32_t i = 0; i < 2 * kSideCells; ++i)
    Record(i).Clear();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseItemExchange(this);
  forms->CloseItemWindow(kTrade);
  RD_CATCH_IN_DESTRUCTOR("ItemExchange::~ItemExchange")
}

// ---- the manager's entry points ----

void ItemExchange::SetTarget(uint64_t partnerId, const std::string& name) {
  // Until this is called partnerId_ is 0, and gold, locks and items reported for a partner are
  // ignored.
  RD_TRY
  partnerId_ = partnerId;
  ShowControlText(TryFindChildM("tarplayer"), name);
  RD_CATCH("ItemExchange::SetTarget")
}

void ItemExchange::SetGold(uint64_t owner, uint64_t gold) {
  RD_TRY
  const char* field = nullptr;
  // A zero owner is refused first: it would otherwise match partnerId_ before a partner is set.
  if (owner != 0 && owner == Tools::GetPlayerSelfGUID())
    field = "selfmoney";
  else if (owner != 0 && owner == partnerId_)
    field = "tarmoney";
  if (field == nullptr)
    return; // a third player's offer is not this trade's
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, gold);
  ShowControlText(TryFindChildM(field), text);
  RD_CATCH("ItemExchange::SetGold")
}

bool ItemExchange::IsSelfLocked() const {
  // The lock state is not stored apart from the button's image, so the image is the state. A
  // layout without the button reads as unlocked.
  auto* lock = dynamic_cast<RDWnd2DButtonCL*>(const_cast<ItemExchange*>(this)->TryFindChildM("selflock"));
  return lock != nullptr && lock->GetImageID() == kLockedImage;
}

void ItemExchange::SetLock(uint64_t owner, bool locked) {
  RD_TRY
  if (owner != 0 && owner == Tools::GetPlayerSelfGUID()) {
    auto* lock = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("selflock"));
    // Changing the image also changes what IsSelfLocked and OnSelfLock see.
    const uint32_t image = locked ? kLockedImage : kUnlockedImage;
    if (lock != nullptr && lock->GetImageID() != image)
      lock->SetImageID(image);
  } else if (owner != 0 && owner == partnerId_) {
    // The partner's lock appears as a highlight, not as another image.
    if (auto* light = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("tarlock")))
      light->SetHighlighted(locked);
  }
  RD_CATCH("ItemExchange::SetLock")
}

void ItemExchange::SetExchangeEnable(bool on) {
  RD_TRY
  if (RDWndBaseCL* exchange = TryFindChildM("exchange"))
    exchange->SetEnableM(on);
  RD_CATCH("ItemExchange::SetExchangeEnable")
}

void ItemExchange::OnConfirm(uint64_t owner) {
  RD_TRY
  // The partner's confirmation leaves the own button as it is.
  if (owner != 0 && owner == Tools::GetPlayerSelfGUID())
    SetExchangeEnable(false);
  RD_CATCH("ItemExchange::OnConfirm")
}

void ItemExchange::OnArrange(const CClientGS::TradeP2PArrangeNtf& notice) {
  RD_TRY
  const uint64_t self = Tools::GetPlayerSelfGUID();
  // First record of the side the notice concerns; it stays -1 for a third player.
  int32_t first = -1;
  if (notice.playerId != 0 && notice.playerId == partnerId_)
    first = 0;
  else if (notice.playerId != 0 && notice.playerId == self)
    first = kSideCells;
  if (first < 0)
    return;
  const bool partner = first == 0;
  GameItemData* items = GameItemData::GetInstance();

  // A nonzero slot means the item leaves the trade.
  if (notice.slot != 0) {
    for (int32_t i = first; i < first + kSideCells; ++i) {
      ItemGUIDataCL& record = Record(i);
      // Empty records have id 0, so a notice with id 0 must not be allowed to match one.
      if (record.ItemGUID != notice.itemId || notice.itemId == 0)
        continue;
      if (partner)
        items->DelTempItem(notice.itemId);
      else
        DelSelfTempItem(notice.itemId);
      record.Clear();
      items->SetNeedUpdate();
      return;
    }
    return;
  }

  // A side shows ten items at most: an eleventh is neither shown nor kept.
  int32_t free = -1;
  // The search stops at the first gap, so a place freed by a taken-back item is used again. With
  // own records 10 and 11 full, free becomes 12.
  for (int32_t i = first; i < first + kSideCells && free < 0; ++i)
    if (!Record(i).IsValid())
      free = i;
  if (free < 0)
    return;

  ItemEntity shown{};
  if (partner) {
    // The partner's item travels with the notice: exactly one.
    if (notice.itemCount != 1 || notice.itemCarried() != 1 || notice.item[0].ItemGUID != notice.itemId)
      return;
    shown = notice.item[0];
  } else {
    // The notice is not used for the own item's data; the player's own copy supplies it.
    const ItemEntity* own = items->GetItemInfoByID(notice.itemId);
    if (own == nullptr)
      return; // nothing to show it from
    shown = *own;
  }
  // Checked before a temporary item is added, so an item unknown to the table leaves nothing
  // behind to remove.
  const ItemRecord* row = CDBManager::Instance()->FindItem(shown.TemplateID);
  if (row == nullptr)
    return;
  if (partner) {
    // Marks the entity as the partner's; the record receives the same word in UserFlag further
    // down.
    shown.ExtraWord = kPartnerItemFlag;
    items->AddTempItem(shown);
  } else if (uint32_t start = 0; items->GetItemTime(shown.ItemGUID, start)) {
    // What is left of a timed item's life, as the partner will see it.
    ItemEntity copy = shown;
    // Ticks are milliseconds and LifeTime is in seconds: 600000 ticks since start are 600 seconds,
    // which leaves 3000 of 3600.
    const uint32_t elapsed = (Os::GetTickCount() - start) / 1000;
    // An item whose time has run out gets 0 instead of a subtraction below it. Only the copy is
    // changed.
    copy.LifeTime = copy.LifeTime > elapsed ? copy.LifeTime - elapsed : 0;
    AddSelfTempItem(copy);
  }
  ICanvas* canvas = RDGetUICanvas();
  const uint32_t icon = uint32_t(row->Icon);
  ItemGUIDataCL& record = Record(free);
  record.Kind = 1;
  record.Open = 1;
  // Without a usable image the placeholder icon is shown; UpDatedataM hands the records to the
  // icon update on later frames.
  record.IconID = canvas != nullptr && icon != 0 && canvas->IsImageAvailable(icon) ? icon : ItemGUIDataCL::kMissingIcon;
  record.Count = shown.Count;
  record.ItemGUID = shown.ItemGUID;
  record.UserFlag = shown.ExtraWord;
  record.ObjID = shown.TemplateID;
  if (!partner)
    if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
      mouse->PlaceMouseItem(nullptr);
  items->SetNeedUpdate();
  RD_CATCH("ItemExchange::OnArrange")
}

// ---- temporary copies of own items ----

void ItemExchange::AddSelfTempItem(const ItemEntity& copy) {
  GameItemData::GetInstance()->AddTempItem(copy);
  // The id is listed once however often the item is added, so it is also deleted once.
  if (std::find(selfTempItems_.begin(), selfTempItems_.end(), copy.ItemGUID) == selfTempItems_.end())
    selfTempItems_.push_back(copy.ItemGUID);
}

void ItemExchange::DelSelfTempItem(uint64_t itemId) {
  const auto held = std::find(selfTempItems_.begin(), selfTempItems_.end(), itemId);
  // An id that is not in the list was not registered by this window, so its temporary item is left
  // alone.
  if (held == selfTempItems_.end())
    return;
  GameItemData::GetInstance()->DelTempItem(itemId);
  selfTempItems_.erase(held);
}

void ItemExchange::ClearSelfTempItems() {
  for (const uint64_t id : selfTempItems_)
    GameItemData::GetInstance()->DelTempItem(id);
  selfTempItems_.clear();
}

// ---- the frame ----

int32_t ItemExchange::PartnerProblem() const {
  // The tests run from gone to dead to too far, and the first that fails supplies the message
  // number; 0 means the trade can go on.
  if (!Tools::IsRoleInSence(partnerId_))
    return kGonePrompt;
  if (!Tools::IsTarAndSelfAlive(partnerId_))
    return kDeadPrompt;
  const int32_t distance = Tools::GetPlayerGridDisToSelf(partnerId_);
  // A distance of -1 is an answer without a distance and is treated as too far, although it is
  // below the range.
  if (distance == -1 || distance > kTradeRange)
    return kFarPrompt;
  return 0;
}

void ItemExchange::UpDatedataM() {
  RD_TRY
  Tools::UpdateItemGUIDataIconArray(&Record(kSideCells), kSideCells);
  Tools::UpdateItemGUIDataIconArray(&Record(0), kSideCells);
  // The test for closing keeps the message and the request from being repeated on later frames.
  if (IsAliveM() && !IsClosingM())
    if (const int32_t problem = PartnerProblem()) {
      Tools::ShowMessage(problem, nullptr);
      // The other side is told through the server, while the window closes at once without waiting
      // for a reply.
      CClientGS::TradeP2PCloseReq request{};
      CNetMgr::GetInstance()->SendPkg(&request);
      GUIFormManager::GetInstance()->CloseItemExchange();
    }
  RD_CATCH("ItemExchange::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

bool ItemExchange::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kTrade);
  RDWnd2DBaseCL::OnActiveM(active);
  return false;
  RD_CATCH("ItemExchange::OnActiveM")
}

int32_t ItemExchange::GetEmptySlot() {
  // The result counts from the own side's first cell, so it is 0 for record kSideCells; -1 means
  // the side is full.
  for (int32_t i = 0; i < kSideCells; ++i)
    if (Record(kSideCells + i).Open != 0 && !Record(kSideCells + i).IsValid())
      return i;
  return -1;
}

// ---- buttons and cells ----

void ItemExchange::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CTradeP2PDataMgr::GetInstance()->CancelTrade();
  RD_CATCH("ItemExchange::OnClose")
}

void ItemExchange::OnExchange(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The request carries no data of its own; the button is disabled later, when OnConfirm reports
  // the own confirmation.
  CClientGS::TradeP2PConfirmeReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("ItemExchange::OnExchange")
}

void ItemExchange::OnInputMoney(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Only asks for the amount. The gold field stays as it is until SetGold is called.
  auto* box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), InputBoxCL::kTradeGold, 1);
  if (RDWnd2DEditCL* edit = box->GetTextEdit())
    edit->SetBNumber(1);
  box->SetMaxTextLength(Tools::GetInputMoneyMaxCharNum());
  box->SetTextM(kGoldPrompt);
  RD_CATCH("ItemExchange::OnInputMoney")
}

void ItemExchange::OnSelfLock(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* lock = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("selflock"));
  CClientGS::TradeP2PLockReq request{};
  // Asks for the opposite of what the image shows: 1 to lock while unlocked, otherwise 0. The
  // image itself waits for SetLock.
  request.lockState = lock != nullptr && lock->GetImageID() == kUnlockedImage ? 1 : 0;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("ItemExchange::OnSelfLock")
}

void ItemExchange::OnSelfItemLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && event.sender != nullptr)
    PutOrTakeItem(int32_t(event.sender->GetParam()), true);
  RD_CATCH("ItemExchange::OnSelfItemLButtonUp")
}

void ItemExchange::OnSelfItemRButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && event.sender != nullptr)
    PutOrTakeItem(int32_t(event.sender->GetParam()), false);
  RD_CATCH("ItemExchange::OnSelfItemRButtonUp")
}

void ItemExchange::PutOrTakeItem(int32_t index, bool allowPut) {
  RD_TRY
  const bool locked = IsSelfLocked();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  ItemGUIDataCL* carried = mouse != nullptr ? &mouse->GetMouseItemData() : nullptr;
  // Only a valid carried item of kind 1 can be put in; with anything else on the mouse the click
  // counts as taking back.
  if (allowPut && carried != nullptr && carried->IsValid() && carried->Kind == 1) {
    if (CDBManager::Instance()->FindItem(carried->ObjID) == nullptr || index < 0 || index >= kSideCells)
      return;
    // A locked side accepts no changes, so the player gets a message and no request is sent.
    if (locked)
      Tools::ShowMessage(kLockedPrompt, nullptr);
    else
      SendArrange(0, carried->ItemGUID);
    // Ends the click here, so a carried item that was refused does not take the cell's item back
    // instead.
    return;
  }
  // The index is checked before it is used to reach a record; an empty cell has nothing to take
  // back.
  if (index < 0 || index >= kSideCells || Record(kSideCells + index).ItemGUID == 0)
    return;
  if (locked)
    Tools::ShowMessage(kLockedPrompt, nullptr);
  else
    SendArrange(1, Record(kSideCells + index).ItemGUID);
  RD_CATCH("ItemExchange::PutOrTakeItem")
}
