/*
 * Shows shop goods in pages of cells with a separate hot list, and leads a chosen one through the
 * quantity dialog to a purchase request. SetGoodsList and SetHotList store the entries and build
 * an item record for each at the same index; the cells only point at those records. selected_ and
 * selectedHot_ replace one another, as choosing in one list drops the choice in the other. Buying
 * opens GameMallBulkBuy with pointers into these arrays, and its Purchase button comes back to
 * OnPurchase, which sends the request or asks first.
 */
#include "Game/GUI/Items/GameMall.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/GameMallBulkBuy.h"
#include "Game/GUI/Items/MallTexts.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int32_t kMallWindowStyle = 256;

std::string MallChild(const char* stem, int32_t i) { return stem + std::to_string(i); }

void SendMallTab(int32_t tab) {
  CClientGS::MallTabReq request{};
  request.tab = uint8_t(tab);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void SendMallDetail(uint32_t goodsId) {
  CClientGS::GsReq162 request{};
  request.f1 = goodsId;
  CNetMgr::GetInstance()->SendPkg(&request);
}

} // namespace

// Wires the controls, then fills the records, shows them and asks for the first lists, in that
// order, so that the cells have closed records to show before any goods arrive. A control the
// layout lacks is skipped.
GameMall::GameMall(const std::string& name)
    : RDWnd2DBaseCL(name, RDGetDeskTop(), 0),
      goods_(std::make_unique<std::array<Entry, kMaxGoods>>()),
      goodsRecords_(std::make_unique<std::array<NpcShopGUIDataCL, kMaxGoods>>()),
      hotRecords_(std::make_unique<std::array<NpcShopGUIDataCL, kMaxHot>>()) {
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  page_ = 1;
  pageCount_ = 1;
  LoadLayout("GameMall");
  CalSize();
  SetDragable();
  SetStyleM(kMallWindowStyle);
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  SetPosM((screen.width - size.width) / 2, (screen.height - size.height) / 2);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);

  // Binds the handler and hands the control back, null when it is missing, so that a caller can
  // also store an index in it.
  const auto button = [this](const std::string& child, void (GameMall::*handler)(EventDataD)) {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child));
    if (wnd != nullptr)
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
    return wnd;
  };
  button("AddYuanBao", &GameMall::OnAddYuanBao);
  button("Close", &GameMall::OnClose);
  button("Left", &GameMall::OnLeft);
  button("Right", &GameMall::OnRight);
  button("Buy", &GameMall::OnBuy);
  for (const char* read : {"DetailText", "VIPTip"})
    if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(read)))
      rich->SetEnable(false);
  if (auto* tip = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("VIPTip")))
    MallTexts::Show(tip, {{kVipTip, kVipTipColour}});
  for (const char* balance : {"JiFen", "BindYuanBao", "YuanBao", "PageEdit"})
    if (RDWndBaseCL* edit = TryFindChildM(balance))
      edit->SetEnableM(false);

  for (int32_t i = 0; i < kCellsPerPage; ++i) {
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("Item", i)))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetShowCoolDown(0);
      cell->AddLButtonUpCB(WndEventCB(this, &GameMall::OnItemClick));
      cell->RegistEventM(GuiEvent::kItemDblClk, WndEventCB(this, &GameMall::OnItemDblClk));
    }
    // The cell's picture carries the same index as the cell. The qualified call picks
    // RDWndBaseCL's own parameter, the one the click handlers read back.
    if (RDWnd2DBaseCL* frame = button(MallChild("Image", i), &GameMall::OnImageClick))
      frame->RDWndBaseCL::SetParam(uint32_t(i));
    MallTexts::ReadOnly(TryFindChildM(MallChild("Price", i)));
    MallTexts::ReadOnly(TryFindChildM(MallChild("NowPrice", i)));
    if (RDWndBaseCL* field = TryFindChildM(MallChild("Name", i)))
      field->SetEnableM(false);
  }
  for (int32_t i = 0; i < kTabCount; ++i)
    if (RDWnd2DBaseCL* tab = button(MallChild("Tab", i), &GameMall::OnTab))
      tab->RDWndBaseCL::SetParam(uint32_t(i));
  for (int32_t i = 0; i < kMaxHot; ++i) {
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("SortItem", i)))) {
      // Hot cells are numbered after the page cells: hot cell 2 carries kCellsPerPage + 2, and
      // OnHotClick takes kCellsPerPage off again to get 2.
      cell->SetCellIndex(i + kCellsPerPage);
      cell->SetRBtnUse(0);
      cell->SetShowCoolDown(0);
      cell->AddLButtonUpCB(WndEventCB(this, &GameMall::OnHotClick));
      cell->RegistEventM(GuiEvent::kItemDblClk, WndEventCB(this, &GameMall::OnHotDblClk));
    }
    if (RDWnd2DBaseCL* frame = button(MallChild("SortImage", i), &GameMall::OnHotClick))
      frame->RDWndBaseCL::SetParam(uint32_t(i + kCellsPerPage));
    MallTexts::ReadOnly(TryFindChildM(MallChild("SortPrice", i)));
    MallTexts::ReadOnly(TryFindChildM(MallChild("SortNowPrice", i)));
    if (RDWndBaseCL* field = TryFindChildM(MallChild("SortName", i)))
      field->SetEnableM(false);
  }
  // Gives all records the closed state before ShowPage binds cells to them; painting also relies
  // on Open being set.
  for (int32_t i = 0; i < kMaxGoods; ++i)
    MakeRecord((*goodsRecords_)[size_t(i)], nullptr);
  for (int32_t i = 0; i < kMaxHot; ++i)
    MakeRecord((*hotRecords_)[size_t(i)], nullptr);
  ResetFrames();
  ShowPage();
  UpdataRoleProperty();
  // SelectTab returns without a request when the tab is already current, so tab_ must start at a
  // value other than 0 for the first goods list to be asked for.
  SelectTab(0);
  CClientGS::MallOpenReq hot{};
  CNetMgr::GetInstance()->SendPkg(&hot);
}

// Lets go of whatever still refers to this window before its members are destroyed: the cells'
// records, the quantity dialog, which was given pointers into the arrays and a callback to this
// object, the manager's slot and the observer entry made in the constructor.
GameMall::~GameMall() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  // The cells point into the records that go with the window.
  for (int32_t i = 0; i < kCellsPerPage; ++i)
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("Item", i))))
      cell->SetItem(nullptr);
  for (int32_t i = 0; i < kMaxHot; ++i)
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("SortItem", i))))
      cell->SetItem(nullptr);
  // By its handle: while the desktop lets this window go it may not list
  // its other children.
  if (auto* bulk = dynamic_cast<GameMallBulkBuy*>(RDWndBaseCL::FromHandle(bulkHandle_)))
    bulk->CloseM();
  GUIFormManager::GetInstance()->ReleaseGameMall(this);
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("GameMall::~GameMall")
}

// A null entry gives a closed record, with Open 0, which the text and strike-through code treats
// as an empty cell. A template without a table row still gives an open record, only without an
// icon set here.
void GameMall::MakeRecord(ItemGUIDataCL& record, const Entry* entry) {
  record.Clear();
  record.Kind = 1;
  if (entry == nullptr) {
    record.ItemGUID = 0;
    record.ObjID = 0;
    record.Count = 0;
    record.Open = 0;
    return;
  }
  // Id 1: the record holds an item, though no instance of it exists.
  record.ItemGUID = 1;
  record.ObjID = entry->templateId;
  record.Count = entry->pieces;
  record.Open = 1;
  if (const ItemRecord* row = CDBManager::Instance()->FindItem(entry->templateId))
    record.IconID = uint32_t(row->Icon);
}

void GameMall::SetGoodsList(const Entry* entries, int32_t count) {
  RD_TRY
  if (count >= kMaxGoods)
    return;
  // A null list or a negative count becomes an empty list, so copy_n below copies nothing and does
  // not read through the pointer.
  count = entries != nullptr ? std::max(count, 0) : 0;
  selected_ = -1;
  goodsCount_ = count;
  // Rounds up: with 10 cells to a page, 21 goods would give (21 + 9) / 10 = 3 pages, 20 goods 2
  // pages and an empty list 0.
  pageCount_ = (count + kCellsPerPage - 1) / kCellsPerPage;
  page_ = 1;
  std::copy_n(entries, count, goods_->begin());
  // Runs over the whole array, not just the new count, so that records left from a longer earlier
  // list are closed.
  for (int32_t i = 0; i < kMaxGoods; ++i)
    MakeRecord((*goodsRecords_)[size_t(i)], i < count ? &(*goods_)[size_t(i)] : nullptr);
  ShowPage();
  // Drops the highlight, the detail text and a choice in the hot list, which belonged to the goods
  // shown before.
  SelectGoods(-1);
  RD_CATCH("GameMall::SetGoodsList")
}

void GameMall::SetHotList(const Entry* entries, int32_t count) {
  RD_TRY
  count = entries != nullptr ? std::clamp(count, 0, kMaxHot) : 0;
  hotCount_ = count;
  selectedHot_ = -1;
  std::copy_n(entries, count, hot_.begin());
  for (int32_t i = 0; i < kMaxHot; ++i)
    MakeRecord((*hotRecords_)[size_t(i)], i < count ? &hot_[size_t(i)] : nullptr);
  ShowHot();
  RD_CATCH("GameMall::SetHotList")
}

// The text is dropped when the item id has no template row.
void GameMall::ShowDetail(uint16_t itemId, const std::string& text) {
  RD_TRY
  if (CDBManager::Instance()->FindItem(itemId) != nullptr)
    ShowDetailText(text);
  RD_CATCH("GameMall::ShowDetail")
}

void GameMall::ShowDetailText(const std::string& text) {
  RD_TRY
  if (auto* detail = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("DetailText"))) {
    detail->Clear();
    detail->AppendString(text.c_str());
    detail->SetTextM(text);
  }
  RD_CATCH("GameMall::ShowDetailText")
}

// Choosing the current tab again does nothing, so it sends no second request. The cells are not
// redrawn here; they change when SetGoodsList is given the tab's goods.
void GameMall::SelectTab(int32_t tab) {
  RD_TRY
  if (tab == tab_ || tab < 0 || tab >= kTabCount)
    return;
  tab_ = tab;
  page_ = 1;
  selected_ = -1;
  for (int32_t i = 0; i < kTabCount; ++i)
    if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(MallChild("Tab", i))))
      button->SetIsActivePageBtn(i == tab);
  MallTexts::Show(TryFindChildM("DetailText"), {});
  SendMallTab(tab);
  RD_CATCH("GameMall::SelectTab")
}

// For a closed record the page cells have their price fields emptied, while the hot list passes
// false and leaves its fields as they are. The name is not cleared here in either case; ShowPage
// does that beforehand.
void GameMall::ShowCellTexts(const char* nameStem, const char* priceStem, const char* nowStem, int32_t cell,
                             const ItemGUIDataCL* record, const Entry* goods, bool emptyWhenClosed) {
  RDWndBaseCL* price = TryFindChildM(MallChild(priceStem, cell));
  RDWndBaseCL* now = TryFindChildM(MallChild(nowStem, cell));
  if (record == nullptr || goods == nullptr || record->Open == 0) {
    if (emptyWhenClosed) {
      MallTexts::Show(price, {});
      MallTexts::Show(now, {});
    }
    return;
  }
  const Entry& entry = *goods;
  char number[16];
  // Only a reduced item shows its list price: at list price 100 and price 80 both numbers appear,
  // at 100 and 100 the first field is emptied, which also keeps StrikePrice from drawing a line
  // there.
  if (entry.price < entry.listPrice) {
    std::snprintf(number, sizeof number, "%" PRIu32, entry.listPrice);
    MallTexts::Show(price, {{MallTexts::kListPrice + std::string(number), kListPriceColour}});
  } else {
    MallTexts::Show(price, {});
  }
  std::snprintf(number, sizeof number, "%" PRIu32, entry.price);
  MallTexts::Show(now, {{MallTexts::kNowPrice, kNowPriceColour}, {number, kPriceColour}});
  if (RDWndBaseCL* name = TryFindChildM(MallChild(nameStem, cell))) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    name->SetTextM(row != nullptr ? std::string(RecordFieldText(row->Name)) : std::string());
  }
}

// The last page needs no special case: an index past the goods but inside the array meets a closed
// record, and one outside the array gives the cell a null record. Both end up as an empty cell.
void GameMall::ShowPage() {
  RD_TRY
  for (int32_t i = 0; i < kCellsPerPage; ++i) {
    const int32_t index = GoodsIndexOfCell(i);
    const bool inside = index >= 0 && index < kMaxGoods;
    ItemGUIDataCL* record = inside ? &(*goodsRecords_)[size_t(index)] : nullptr;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("Item", i))))
      cell->SetItem(record);
    if (RDWndBaseCL* name = TryFindChildM(MallChild("Name", i)))
      name->SetTextM("");
    ShowCellTexts("Name", "Price", "NowPrice", i, record, record != nullptr ? &(*goods_)[size_t(index)] : nullptr,
                  true);
  }
  ShowPageLine();
  RD_CATCH("GameMall::ShowPage")
}

void GameMall::ShowHot() {
  RD_TRY
  for (int32_t i = 0; i < kMaxHot; ++i) {
    ItemGUIDataCL& record = (*hotRecords_)[size_t(i)];
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(MallChild("SortItem", i))))
      cell->SetItem(&record);
    ShowCellTexts("SortName", "SortPrice", "SortNowPrice", i, &record, &hot_[size_t(i)], false);
  }
  RD_CATCH("GameMall::ShowHot")
}

void GameMall::ShowPageLine() {
  char text[32];
  // An empty list reads "0 / 0", although page_ itself stays at 1.
  std::snprintf(text, sizeof text, "%d / %d", pageCount_ == 0 ? 0 : page_, pageCount_);
  if (RDWndBaseCL* edit = TryFindChildM("PageEdit"))
    edit->SetTextM(text);
}

void GameMall::ResetFrames() {
  for (int32_t i = 0; i < kCellsPerPage; ++i)
    if (auto* frame = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(MallChild("Image", i))))
      frame->SetImageID(kCellFrame);
  for (int32_t i = 0; i < kMaxHot; ++i)
    if (auto* frame = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(MallChild("SortImage", i))))
      frame->SetImageID(kHotFrame);
}

// Highlights and asks for details but does not store the index: the caller sets selected_. An
// index that is not on the page shown gets neither a frame nor a request, which the paging methods
// rely on when the chosen goods are on another page.
void GameMall::SelectGoods(int32_t index) {
  RD_TRY
  selectedHot_ = -1;
  ResetFrames();
  if (index == -1)
    MallTexts::Show(TryFindChildM("DetailText"), {});
  const int32_t first = GoodsIndexOfCell(0);
  if (index >= 0 && index < goodsCount_ && index >= first && index < first + kCellsPerPage) {
    SendMallDetail((*goods_)[size_t(index)].goodsId);
    if (auto* frame = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(MallChild("Image", index % kCellsPerPage))))
      frame->SetImageID(kSelectedCellFrame);
  }
  RD_CATCH("GameMall::SelectGoods")
}

// Unlike SelectGoods it stores the choice itself, and only for a filled position; any other index
// leaves nothing chosen in either list.
void GameMall::SelectHot(int32_t index) {
  RD_TRY
  selected_ = -1;
  ResetFrames();
  if (index < 0 || index >= hotCount_) {
    MallTexts::Show(TryFindChildM("DetailText"), {});
    return;
  }
  selectedHot_ = index;
  SendMallDetail(hot_[size_t(index)].goodsId);
  if (auto* frame = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(MallChild("SortImage", index))))
    frame->SetImageID(kSelectedHotFrame);
  RD_CATCH("GameMall::SelectHot")
}

// page_ changes first, because the selection and the cells are worked out from it. selected_ is
// kept, so the chosen goods are highlighted and their details asked for again once their page
// comes back; a choice in the hot list is lost.
void GameMall::PageLeft() {
  RD_TRY
  if (page_ < 2)
    return;
  --page_;
  ShowPageLine();
  SelectGoods(selected_);
  ShowPage();
  RD_CATCH("GameMall::PageLeft")
}

void GameMall::PageRight() {
  // Also stops an empty list, where page_ is 1 and pageCount_ 0.
  RD_TRY
  if (page_ >= pageCount_)
    return;
  ++page_;
  ShowPageLine();
  SelectGoods(selected_);
  ShowPage();
  RD_CATCH("GameMall::PageRight")
}

void GameMall::OpenBulkBuy(ItemGUIDataCL* record, const Entry* entry) {
  RD_TRY
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr || record == nullptr || entry == nullptr)
    return;
  // One quantity dialog at a time: while one stands on the desktop, a further request to open it
  // is ignored.
  if (RDWndBaseCL* open = desktop->TryFindChildM(GameMallBulkBuy::kName); open != nullptr)
    return;
  auto* dialog = new GameMallBulkBuy(GameMallBulkBuy::kName);
  if (!dialog->IsAliveM()) {
    dialog->Release();
    return;
  }
  // Kept for the destructor, which must be able to close the dialog without searching the desktop
  // for it.
  bulkHandle_ = dialog->GetHandle();
  dialog->SetGoods(record, entry);
  if (auto* purchase = dynamic_cast<RDWnd2DBaseCL*>(dialog->TryFindChildM("Purchase")))
    purchase->AddLButtonUpCB(WndEventCB(this, &GameMall::OnPurchase));
  RD_CATCH("GameMall::OpenBulkBuy")
}

void GameMall::Purchase(const Entry& entry, uint32_t count) {
  RD_TRY
  // The entry may live in the dialog's window only as a pointer into ours:
  // copied before the dialog closes.
  const Entry goods = entry;
  if (RDWnd2DBaseCL* desktop = RDGetDeskTop())
    if (auto* bulk = dynamic_cast<GameMallBulkBuy*>(desktop->TryFindChildM(GameMallBulkBuy::kName)))
      bulk->CloseM();
  CClientGS::MallBuyReq request{};
  request.goodsId = goods.goodsId;
  request.count = uint16_t(count);
  // With check state 0 the request goes out without a question. Otherwise it travels inside the
  // box as its user data, so it does not depend on the entry or the quantity dialog any more.
  if (MessageBoxCL::GetCheckState(kConfirmBoxType) == 0) {
    CNetMgr::GetInstance()->SendPkg(&request);
    return;
  }
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, kConfirmBoxType, MessageBoxCL::kOkCancel);
  box->SetMessageText(MallTexts::ConfirmText(goods.currency, MallTexts::Total(count, goods.price)));
  box->SetUserData(MessageBoxCL::MakeUserData(request));
  RD_CATCH("GameMall::Purchase")
}

// The balance numbers run against the order of the fields: 2 is "JiFen", 1 "BindYuanBao" and 0
// "YuanBao". The buffer holds the longest 64-bit number, 20 digits and the terminator.
void GameMall::UpdataRoleProperty() {
  RD_TRY
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, MallTexts::Balance(2));
  if (RDWndBaseCL* edit = TryFindChildM("JiFen"))
    edit->SetTextM(text);
  std::snprintf(text, sizeof text, "%" PRIu64, MallTexts::Balance(1));
  if (RDWndBaseCL* edit = TryFindChildM("BindYuanBao"))
    edit->SetTextM(text);
  std::snprintf(text, sizeof text, "%" PRIu64, MallTexts::Balance(0));
  if (RDWndBaseCL* edit = TryFindChildM("YuanBao"))
    edit->SetTextM(text);
  RD_CATCH("GameMall::UpdataRoleProperty")
}

void GameMall::UpDatedataM() {
  RD_TRY
  UpdateDblClickMark();
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("GameMall::UpDatedataM")
}

// Draws at half the field's height, from 5 left of the field to 10 past the text: a field at x 100
// with text 40 wide gets a line from 95 to 150. An empty field means no reduction and gets none.
void GameMall::StrikePrice(ICanvas* canvas, const char* stem, int32_t cell) {
  auto* price = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(MallChild(stem, cell)));
  if (price == nullptr || price->GetTextM().empty())
    return;
  const RDPoint at = price->GetPosM();
  const RDSize size = price->GetSizeM();
  // The laid-out width, in the rich edit's own font.
  int32_t width = 0;
  for (int32_t i = 0; i < price->GetTextItemCount(); ++i)
    width += price->GetItem(i)->width;
  const int32_t y = at.y + size.height / 2;
  canvas->DrawLine(at.x - 5, y, at.x + width + 10, y, kStrikeColour);
}

// The base draws first, so that the lines lie over what it paints. Closed records are passed over,
// as their price fields may hold nothing current.
void GameMall::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr)
    return;
  for (int32_t i = 0; i < kCellsPerPage; ++i) {
    const int32_t index = GoodsIndexOfCell(i);
    if (index >= 0 && index < kMaxGoods && (*goodsRecords_)[size_t(index)].Open != 0)
      StrikePrice(canvas, "Price", i);
  }
  for (int32_t i = 0; i < kMaxHot; ++i)
    if ((*hotRecords_)[size_t(i)].Open != 0)
      StrikePrice(canvas, "SortPrice", i);
  RD_CATCH("GameMall::DrawPostM")
}

// ---- events ----

void GameMall::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseGameMall();
  RD_CATCH("GameMall::OnClose")
}

void GameMall::OnLeft(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    PageLeft();
  RD_CATCH("GameMall::OnLeft")
}

void GameMall::OnRight(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    PageRight();
  RD_CATCH("GameMall::OnRight")
}

void GameMall::OnBuy(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // A click on an empty cell can leave selected_ at or beyond goodsCount_; the range test turns
  // that into no purchase, since SelectGoods has already dropped the hot choice.
  if (selected_ >= 0 && selected_ < goodsCount_)
    OpenBulkBuy(&(*goodsRecords_)[size_t(selected_)], &(*goods_)[size_t(selected_)]);
  else if (selectedHot_ >= 0 && selectedHot_ < hotCount_)
    OpenBulkBuy(&(*hotRecords_)[size_t(selectedHot_)], &hot_[size_t(selectedHot_)]);
  RD_CATCH("GameMall::OnBuy")
}

void GameMall::OnTab(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && event.sender != nullptr)
    SelectTab(int32_t(event.sender->RDWndBaseCL::GetParam()));
  RD_CATCH("GameMall::OnTab")
}

void GameMall::OnItemClick(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  // Stored before the call, because SelectGoods only displays the choice and OnBuy later reads it
  // from selected_.
  selected_ = GoodsIndexOfCell(int32_t(event.sender->RDWndBaseCL::GetParam()));
  SelectGoods(selected_);
  RD_CATCH("GameMall::OnItemClick")
}

void GameMall::OnImageClick(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const int32_t param = int32_t(event.sender->RDWndBaseCL::GetParam());
  if (param < kCellsPerPage) {
    selected_ = GoodsIndexOfCell(param);
    SelectGoods(selected_);
  } else if (param < kCellsPerPage + kMaxHot) {
    SelectHot(param - kCellsPerPage);
  }
  RD_CATCH("GameMall::OnImageClick")
}

void GameMall::OnHotClick(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && event.sender != nullptr)
    SelectHot(int32_t(event.sender->RDWndBaseCL::GetParam()) - kCellsPerPage);
  RD_CATCH("GameMall::OnHotClick")
}

// Works from the cell's own index rather than from selected_, so it opens the dialog for the cell
// that was hit. Empty cells fail the range test.
void GameMall::OnItemDblClk(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr)
    return;
  const int32_t index = GoodsIndexOfCell(int32_t(event.sender->RDWndBaseCL::GetParam()));
  if (index >= 0 && index < goodsCount_)
    OpenBulkBuy(&(*goodsRecords_)[size_t(index)], &(*goods_)[size_t(index)]);
  RD_CATCH("GameMall::OnItemDblClk")
}

void GameMall::OnHotDblClk(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr)
    return;
  const int32_t index = int32_t(event.sender->RDWndBaseCL::GetParam()) - kCellsPerPage;
  if (index >= 0 && index < hotCount_)
    OpenBulkBuy(&(*hotRecords_)[size_t(index)], &hot_[size_t(index)]);
  RD_CATCH("GameMall::OnHotDblClk")
}

void GameMall::OnAddYuanBao(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    LuaHelp::OpenUrlByType(kRechargeAddress);
  RD_CATCH("GameMall::OnAddYuanBao")
}

// Looks the dialog up at the moment of the click, and reads its entry and count before Purchase
// closes it. Nothing happens when the dialog is gone or has no entry.
void GameMall::OnPurchase(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  auto* bulk =
      desktop != nullptr ? dynamic_cast<GameMallBulkBuy*>(desktop->TryFindChildM(GameMallBulkBuy::kName)) : nullptr;
  if (bulk != nullptr && bulk->GetEntry() != nullptr)
    Purchase(*bulk->GetEntry(), bulk->GetBulkCount());
  RD_CATCH("GameMall::OnPurchase")
}
