/*
 * Runs the seller's side of a player stall over two lists shared through the slot store: cell
 * records, which the item controls are bound to, and goods records, which hold the prices and are
 * what StartStall sends. A put fills the cell first, and the goods record follows when the price
 * dialog confirms, so for a while a cell can be occupied without a price. Goods are matched to
 * cells by item id, not by position. Both lists outlive the window, so the constructor reuses them
 * for an open stall and rebuilds them for one in set-up.
 */
#include "Game/GUI/Stall/GameStall.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Stall/StallLog.h"
#include "Game/GUI/Stall/StallPrice.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/Tick.h"

namespace {

constexpr int32_t kStallWindowStyle = 256;

// Empty when there is no scene yet, so callers test the pointer before using it.
RDSmartPtr<CPlayerSelf> StallOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

// A nonzero stall state means the stall is open; the click handlers then refuse to take goods out.
bool StallIsOpen() {
  RDSmartPtr<CPlayerSelf> self = StallOwner();
  return self && self->GetStallState() != 0;
}

// Tests the stalling flag alone, which is separate from the stall state read by StallIsOpen.
bool StallInSetUp() {
  RDSmartPtr<CPlayerSelf> self = StallOwner();
  return self && self->IsStalling() != 0;
}

// A reference to the store's own list: edits made through it stay after this window is gone.
std::vector<StallGoodsRecord>& StallGoods() { return ItemGUIDataStore::GetInstance()->GetStallGoodsList(); }

// Erases the goods record of the item; true when there was one.
bool EraseStallGoods(uint64_t itemId) {
  std::vector<StallGoodsRecord>& goods = StallGoods();
  // Stops at the first match, so one call removes one record; CheckItems repeats the call until
  // none is left.
  const auto at =
      std::find_if(goods.begin(), goods.end(), [itemId](const StallGoodsRecord& g) { return g.itemId == itemId; });
  if (at == goods.end())
    return false;
  goods.erase(at);
  return true;
}

// The result points into the goods vector and holds only until a record is added or erased. Null
// means the item has no confirmed price.
const StallGoodsRecord* FindStallGoods(uint64_t itemId) {
  for (const StallGoodsRecord& g : StallGoods())
    if (g.itemId == itemId)
      return &g;
  return nullptr;
}

// Only 107 opens; any other id sends the close request, for which callers pass 112.
void SendStallRequest(uint16_t id) {
  if (id == 107) {
    CClientGS::TradeStallOpenReq request{};
    CNetMgr::GetInstance()->SendPkg(&request);
  } else {
    CClientGS::TradeStallCloseReq request{};
    CNetMgr::GetInstance()->SendPkg(&request);
  }
}

// "金币 %llu" or "元宝 %llu".
std::string StallPriceText(uint64_t price, uint32_t currency) {
  // The longest text fits: a 64-bit price has at most 20 digits, and the two-character currency
  // name takes 6 bytes in UTF-8, so with the space and the terminator 28 bytes are used.
  char text[40];
  std::snprintf(text, sizeof text, "%s %" PRIu64, currency == 1 ? "元宝" : "金币", price);
  return text;
}

} // namespace

// The index is used as it is, so callers keep it between 0 and kCells - 1.
ItemGUIDataCL& GameStall::Record(int32_t i) { return ItemGUIDataStore::GetInstance()->GetStallSlots()[i]; }

GameStall::GameStall(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kStallWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);

  // A button the layout lacks is skipped, so its action is then just not on offer.
  const auto button = [this](const char* child, void (GameStall::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &GameStall::OnClose);
  button("CutDown", &GameStall::OnCutDown);
  button("EndStall", &GameStall::OnEndStall);
  button("Log", &GameStall::OnStallLog);
  button("StartStall", &GameStall::OnStartStall);

  RDSmartPtr<CPlayerSelf> self = StallOwner();
  // A name set earlier is offered again; otherwise the role name gets the suffix, so a role "Ann"
  // starts with "Ann 的摊位".
  if (auto* stallName = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("StallName"))) {
    stallName->SetMaxCharNum(kNameBytes);
    if (self)
      stallName->SetTextM(!self->GetStallName().empty() ? self->GetStallName() : self->GetRoleName() + kNameSuffix);
  }
  // The price is only displayed here; it is typed in the StallPrice dialog.
  if (RDWndBaseCL* price = TryFindChildM("ItemPrice"))
    price->SetEnableM(false);

  GameItemData* items = GameItemData::GetInstance();
  // Ties control "Item<i>" to the store's record i. Use by right click and double click is
  // switched off because a right click here means taking the item out.
  const auto bindCell = [this](int32_t i) {
    char childName[16];
    std::snprintf(childName, sizeof childName, "Item%d", i);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetDblClkUse(0);
      cell->SetItem(&Record(i));
      cell->AddLButtonUpCB(WndEventCB(this, &GameStall::OnItemLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &GameStall::OnItemRButtonUp));
    }
  };
  // An open stall keeps its records and goods list as they stand. An item that can no longer be
  // found gets Count 0, which CheckItems treats as gone.
  if (self && self->GetStallState() != 0) {
    for (int32_t i = 0; i < kCells; ++i) {
      Record(i).Open = 1;
      if (Record(i).ItemGUID != 0 && items->GetItemInfoByID(Record(i).ItemGUID) == nullptr)
        Record(i).Count = 0;
      bindCell(i);
    }
  } else {
    // Set-up: the goods whose item the player still holds, packed from cell
    // 0 in goods-list order.
    const uint64_t me = self ? self->GetID() : 0;
    // The survivors are copied out first because the goods list is emptied and refilled below.
    // With goods A, B, C and B no longer held, kept is A, C; they land in cells 0 and 1, at sites
    // 300100 and 300101.
    std::vector<StallGoodsRecord> kept;
    for (const StallGoodsRecord& g : StallGoods()) {
      const ItemEntity* item = items->GetItemInfoByIDNoTemp(g.itemId);
      if (item != nullptr && item->OwnerID == me)
        kept.push_back(g);
    }
    StallGoods().clear();
    size_t next = 0;
    for (int32_t i = 0; i < kCells; ++i) {
      ItemGUIDataCL& record = Record(i);
      record.Clear();
      record.Open = 1;
      bindCell(i);
      // next carries on from cell to cell, and the break leaves one item per cell. Entries whose
      // item is not found are passed over without using up a cell.
      for (; next < kept.size(); ++next) {
        const ItemEntity* item = items->GetItemInfoByIDNoTemp(kept[next].itemId);
        if (item == nullptr)
          continue;
        record.Pos = kFirstSite + i;
        // In a stall record UserGUID carries the price and UserFlag2 the currency, the same way
        // OnPriceConfirm fills them.
        record.UserGUID = kept[next].price;
        record.UserFlag2 = kept[next].currency;
        record.ItemGUID = item->ItemGUID;
        record.ObjID = item->TemplateID;
        record.Count = item->Count;
        record.Kind = 1;
        record.IconID = ItemGUIDataCL::kMissingIcon; // until its picture is there
        // A record returns to the goods list only once it has a cell, so whatever does not fit in
        // the 25 cells is dropped from the list too.
        StallGoods().push_back(kept[next]);
        ++next;
        break;
      }
    }
  }
  // The address of record 0 stands for the whole run of kCells records, so the store must keep
  // them next to each other.
  Tools::UpdateItemGUIDataIconArray(&Record(0), kCells);
  kind_ = kStall;
  GUIFormManager::GetInstance()->OpenItemWindow(kStall, "");
  SetShowEffect(true);
}

GameStall::~GameStall() {
  // An exception leaving a destructor would end the program, so everything here runs inside the
  // catch block.
  RD_TRY
  WindowPattern::PlayCloseSound();
  // Covers a window that goes away while still stalling. OnEndStall clears the flag before it
  // closes, so the close request is not sent twice on that path.
  if (RDSmartPtr<CPlayerSelf> self = StallOwner(); self && self->IsStalling() != 0) {
    SendStallRequest(112);
    GameItemData* items = GameItemData::GetInstance();
    // Removes the temporary copies StartStall may have added for these goods.
    for (const StallGoodsRecord& g : StallGoods())
      items->DelTempItem(g.itemId);
  }
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseGameStall(this);
  forms->CloseItemWindow(kStall);
  RD_CATCH_IN_DESTRUCTOR("GameStall::~GameStall")
}

void GameStall::UpDatedataM() {
  RD_TRY
  if (StallOwner()) {
    // open_ is a cached copy refreshed on each update; while there is no player it keeps its last
    // value.
    open_ = StallIsOpen();
    if (auto* start = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("StartStall"))) {
      const uint32_t image = open_ ? kOpenImage : kStartImage;
      // The image is set only when it differs, so an unchanged state does not reset it on every
      // update.
      if (start->GetImageID() != image)
        start->SetImageID(image);
    }
  }
  Tools::UpdateItemGUIDataIconArray(&Record(0), kCells);
  RD_CATCH("GameStall::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

bool GameStall::OnActiveM(bool active) {
  // Activation is passed on to the item-window entry, deactivation is not.
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kStall);
  RDWnd2DBaseCL::OnActiveM(active);
  return false;
  RD_CATCH("GameStall::OnActiveM")
}

// The lowest free cell wins; -1 means that no cell is both open and empty.
int32_t GameStall::GetEmptySlot() {
  for (int32_t i = 0; i < kCells; ++i)
    if (Record(i).Open != 0 && Record(i).ItemGUID == 0)
      return i;
  return -1;
}

// A 1 says that a free cell was found, not that the item went in: PutItemInCell can still turn it
// down, for instance when it is bound.
int32_t GameStall::PutItem(ItemGUIDataCL* record) {
  RD_TRY
  const int32_t index = GetEmptySlot();
  if (index < 0)
    return 0;
  PutItemInCell(index, record);
  return 1;
  RD_CATCH("GameStall::PutItem")
}

void GameStall::PutItemInCell(int32_t index, const ItemGUIDataCL* carried) {
  RD_TRY
  if (index < 0 || index >= kCells)
    return;
  GameItemData* items = GameItemData::GetInstance();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // Ends the carry: the cursor is emptied and the item data is asked to refresh.
  const auto dropCarried = [items, mouse] {
    if (mouse != nullptr)
      mouse->SetMouseGUIItemData(nullptr);
    items->SetNeedUpdate();
  };
  // Anything else, such as an empty cursor or a record of another kind, falls through to plain
  // selection at the end.
  if (carried != nullptr && carried->ItemGUID != 0 && carried->Kind == 1) {
    if (!StallInSetUp()) {
      Tools::ShowMessage(kNotStallingPrompt, nullptr);
      dropCarried();
      return;
    }
    const ItemEntity* item = items->GetItemInfoByIDNoTemp(carried->ItemGUID);
    if (item == nullptr)
      return;
    // Bound items cannot be sold. The refusal also ends the carry, unlike a drop on an occupied
    // cell, which leaves the item on the cursor.
    if (item->Bind != 0) {
      Tools::ShowMessage(kBoundPrompt, nullptr);
      dropCarried();
      return;
    }
    ItemGUIDataCL& record = Record(index);
    if (record.ItemGUID != 0)
      return; // the item stays carried
    // The dialog only opens here; its answer comes later as an event, by which time the cell is
    // filled and selected_ names it.
    auto* dialog = new StallPrice(StallPrice::kLayout);
    // The stall is looked up when the answer arrives instead of being captured, because this
    // window may be closed while the dialog is still up.
    dialog->SetOnConfirm([](uint64_t price, uint32_t currency) {
      if (GameStall* stall = GUIFormManager::GetInstance()->GetGameStall())
        stall->OnPriceConfirm(price, currency);
    });
    dialog->SetOnCancel([] {
      if (GameStall* stall = GUIFormManager::GetInstance()->GetGameStall())
        stall->OnPriceCancel();
    });
    // Reserves the cell while the price is being asked. Pos, price and currency are left for
    // OnPriceConfirm to write.
    record.ObjID = carried->ObjID;
    record.ItemGUID = carried->ItemGUID;
    record.IconID = carried->IconID;
    record.Kind = carried->Kind;
    record.Count = carried->Count;
    record.UserFlag = carried->UserFlag;
    // Must come after the copying: a left click passes the mouse manager's own record as carried,
    // and this call resets that record.
    dropCarried();
    // Tells OnPriceConfirm and OnPriceCancel which cell the dialog's answer belongs to.
    selected_ = index;
    return;
  }
  // A plain click selects the cell and shows its price.
  selected_ = index;
  ShowSelectedPrice();
  RD_CATCH("GameStall::PutItemInCell")
}

// Marks are cleared from all cells and the price is blanked first, so at most one cell ends up
// marked and an empty or invalid selection shows nothing. An item still waiting for its price is
// marked but shows no price.
void GameStall::ShowSelectedPrice() {
  char childName[16];
  for (int32_t i = 0; i < kCells; ++i) {
    std::snprintf(childName, sizeof childName, "Item%d", i);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName)))
      cell->SetMarkImageID(0);
  }
  ShowControlText(TryFindChildM("ItemPrice"), "");
  if (selected_ < 0 || selected_ >= kCells || Record(selected_).ItemGUID == 0)
    return;
  std::snprintf(childName, sizeof childName, "Item%d", selected_);
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName)))
    cell->SetMarkImageID(int32_t(RDItemCtrlCL::kMarkImage));
  if (const StallGoodsRecord* goods = FindStallGoods(Record(selected_).ItemGUID))
    ShowControlText(TryFindChildM("ItemPrice"), StallPriceText(goods->price, goods->currency));
}

void GameStall::OnPriceConfirm(uint64_t price, uint32_t currency) {
  // The cell is checked again because the item may have left it while the dialog was open.
  RD_TRY
  if (selected_ < 0 || selected_ >= kCells || Record(selected_).ItemGUID == 0)
    return;
  ItemGUIDataCL& record = Record(selected_);
  record.Pos = kFirstSite + selected_;
  record.UserGUID = price;
  record.UserFlag2 = currency;
  std::vector<StallGoodsRecord>& goods = StallGoods();
  const StallGoodsRecord priced{record.ItemGUID, price, currency};
  // Matching by item id keeps one record per item: pricing an item at 500 and later at 800 leaves
  // a single record with 800.
  const auto at = std::find_if(goods.begin(), goods.end(),
                               [&priced](const StallGoodsRecord& g) { return g.itemId == priced.itemId; });
  if (at != goods.end())
    *at = priced;
  else
    goods.push_back(priced);
  ShowSelectedPrice();
  RD_CATCH("GameStall::OnPriceConfirm")
}

void GameStall::OnPriceCancel() {
  RD_TRY
  if (selected_ >= 0 && selected_ < kCells)
    Record(selected_).Clear();
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("GameStall::OnPriceCancel")
}

void GameStall::CutCell(int32_t i) {
  ItemGUIDataCL& record = Record(i);
  // The id is needed for both the goods record and the temporary copy, so they are removed before
  // the cell record is cleared.
  if (record.ItemGUID != 0) {
    EraseStallGoods(record.ItemGUID);
    GameItemData::GetInstance()->DelTempItem(record.ItemGUID);
  }
  record.Clear();
  // GetEmptySlot passes over cells whose Open is 0, so the flag is set again to make the cell
  // available.
  record.Open = 1;
  char childName[16];
  std::snprintf(childName, sizeof childName, "Item%d", i);
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName)))
    cell->SetMarkImageID(0);
  GameItemData::GetInstance()->SetNeedUpdate();
}

void GameStall::OnItemLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // Dropping the old selection first means a refused put leaves nothing selected; PutItemInCell
  // sets it again for an accepted item or a plain click.
  selected_ = -1;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // Without a mouse manager the click counts as empty-handed and just selects the cell.
  const ItemGUIDataCL* carried = mouse != nullptr ? &mouse->GetMouseItemData() : nullptr;
  PutItemInCell(int32_t(event.sender->GetParam()), carried);
  RD_CATCH("GameStall::OnItemLButtonUp")
}

void GameStall::OnItemRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr || StallIsOpen())
    return;
  // The cell index travels in the sender's parameter and is range checked before it reaches
  // CutCell.
  const int32_t i = int32_t(event.sender->GetParam());
  if (i < 0 || i >= kCells)
    return;
  CutCell(i);
  if (i == selected_)
    ShowControlText(TryFindChildM("ItemPrice"), "");
  RD_CATCH("GameStall::OnItemRButtonUp")
}

void GameStall::OnCutDown(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || StallIsOpen())
    return;
  if (selected_ < 0 || selected_ >= kCells) {
    Tools::ShowMessage(kNoSelectionPrompt, nullptr);
  } else {
    CutCell(selected_);
    // The cell is empty now, so a second press asks for a selection instead of cutting it again.
    selected_ = -1;
  }
  ShowControlText(TryFindChildM("ItemPrice"), "");
  RD_CATCH("GameStall::OnCutDown")
}

void GameStall::OnStartStall(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // An open stall sends the short request 107; the name and goods are sent only when starting.
  if (StallIsOpen()) {
    SendStallRequest(107);
    return;
  }
  StartStall();
  RD_CATCH("GameStall::OnStartStall")
}

// Name, banned words and goods are checked in that order, and each failure shows its own prompt.
// Nothing is changed or sent until all three pass.
void GameStall::StartStall() {
  RDWndBaseCL* nameEdit = TryFindChildM("StallName");
  const std::string name = nameEdit != nullptr ? nameEdit->GetTextM() : "";
  if (name.empty()) {
    Tools::ShowMessage(kNoNamePrompt, nullptr);
    return;
  }
  if (ProhibitWordFilter::GetLoadedInstance().HasAccountWord(name)) {
    Tools::ShowMessage(kBadNamePrompt, nullptr);
    return;
  }
  const std::vector<StallGoodsRecord>& goods = StallGoods();
  if (goods.empty()) {
    Tools::ShowMessage(kNoGoodsPrompt, nullptr);
    return;
  }
  CClientGS::TradeStallReq request{};
  // The field holds 31 bytes: a name typed to its limit is cut at a whole
  // character, never inside one.
  CopyTextField(request.stallName, sizeof request.stallName, name);
  // The count is capped at the number of cells, so goods beyond the 25th are left out of both the
  // request and the temporary copies.
  const size_t n = std::min<size_t>(goods.size(), kCells);
  request.goodsCount = uint16_t(n);
  for (size_t i = 0; i < n; ++i) {
    request.itemIds[i] = goods[i].itemId;
    request.itemBytes[i] = uint8_t(goods[i].currency);
    request.values[i] = goods[i].price;
  }
  // Takes the name from the request, not from the edit box, so the player carries the same
  // possibly shortened name that is sent.
  if (RDSmartPtr<CPlayerSelf> self = StallOwner())
    self->SetStallName(request.stallName);
  GameItemData* items = GameItemData::GetInstance();
  for (size_t i = 0; i < n; ++i) {
    const ItemEntity* item = items->GetItemInfoByIDNoTemp(goods[i].itemId);
    if (item == nullptr)
      continue;
    // Works on a copy so that the remaining life is reduced only there and the bag's own item
    // stays unchanged.
    ItemEntity copy = *item;
    if (uint32_t start = 0; items->GetItemTime(copy.ItemGUID, start)) {
      // Ticks are turned into seconds: with a LifeTime of 600 and 45000 ticks gone, the copy gets
      // 555. When more time has passed than was left, the result stops at 0.
      const uint32_t elapsed = (Os::GetTickCount() - start) / 1000;
      copy.LifeTime = copy.LifeTime > elapsed ? copy.LifeTime - elapsed : 0;
    }
    items->AddTempItem(copy);
  }
  CNetMgr::GetInstance()->SendPkg(&request);
}

void GameStall::OnEndStall(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Cleared before the window closes, so that the destructor does not take this for an abandoned
  // set-up and send the close request again.
  if (RDSmartPtr<CPlayerSelf> self = StallOwner(); self && self->IsStalling() != 0)
    self->SetStalling(0);
  SendStallRequest(112);
  GUIFormManager::GetInstance()->CloseGameStall();
  RD_CATCH("GameStall::OnEndStall")
}

void GameStall::OnClose(EventDataD event) {
  // The stalling flag is left alone here, so closing during set-up leaves it to the destructor to
  // send the close request.
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseGameStall();
}

// A panel that is closing can still be found among the children. It counts as absent, so the next
// press of "Log" makes a new one.
StallLog* GameStall::GetLog() {
  auto* log = dynamic_cast<StallLog*>(TryFindChildM(StallLog::kLayout));
  return log != nullptr && log->IsAliveM() && !log->IsClosingM() ? log : nullptr;
}

void GameStall::OnStallLog(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (StallLog* log = GetLog()) {
    log->CloseM();
    return;
  }
  auto* log = new StallLog(StallLog::kLayout, this);
  // The panel starts at the stall's right edge, so a stall 300 wide puts it at x 300. CalSize
  // comes afterwards to widen the window around it.
  log->SetPosM(GetSizeM().width, 0);
  CalSize();
  RD_CATCH("GameStall::OnStallLog")
}

void GameStall::CheckItems() {
  RD_TRY
  GameItemData* items = GameItemData::GetInstance();
  for (int32_t i = 0; i < kCells; ++i) {
    ItemGUIDataCL& record = Record(i);
    if (record.ItemGUID == 0)
      continue;
    // A cell stays only while it has a count and its item is still found outside the temporary
    // copies.
    if (record.Count != 0 && items->GetItemInfoByIDNoTemp(record.ItemGUID) != nullptr)
      continue;
    // Saved before Clear wipes it, since the goods list is searched by this id next.
    const uint64_t id = record.ItemGUID;
    record.Clear();
    record.Open = 1;
    while (EraseStallGoods(id))
      items->DelTempItem(id);
  }
  items->SetNeedUpdate();
  RD_CATCH("GameStall::CheckItems")
}

void GameStall::RemoveItem(uint64_t itemId) {
  // Id 0 is turned away because it would match the first empty cell. An open stall is not touched
  // here.
  RD_TRY
  if (itemId == 0 || StallIsOpen())
    return;
  for (int32_t i = 0; i < kCells; ++i)
    if (Record(i).ItemGUID == itemId) {
      Record(i).Clear();
      Record(i).Open = 1;
      break;
    }
  // Runs even when no cell held the item, so a leftover goods record cannot be sent by StartStall.
  EraseStallGoods(itemId);
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("GameStall::RemoveItem")
}
