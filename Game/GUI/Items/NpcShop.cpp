/*
 * Runs the shop window as one set of eight slots over two record ranges, the listed goods and the
 * single instances. mode_ and page_ together decide which record and which price a slot stands
 * for, so drawing, selecting and buying all go through the same mapping. Goods pages turn locally
 * because their records are already held, while each instance page is requested from the server
 * and shown once the answer has been put in. For such an answer the mode has to be entered before
 * prices are set or slots are drawn, since both follow mode_. The records live in the shared item
 * store, while the prices are kept here.
 */
#include "Game/GUI/Items/NpcShop.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int32_t kShopWindowStyle = 256;
constexpr uint32_t kPageEditStyle = 0x400000;

NpcShopGUIDataCL* ShopRecords() { return ItemGUIDataStore::GetInstance()->GetNpcShopData(); }

// Rounds up to whole pages after clamping to the record block: 17 goods give (17 + 7) / 8 = 3
// pages, 0 give 0, and 200 count as 96, which is 12 pages.
int32_t ShopPagesOf(int32_t count) {
  return (std::clamp(count, 0, NpcShop::kGoodsCount) + NpcShop::kSlotsPerPage - 1) / NpcShop::kSlotsPerPage;
}

std::string SlotChild(const char* stem, int32_t i) { return stem + std::to_string(i); }

} // namespace

// Registers for property notices, loads the layout, and then wires whichever named children exist.
// A child that is absent or of another type is skipped, so a reduced layout still opens. The
// registration is undone in the destructor.
NpcShop::NpcShop(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout("NpcShop");
  // The size must be known before centring, so it is calculated when the layout gave no width.
  if (GetSizeM().width == 0)
    CalSize();
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  SetPosM((screen.width - size.width) / 2, (screen.height - size.height) / 2);
  SetStyleM(kShopWindowStyle);

  const auto button = [this](const char* child, void (NpcShop::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("PageLeft", &NpcShop::OnPageLeft);
  button("PageRight", &NpcShop::OnPageRight);
  button("Close", &NpcShop::OnClose);
  button("BindGoldBuy", &NpcShop::OnBindGoldBuy);
  button("GoldBuy", &NpcShop::OnGoldBuy);
  if (RDWndBaseCL* edit = TryFindChildM("PageEdit")) {
    edit->SetEnableM(false);
    edit->AddStyleM(kPageEditStyle);
  }
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  SetDragable();
  SetCloseByESCM(true);

  // Empty records show as empty cells, not closed ones.
  NpcShopGUIDataCL* records = ShopRecords();
  for (int32_t i = 0; i < ItemGUIDataStore::kShopGoodsCount + ItemGUIDataStore::kShopBuyBackCount; ++i)
    records[i].Open = 1;
  for (int32_t i = 0; i < kSlotsPerPage; ++i) {
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(SlotChild("Item", i)))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->AddLButtonUpCB(WndEventCB(this, &NpcShop::OnSlotLButtonUp));
    }
    if (auto* image = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(SlotChild("Image", i)))) {
      // The background carries its slot number as the window parameter, which OnSlotLButtonUp
      // reads back from the sender.
      image->RDWndBaseCL::SetParam(uint32_t(i));
      image->AddLButtonUpCB(WndEventCB(this, &NpcShop::OnSlotLButtonUp));
    }
  }
  UnselectSlots();
  button("ShopPage", &NpcShop::OnShopPage);
  button("InstancePage", &NpcShop::OnInstancePage);
  MarkTabs(true);
  for (const char* stem : {"Name", "Price"})
    for (int32_t i = 0; i < kSlotsPerPage; ++i)
      if (RDWndBaseCL* field = TryFindChildM(SlotChild(stem, i))) {
        field->RDWndBaseCL::SetParam(uint32_t(i));
        field->SetTextM("");
        field->SetEnableM(false);
        // Names and prices take no messages, so they do not catch the mouse themselves.
        field->SetMsgEnableM(0);
      }
  EnableChild("GlodEdit", false);
  EnableChild("BindGlodEdit", false);
  if (RDWndBaseCL* title = TryFindChildM("TitleImage"))
    title->SetEnableM(false);
  // Fills in the money now; otherwise the fields would wait for the first property notice.
  UpdataRoleProperty();
}

// Temporary items go while their ids are still held here, and the observer entry is removed so
// that no later notice reaches a destroyed window.
NpcShop::~NpcShop() {
  RD_TRY
  ClearInstanceItems();
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseNpcShop(this);
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("NpcShop::~NpcShop")
}

void NpcShop::EnableChild(const char* name, bool on) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetEnableM(on);
}

void NpcShop::SetChildText(const std::string& name, const std::string& text) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetTextM(text);
}

// Sets both tabs on each call, so that one is active and the other is not.
void NpcShop::MarkTabs(bool goods) {
  if (auto* tab = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("ShopPage")))
    tab->SetIsActivePageBtn(goods);
  if (auto* tab = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("InstancePage")))
    tab->SetIsActivePageBtn(!goods);
}

// The single mapping from a visible slot to its record. On goods page 2, slot 3 is record 2 * 8 +
// 3 = 19; in instance mode it is record 96 + 3 = 99 whatever the page, because only one instance
// page is held at a time. The unselected value -1 gives null.
ItemGUIDataCL* NpcShop::SlotRecord(int32_t slot) const {
  if (slot < 0 || slot >= kSlotsPerPage)
    return nullptr;
  if (mode_ == Mode::Instance)
    return &ShopRecords()[kGoodsCount + slot];
  const int32_t index = page_ * kSlotsPerPage + slot;
  return index >= 0 && index < kGoodsCount ? &ShopRecords()[index] : nullptr;
}

void NpcShop::SetGoodsCount(int32_t count) {
  RD_TRY
  pageCount_ = ShopPagesOf(count);
  if (mode_ == Mode::Goods) {
    goodsPageCount_ = pageCount_;
    // A shorter list than the one shown: its last page.
    page_ = std::clamp(page_, 0, std::max(pageCount_ - 1, 0));
  }
  RD_CATCH("NpcShop::SetGoodsCount")
}

// The current mode chooses the target array, so instance prices have to arrive after
// EnterInstancePage. The smaller of count and the array's size limits the copy.
void NpcShop::SetPrices(const uint32_t* prices, size_t count) {
  RD_TRY
  if (prices == nullptr)
    return;
  if (mode_ == Mode::Goods)
    std::copy_n(prices, std::min(count, goodsPrices_.size()), goodsPrices_.begin());
  else
    std::copy_n(prices, std::min(count, instancePrices_.size()), instancePrices_.begin());
  RD_CATCH("NpcShop::SetPrices")
}

// page_ counts from 0 and the line from 1. An empty list shows "0 / 0" rather than "1 / 0".
void NpcShop::ShowPageLine() {
  char text[32];
  if (pageCount_ == 0)
    std::snprintf(text, sizeof text, "%d / %d", 0, 0);
  else
    std::snprintf(text, sizeof text, "%d / %d", page_ + 1, pageCount_);
  SetChildText("PageEdit", text);
}

// The shop id kept here is the one later buy and page requests carry. The call redraws from the
// records and prices already held, so those must be filled first.
void NpcShop::ShowPage(uint16_t shopId) {
  RD_TRY
  shopId_ = shopId;
  if (DBTable* shops = CDBManager::Instance()->GetShopTable()) {
    const ShopRecord* last = nullptr;
    for (const void* row : shops->Records())
      if (const auto* shop = static_cast<const ShopRecord*>(row); shop->Id == shopId)
        last = shop;
    auto* title = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("TitleImage"));
    if (last != nullptr && title != nullptr) {
      title->SetImageID(uint32_t(last->Icon));
      title->SetEnableM(false);
    }
  }
  ShowPageLine();
  ShowItems();
  RD_CATCH("NpcShop::ShowPage")
}

void NpcShop::ShowItems() {
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  for (int32_t i = 0; i < kSlotsPerPage; ++i) {
    ItemGUIDataCL* record = SlotRecord(i);
    // A filled slot has a record, which means its goods index already passed the range check in
    // SlotRecord. The price lookup below relies on that.
    const bool filled = record != nullptr && record->IsValid();
    const std::string name = SlotChild("Name", i);
    const std::string price = SlotChild("Price", i);
    if (RDWndBaseCL* field = TryFindChildM(name))
      field->SetVisibleM(filled);
    if (RDWndBaseCL* field = TryFindChildM(price))
      field->SetVisibleM(filled);
    if (filled) {
      const ItemRecord* row = db->FindItem(record->ObjID);
      SetChildText(name, row != nullptr ? std::string(RecordFieldText(row->Name)) : std::string());
      // Uses the same index as SlotRecord, so a price belongs to the record at its own position:
      // page 2, slot 3 reads goodsPrices_[19].
      const uint32_t value =
          mode_ == Mode::Instance ? instancePrices_[size_t(i)] : goodsPrices_[size_t(page_ * kSlotsPerPage + i)];
      char text[16];
      // The price shows as the server's signed number.
      std::snprintf(text, sizeof text, "%d", int32_t(value));
      SetChildText(price, text);
    }
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(SlotChild("Item", i))))
      cell->SetItem(record);
  }
  RD_CATCH("NpcShop::ShowItems")
}

// Searches by AuxCode and not by position, within the current mode's range only: records 0 to 95
// for goods, 96 to 103 for instances. The first match ends the search. The window is not redrawn
// here.
void NpcShop::SetGoodsIndexCount(int32_t goodsIndex, uint32_t count) {
  RD_TRY
  NpcShopGUIDataCL* records = ShopRecords();
  const int32_t first = mode_ == Mode::Instance ? kGoodsCount : 0;
  const int32_t end = mode_ == Mode::Instance ? kGoodsCount + kSlotsPerPage : kGoodsCount;
  for (int32_t i = first; i < end; ++i)
    if (records[i].IsValid() && records[i].AuxCode == goodsIndex) {
      records[i].Count = count;
      return;
    }
  RD_CATCH("NpcShop::SetGoodsIndexCount")
}

void NpcShop::RequestInstancePage(uint16_t shopId, int32_t start, int32_t count) {
  RD_TRY
  CClientGS::NpcShopPageReq request{};
  request.shopId = shopId;
  request.f2 = uint8_t(start);
  request.f3 = uint8_t(count);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("NpcShop::RequestInstancePage")
}

// Sets up the mode and paging only; the records, prices and drawing are left to the caller. The
// selection is dropped because the same slot number now means a different record.
void NpcShop::EnterInstancePage(int32_t total, int32_t start, int32_t count) {
  RD_TRY
  mode_ = Mode::Instance;
  MarkTabs(false);
  UnselectSlots();
  instanceTotal_ = std::max(total, 0);
  instanceStart_ = std::max(start, 0);
  instanceCount_ = std::clamp(count, 0, kSlotsPerPage);
  // A total of 20 with start 8 gives 3 pages and page 1, so both arrows are on. With a total of 0
  // there are no pages and both are off.
  pageCount_ = (instanceTotal_ + kSlotsPerPage - 1) / kSlotsPerPage;
  page_ = instanceStart_ / kSlotsPerPage;
  EnableChild("PageLeft", pageCount_ > 0 && page_ > 0);
  EnableChild("PageRight", page_ < pageCount_ - 1);
  EnableChild("BindGoldBuy", false);
  RD_CATCH("NpcShop::EnterInstancePage")
}

// SetInstanceRecord writes only the slot it is given, so without this a shorter page would keep
// leftovers of the longer one before it.
void NpcShop::ResetInstanceRecords() {
  RD_TRY
  NpcShopGUIDataCL* records = ShopRecords();
  for (int32_t i = 0; i < kSlotsPerPage; ++i)
    records[kGoodsCount + i].Clear();
  instancePrices_.fill(0);
  RD_CATCH("NpcShop::ResetInstanceRecords")
}

// Writes nothing when the slot is out of range or the template is unknown, so such a slot keeps
// what it held.
void NpcShop::SetInstanceRecord(int32_t slot, const ItemEntity& item, uint32_t price) {
  RD_TRY
  const ItemRecord* row = CDBManager::Instance()->FindItem(item.TemplateID);
  if (slot < 0 || slot >= kSlotsPerPage || row == nullptr)
    return;
  NpcShopGUIDataCL& record = ShopRecords()[kGoodsCount + slot];
  record.Kind = 1;
  record.ItemGUID = item.ItemGUID;
  record.ObjID = item.TemplateID;
  record.Count = item.Count;
  record.IconID = uint32_t(row->Icon);
  // Slot 3 gets position 110003. AuxCode holds the slot number, which is what SetGoodsIndexCount
  // compares in instance mode.
  record.Pos = int32_t(kSlotIdBase) + slot;
  record.AuxCode = int16_t(slot);
  record.Open = 1;
  instancePrices_[size_t(slot)] = price;
  RD_CATCH("NpcShop::SetInstanceRecord")
}

void NpcShop::ClearInstanceItems() {
  RD_TRY
  for (uint64_t& id : instanceItems_)
    if (id != 0) {
      GameItemData::GetInstance()->DelTempItem(id);
      // Zeroing the id makes a second call harmless, as when the window leaves the instance page
      // and is destroyed later.
      id = 0;
    }
  RD_CATCH("NpcShop::ClearInstanceItems")
}

// Remembers the ids so that ClearInstanceItems can drop them. That call has to come before a new
// page is added, since the ids of the old page are overwritten here. entries must hold at least
// count elements, up to the eight used.
void NpcShop::AddInstanceItems(int32_t count, const ShopItem* entries) {
  RD_TRY
  if (entries == nullptr)
    return;
  const int32_t kept = std::clamp(count, 0, kSlotsPerPage);
  for (int32_t i = 0; i < kept; ++i) {
    GameItemData::GetInstance()->AddTempItem(entries[i].item);
    instanceItems_[size_t(i)] = entries[i].item.ItemGUID;
  }
  RD_CATCH("NpcShop::AddInstanceItems")
}

void NpcShop::OnSlotLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const int32_t slot = int32_t(event.sender->RDWndBaseCL::GetParam());
  if (slot < 0 || slot >= kSlotsPerPage)
    return;
  // An empty slot can be selected as well; Buy checks the record.
  selected_ = slot;
  // Every background is set again, which also returns the previously selected one to its plain
  // image.
  for (int32_t i = 0; i < kSlotsPerPage; ++i)
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(SlotChild("Image", i))))
      image->SetImageID(i == slot ? kSelectedSlotImage : kSlotImage);
  RD_CATCH("NpcShop::OnSlotLButtonUp")
}

void NpcShop::UnselectSlots() {
  RD_TRY
  selected_ = -1;
  for (int32_t i = 0; i < kSlotsPerPage; ++i)
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(SlotChild("Image", i))))
      image->SetImageID(kSlotImage);
  RD_CATCH("NpcShop::UnselectSlots")
}

void NpcShop::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr || selected_ < 0)
    return;
  if (auto* image = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(SlotChild("Image", selected_)))) {
    const RDPoint at = image->GetPosM();
    canvas->DrawImage(at.x, at.y, kSelectionImage, 0);
    canvas->SpriteFlush();
  }
  RD_CATCH("NpcShop::DrawPostM")
}

// Works on the selected slot as it maps now, so after a page turn in goods mode the same slot
// number buys the new page's item. No selection gives a null record and ends here.
void NpcShop::Buy(uint8_t boundGold) {
  ItemGUIDataCL* record = SlotRecord(selected_);
  if (record == nullptr || !record->IsValid())
    return;
  if (mode_ == Mode::Goods) {
    CClientGS::NpcShopBuyReq request{};
    request.shopId = shopId_;
    // The server's goods index comes from the record, not from the slot or page. Each click asks
    // for one piece.
    request.goodsIndex = uint16_t(record->AuxCode);
    request.count = 1;
    request.value = boundGold;
    CNetMgr::GetInstance()->SendPkg(&request);
    return;
  }
  // Single instances are not sold for bound gold.
  if (boundGold != 0)
    return;
  CClientGS::NpcShopSellReq request{};
  request.f1 = shopId_;
  request.itemId = record->ItemGUID;
  CNetMgr::GetInstance()->SendPkg(&request);
  // Asks again for the page last answered, so that the list is refreshed after the purchase
  // request.
  RequestInstancePage(shopId_, instanceStart_, kSlotsPerPage);
}

void NpcShop::OnGoldBuy(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Buy(0);
  RD_CATCH("NpcShop::OnGoldBuy")
}

void NpcShop::OnBindGoldBuy(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && mode_ == Mode::Goods)
    Buy(1);
  RD_CATCH("NpcShop::OnBindGoldBuy")
}

// page_ changes before the request goes out, so IsCurrentPage already accepts the answer: page 2
// asks from entry 16, and 16 / 8 is 2. In instance mode the old slots stay on screen until then.
// The callers check the page's range.
void NpcShop::TurnPage(int32_t page) {
  page_ = page;
  ShowPageLine();
  if (mode_ == Mode::Instance)
    RequestInstancePage(shopId_, page_ * kSlotsPerPage, kSlotsPerPage);
  else
    ShowItems();
}

void NpcShop::OnPageLeft(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && page_ > 0)
    TurnPage(page_ - 1);
  RD_CATCH("NpcShop::OnPageLeft")
}

void NpcShop::OnPageRight(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && page_ < pageCount_ - 1)
    TurnPage(page_ + 1);
  RD_CATCH("NpcShop::OnPageRight")
}

// Sends the request but leaves mode_ at Goods; EnterInstancePage switches it. Until then a buy
// still means the goods shown.
void NpcShop::OnInstancePage(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || mode_ != Mode::Goods)
    return;
  MarkTabs(false);
  page_ = 0;
  // The goods of the page a buy would take show until the answer comes and
  // the mode changes.
  ShowPageLine();
  ShowItems();
  RequestInstancePage(shopId_, 0, kSlotsPerPage);
  RD_CATCH("NpcShop::OnInstancePage")
}

void NpcShop::OnShopPage(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    LeaveInstancePage();
  RD_CATCH("NpcShop::OnShopPage")
}

// mode_ and page_ are set before ShowPage because drawing reads both to choose records and prices.
// The page count comes from goodsPageCount_, as pageCount_ was overwritten by the instance page's.
void NpcShop::LeaveInstancePage() {
  RD_TRY
  if (mode_ != Mode::Instance)
    return;
  mode_ = Mode::Goods;
  MarkTabs(true);
  UnselectSlots();
  page_ = 0;
  pageCount_ = goodsPageCount_;
  ShowPageLine();
  // Both arrows are enabled whatever the page count is; their handlers check the limits
  // themselves.
  EnableChild("PageLeft", true);
  EnableChild("PageRight", true);
  EnableChild("BindGoldBuy", true);
  ShowPage(shopId_);
  ClearInstanceItems();
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("NpcShop::LeaveInstancePage")
}

void NpcShop::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseNpcShop();
  RD_CATCH("NpcShop::OnClose")
}

// Without a player the fields keep their last text. The same function serves the constructor and
// each property notice.
void NpcShop::UpdataRoleProperty() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return;
  const SRoleProp& prop = property->GetProp();
  // The longest signed 64-bit number takes 20 characters with its sign, so 24 bytes hold it and
  // the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(prop.extAttributes[Package::kExtSilver]));
  SetChildText("GlodEdit", text);
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(prop.extAttributes[Package::kExtBindSilver]));
  SetChildText("BindGlodEdit", text);
  RD_CATCH("NpcShop::UpdataRoleProperty")
}

// The distance is polled on each update, in goods and instance mode alike, so no event has to
// report that the player walked away.
void NpcShop::UpDatedataM() {
  RD_TRY
  if (!HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseNpcShop();
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("NpcShop::UpDatedataM")
}
