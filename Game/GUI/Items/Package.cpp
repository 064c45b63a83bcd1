/*
 * Runs the bag window: it binds 40 cell controls to one page of the slot store's records and turns
 * clicks into requests to the server. A left click passes through the double-click base to
 * OnCellClick, which chooses by cursor mode between split, refine and pick or drop; a right click
 * goes to HandOver. Moves change the records and the mouse at once, ahead of the server's answer.
 * Page sizes and money are redrawn when the role's properties change, and each update recomputes
 * which records are locked. Cells must be found before they are bound, and page_ decides which
 * records they show.
 */
#include "Game/GUI/Items/Package.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/ItemSplitDlg.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/VirtualKey.h"
#include "data/DBManager/DBManager.h"

namespace {

using namespace RoleAttributeIds;

constexpr int32_t kBagWindowStyle = 256;
constexpr uint8_t kBagEquipmentType = 1;
constexpr uint8_t kBagMaterialType = 4;
constexpr int32_t kSplitDialogX = 300;
constexpr int32_t kSplitDialogY = 300;

ItemGUIDataCL* BagRecords() { return ItemGUIDataStore::GetInstance()->GetPackageSlots(); }

// Gives an empty pointer when there is no scene, so callers test the result before using it.
RDSmartPtr<CPlayerSelf> BagOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

// A page size as the server sent it (an unsigned count), as a count of
// cells of one page.
int32_t PageCells(int32_t size) { return int32_t(std::min<uint32_t>(uint32_t(size), Package::kCellsPerPage)); }

// A null row answers no, so HandOver can pass the result of a failed lookup. Type 4 with SubType
// 14 or 15 is a stone; type 4 with SubType 13 is not.
bool IsRefineStone(const ItemRecord* row) {
  return row != nullptr && row->Type == kBagMaterialType && (row->SubType == 14 || row->SubType == 15);
}

// Bag sites run from 22 to 221, so the cast to 16 bits loses nothing for them. Only the request
// goes out here; the caller changes the record and the mouse itself.
void SendMove(uint64_t itemId, int32_t site) {
  CClientGS::ItemMoveReq request{};
  request.itemId = itemId;
  request.slot = uint16_t(site);
  CNetMgr::GetInstance()->SendPkg(&request);
}

void SetCursor(int32_t cursor) {
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
    mouse->SetCursorType(cursor);
}

} // namespace

Package::Package(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout("Package");
  if (GetSizeM().width == 0)
    CalSize();
  SetStyleM(kBagWindowStyle);
  SetDragable();
  if (RDWndBaseCL* background = TryFindChildM("GUI_2"))
    background->SetMsgEnableM(0);
  // In hundredths of the main window: 35 % across, 20 % down by default.
  WindowPattern::PlaceFromStore(this, 35, 20, 1);

  const auto button = [this](const char* child, void (Package::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Baitan", &Package::OnBaitan);
  button("Close", &Package::OnClose);
  button("DivideItem", &Package::OnDivideItem);
  button("SettlePackage", &Package::OnSettle);
  button("GoldButton", &Package::OnGold);
  button("ExtPackage", &Package::OnExtPackage);
  button("LockItem", &Package::OnNothing);
  button("Shop", &Package::OnNothing);
  // The longest name built in this buffer is "PakageTool4", 11 characters and the terminator.
  char childName[16];
  for (int32_t k = 0; k < kPageCount; ++k) {
    std::snprintf(childName, sizeof childName, "Page%d", k);
    if (auto* page = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(childName))) {
      // The button carries its page number, which OnPageButton reads back; one handler therefore
      // serves all five buttons.
      page->SetParam(uint32_t(k));
      page->AddLButtonUpCB(WndEventCB(this, &Package::OnPageButton));
    }
  }
  for (const char* money : {"YinLiang", "BindYinLiang"})
    if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(money))) {
      edit->SetCanEdit(0);
      edit->SetTextM("0");
    }
  if (auto* silver = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("YinLiang"))) {
    silver->AddLButtonUpCB(WndEventCB(this, &Package::OnGold));
    silver->SetOnLButtonDown(WndEventCB(this, &Package::OnNothing));
  }

  // page_ starts at -1, so this counts as a change of page. cells_ is still all null here and
  // BindCells skips every entry; what this call achieves is page_ = 0 and the mark on the page
  // button.
  SetPage(0);
  ItemGUIDataCL* records = BagRecords();
  for (int32_t i = 0; i < kCellsPerPage; ++i)
    records[i].Open = 1;
  for (int32_t i = 0; i < kCellsPerPage; ++i) {
    std::snprintf(childName, sizeof childName, "Item%d", i);
    RDItemCtrlCL* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
    // A cell missing from the layout, or of another control type, stays null in cells_. The rest
    // of the class tests for null instead of relying on all 40 being there.
    cells_[size_t(i)] = cell;
    if (cell == nullptr)
      continue;
    cell->AddLButtonUpCB(WndEventCB(this, &Package::OnCellLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &Package::OnCellRButtonUp));
    cell->SetCellIndex(i);
    cell->SetRBtnUse(0);
    cell->SetDblClkUse(1);
  }
  for (int32_t i = 0; i < kToolCount; ++i) {
    std::snprintf(childName, sizeof childName, "PakageTool%d", i);
    // The tool cells are only looked up here; RefreshAll is what gives them their records.
    tools_[size_t(i)] = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
  }
  // The cells were found after the first page was set: bind them now.
  BindCells();
  UpdataRoleProperty();
}

Package::~Package() {
  // An exception that left a destructor would end the program, so the whole body is guarded.
  // StorePlace saves the position that the constructor's PlaceFromStore restores for the next bag.
  RD_TRY
  FireLuaEvent(LuaEvent::kPackageClosed);
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleasePackage(this);
  RD_CATCH_IN_DESTRUCTOR("Package::~Package")
}

// A window that is dead or already closing returns at once, so a repeated close does not clear the
// form manager's entry again. That entry is cleared before the base class starts closing.
void Package::CloseM() {
  RD_TRY
  if (!IsAliveM() || IsClosingM())
    return;
  GUIFormManager::GetInstance()->ClearPackage();
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("Package::CloseM")
}

// n is not checked here: callers must pass 0 to 39. Cell 5 on page 2 gives record 5 + 40 * 2 = 85.
// The max turns the initial page_ of -1 into page 0 instead of a negative index.
ItemGUIDataCL& Package::RecordAt(int32_t n) { return BagRecords()[n + kCellsPerPage * std::max(page_, 0)]; }

void Package::BindCells() {
  ItemGUIDataCL* records = BagRecords();
  const int32_t first = kCellsPerPage * std::max(page_, 0);
  for (int32_t i = 0; i < kCellsPerPage; ++i)
    if (RDItemCtrlCL* cell = cells_[size_t(i)]) {
      // The cell is given the address of the store's record, which PickOrDrop later compares with
      // GetRecord. The refine animation is updated after the record is set, as it belongs to the
      // item now shown.
      cell->SetItem(&records[first + i]);
      Tools::UpdateRefineAnimate(cell);
    }
}

void Package::SetMoneyText(const char* edit, int64_t value) {
  if (RDWndBaseCL* wnd = TryFindChildM(edit)) {
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes hold it and the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    wnd->SetTextM(text);
  }
}

void Package::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = BagOwner();
  // No scene, no player or no property object all end as null. The bag then falls back to one open
  // page of 40 cells.
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr) {
    capacity_ = kCellsPerPage;
    pageSizes_ = {kCellsPerPage, 0, 0, 0, 0};
  } else {
    // Each page has 40 cells whatever the server says: a larger size would
    // count records of the next page.
    const SRoleProp& prop = property->GetProp();
    // PageCells reads the size as unsigned before limiting it, so 20 stays 20, 64 becomes 40 and
    // -1, a huge unsigned value, becomes 40 as well.
    for (int32_t k = 0; k < kPageCount; ++k)
      pageSizes_[size_t(k)] = PageCells(prop.bagSizes[k]);
    // Page 0 counts as a full 40 here. With sizes 40, 40, 20, 0, 0 the capacity is 40 + 40 + 20 =
    // 100.
    capacity_ = kCellsPerPage + pageSizes_[1] + pageSizes_[2] + pageSizes_[3] + pageSizes_[4];
  }
  // Open is written for all 200 records, so a page that shrinks also closes its cells. With a size
  // of 20 on page 2, records 80 to 99 are open and 100 to 119 closed. This comes before the null
  // return so that the fallback sizes reach the records too.
  ItemGUIDataCL* records = BagRecords();
  for (int32_t k = 0; k < kPageCount; ++k)
    for (int32_t i = 0; i < kCellsPerPage; ++i)
      records[k * kCellsPerPage + i].Open = i < pageSizes_[size_t(k)] ? 1 : 0;
  if (property == nullptr)
    return;
  const SRoleProp& prop = property->GetProp();
  if (auto* weight = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("PackageWeight"))) {
    const int64_t current = prop.attributes[kAttrWeight];
    const int64_t limit = prop.attributes[kAttrMaxWeight];
    // A limit of 0 or less would make the division meaningless, so it shows an empty bar. 30 of
    // 120 gives 0.25; 150 of 120 is held at 1.
    const float share = limit <= 0 ? 0.0f : std::clamp(float(current) / float(limit), 0.0f, 1.0f);
    weight->SetShowRate(0.0f, share, 0.0f, 1.0f);
  }
  char childName[16];
  // A page with no cells hides its button, and ActivatePage relies on that visibility to refuse
  // the page.
  for (int32_t k = 0; k < kPageCount; ++k) {
    std::snprintf(childName, sizeof childName, "Page%d", k);
    if (RDWndBaseCL* button = TryFindChildM(childName))
      button->SetVisibleM(pageSizes_[size_t(k)] != 0);
  }
  SetMoneyText("BindYinLiang", prop.extAttributes[kExtBindSilver]);
  SetMoneyText("YinLiang", prop.extAttributes[kExtSilver]);
  SetMoneyText("YuanBao", prop.extAttributes[kExtYuanBao]);
  SetMoneyText("BindYuanBao", prop.extAttributes[kExtBindYuanBao]);
  RD_CATCH("Package::UpdataRoleProperty")
}

void Package::SetPage(int32_t page) {
  RD_TRY
  if (page < 0 || page >= kPageCount)
    return;
  // Cells are bound again only when the page changes; the button marks below are redone on every
  // valid call. A caller whose records changed on the same page has to call BindCells itself, as
  // RefreshAll does.
  if (page != page_) {
    page_ = page;
    BindCells();
  }
  char childName[16];
  for (int32_t k = 0; k < kPageCount; ++k) {
    std::snprintf(childName, sizeof childName, "Page%d", k);
    if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(childName)))
      button->SetIsActivePageBtn(k == page);
  }
  RD_CATCH("Package::SetPage")
}

int32_t Package::ActivatePage(int32_t page) {
  RD_TRY
  char childName[16];
  // The buffer holds "Page" with any 32-bit number: at most 4 + 11 characters and the terminator.
  // A number for which the layout has no button finds nothing and returns 0.
  std::snprintf(childName, sizeof childName, "Page%d", page);
  RDWndBaseCL* button = TryFindChildM(childName);
  if (button == nullptr || !button->IsVisibleM())
    return 0;
  SetPage(page);
  return 1;
  RD_CATCH("Package::ActivatePage")
}

void Package::RefreshAll() {
  RD_TRY
  BindCells();
  ItemGUIDataCL* toolRecords = ItemGUIDataStore::GetInstance()->GetExtBagSlots();
  for (int32_t i = 0; i < kToolCount; ++i) {
    // Tool records do not depend on the server's page sizes, so they are opened unconditionally.
    toolRecords[i].Open = 1;
    if (RDItemCtrlCL* cell = tools_[size_t(i)]) {
      cell->SetItem(&toolRecords[i]);
      Tools::UpdateRefineAnimate(cell);
    }
  }
  UpdataRoleProperty();
  // page_ is unchanged, so this does not bind the cells a second time; it only renews the page
  // buttons' marks.
  SetPage(page_);
  RD_CATCH("Package::RefreshAll")
}

void Package::ShowStallBeside() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // A stall window that is already open keeps its position and only has its items checked.
  if (forms->Get(GUIFormWindow::GameStall) != nullptr) {
    Seams::ItemWindows().GameStall_CheckItems(forms->GetGameStall());
    return;
  }
  forms->ShowGameStall();
  // Looked up again after the show call, because without a window there is nothing to place.
  RDWnd2DBaseCL* stall = forms->Get(GUIFormWindow::GameStall);
  if (stall == nullptr)
    return;
  const RDPoint at = GetPosM();
  const int32_t stallWidth = stall->GetSizeM().width;
  // The stall goes to the left if at least 20 units remain beside it. With the bag at x 500 and a
  // stall 300 wide it lands at 200; with the bag at 310 only 10 would remain, so it goes to the
  // bag's right edge.
  if (at.x - stallWidth >= kStallGap)
    stall->SetPosM(at.x - stallWidth, at.y);
  else
    stall->SetPosM(at.x + GetSizeM().width, at.y);
  RD_CATCH("Package::ShowStallBeside")
}

void Package::LockSlotById(uint64_t itemId, int32_t value) {
  if (itemId == 0)
    return;
  // The value lasts until the next LockPass, which writes the lock of every bag record anew. A
  // lock that must persist needs its item id among those LockPass collects.
  ItemGUIDataCL* records = BagRecords();
  for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    if (records[i].ItemGUID == itemId) {
      records[i].lock = value;
      return;
    }
}

// ---- buttons ----

void Package::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ClosePackage();
}

// Sends only the sort request; no record is moved here.
void Package::OnSettle(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CClientGS::ItemSortReq request{};
  request.containerKind = 0;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("Package::OnSettle")
}

void Package::OnBaitan(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  RDSmartPtr<CPlayerSelf> self = BagOwner();
  if (!self)
    return;
  // A nonzero stall state shows the stall window straight away. With state 0 the server is asked
  // first and no window is opened here.
  if (self->GetStallState() != 0) {
    ShowStallBeside();
    return;
  }
  CClientGS::TradeStallReadyReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
  CNetMgr::GetInstance()->Run();
  RD_CATCH("Package::OnBaitan")
}

void Package::OnDivideItem(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  // Whatever the mouse carries is cleared before the mode changes. Split mode starts only with a
  // free cell for the new stack: 99 items in a capacity of 100 allow it, 100 do not.
  mouse->ClearMouseItem();
  if (int64_t(GameItemData::GetInstance()->GetPackItemCount()) < capacity_)
    mouse->SetCursorType(kCursorSplit);
  RD_CATCH("Package::OnDivideItem")
}

// Serves both the gold button and a click on the "YinLiang" edit.
void Package::OnGold(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance()) {
    mouse->SetCursorType(kCursorMoney);
    mouse->SetMoneyOnMouse(1);
  }
}

void Package::OnExtPackage(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The button works as a toggle: an open dialog is closed, otherwise one is created with the bag
  // as its argument.
  if (RDWndBaseCL* dialog = TryFindChildM("ExtPackageDlg"))
    dialog->CloseM();
  else
    Seams::ItemWindows().ExtPakageDlg_ExtPakageDlg(this);
  RD_CATCH("Package::OnExtPackage")
}

void Package::OnPageButton(EventDataD event) {
  if (ReleasedInsideSender(event) && event.sender != nullptr)
    SetPage(int32_t(event.sender->GetParam()));
}

// ---- cells ----

void Package::OnCellLButtonUp(EventDataD event) {
  RD_TRY
  if (!IsCellBusy(event))
    OnDblClickEvent(event);
  // Done even when the cell was busy and the click was not passed on.
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender))
    Tools::UpdateRefineAnimate(cell);
  RD_CATCH("Package::OnCellLButtonUp")
}

void Package::OnCellClick(EventDataD event) {
  RD_TRY
  int32_t n = -1;
  // The cell is identified by comparing window pointers, so a sender that is not one of the 40
  // cells leaves n at -1 and is ignored.
  for (int32_t i = 0; i < kCellsPerPage && n < 0; ++i)
    if (cells_[size_t(i)] != nullptr && static_cast<RDWndBaseCL*>(cells_[size_t(i)]) == event.sender)
      n = i;
  if (n < 0)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // Without a mouse manager the click counts as normal mode, and PickOrDrop then returns because
  // it needs the mouse too.
  const int32_t cursor = mouse != nullptr ? mouse->GetCursorBaseType() : kCursorNormal;
  if (cursor == kCursorSplit)
    SplitAt(n);
  else if (cursor == kCursorRefine)
    RefineAt(n);
  else
    PickOrDrop(n);
  RD_CATCH("Package::OnCellClick")
}

void Package::PickOrDrop(int32_t n) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr || n < 0 || n >= kCellsPerPage)
    return;
  ItemGUIDataCL& record = RecordAt(n);
  // The server's site number, not the record index: cell 5 on page 2 is record 85 and site 85 + 22
  // = 107. Requests and the comparison with carried.Pos use the site.
  const int32_t site = n + kCellsPerPage * std::max(page_, 0) + kFirstSite;
  // This stands before all other handling, so a locked item can be neither linked, picked up nor
  // used as a drop target.
  if (record.IsValid() && record.lock != 0)
    return;
  // The high bit of the key state means the key is down; the low bit is a toggle and must not
  // count.
  if (record.IsValid() && (GetKeyStateOf(Wnd::kVkControl) & 0x8000) != 0) {
    WindowManagerSeam& w = Seams::WindowManager();
    w.ChatWindow_AddItemLinkToChatWindow(w.GameMainInterface_GetChatWindow(w.GUIFormManager_GetGameMainInterface()),
                                         record.ItemGUID);
    return;
  }
  RDItemCtrlCL* cell = cells_[size_t(n)];
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!(carried.IsValid() && carried.HasItemGUID())) {
    // The pick-up: the cell looks empty until the server's answer.
    if (cell != nullptr)
      cell->SetItem(&record);
    // The mouse must receive the record before Clear empties it; in the reverse order the item's
    // data would be gone.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
    return;
  }
  // Dropping on the site the item came from is a cancelled pick-up: the record is refilled and no
  // request is sent. If the record has been filled again meanwhile, it is left alone and the mouse
  // keeps its item.
  if (carried.Pos == site && (cell == nullptr || cell->GetRecord() == &record)) {
    if (!record.IsValid()) {
      record.Assign(carried);
      mouse->PlaceMouseItem(&carried);
    }
    return;
  }
  GameItemData* items = GameItemData::GetInstance();
  const ItemEntity* carriedItem = items->GetItemInfoByID(carried.ItemGUID);
  const ItemEntity* targetItem = record.IsValid() ? items->GetItemInfoByID(record.ItemGUID) : nullptr;
  const ItemRecord* row = carriedItem != nullptr ? CDBManager::Instance()->FindItem(carriedItem->TemplateID) : nullptr;
  // Merging needs both items known, the same template and a stack limit above 1. If a lookup fails
  // this is false, and the drop is handled as a plain move or a swap.
  const bool sameStack = carriedItem != nullptr && targetItem != nullptr &&
                         carriedItem->TemplateID == targetItem->TemplateID && row != nullptr && row->Stack > 1;
  // Only a merge of a bound with an unbound stack comes here. Bind values 1 and 0 differ and take
  // this path; 1 and 1, or 0 and 0, go on to the ordinary move below.
  if (sameStack && (carriedItem->Bind != 0) != (targetItem->Bind != 0)) {
    CClientGS::ItemMoveReq request{};
    request.itemId = carried.ItemGUID;
    request.slot = uint16_t(site);
    // The player chose not to be asked again: that is a yes, not a no.
    if (MessageBoxCL::GetCheckState(5) == 0) {
      CNetMgr::GetInstance()->SendPkg(&request);
    } else {
      auto* box = new MessageBoxCL("MessageBox", 5, MessageBoxCL::kOkCancel);
      box->SetMessageText("与绑定物品合并物品将绑定，是否继续？");
      // The move is not sent in this branch; the complete request travels with the box, since the
      // mouse lets go of the item below before the player answers.
      box->SetUserData(MessageBoxCL::MakeUserData(request));
    }
    mouse->PlaceMouseItem(nullptr);
    items->SetNeedUpdate();
    return;
  }
  if (record.Pos == carried.Pos) {
    record.Assign(carried);
    mouse->PlaceMouseItem(&carried);
    return;
  }
  SendMove(carried.ItemGUID, site);
  // A merge or a drop on an empty cell ends the carrying. With a different item in the cell it is
  // a swap: that item goes onto the mouse, again before its record is cleared.
  if (sameStack || !record.IsValid()) {
    mouse->PlaceMouseItem(&carried);
  } else {
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
  }
  RD_CATCH("Package::PickOrDrop")
}

void Package::SplitAt(int32_t n) {
  RD_TRY
  if (n < 0 || n >= kCellsPerPage)
    return;
  ItemGUIDataCL& record = RecordAt(n);
  // An unsuitable record opens no dialog, and split mode is not ended here in either case.
  if (ItemSplitDlg::CheckSplittable(record))
    Seams::ItemWindows().ItemSplitDlg_ItemSplitDlg(&record, kSplitDialogX, kSplitDialogY);
  RD_CATCH("Package::SplitAt")
}

void Package::RefineAt(int32_t n) {
  RD_TRY
  if (n < 0 || n >= kCellsPerPage)
    return;
  ItemGUIDataCL& record = RecordAt(n);
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // 0 stands for no stone chosen, which the test below treats like a missing mouse manager.
  const uint64_t stone = mouse != nullptr ? mouse->GetRefineItemID() : 0;
  const ItemEntity* item = record.IsValid() ? GameItemData::GetInstance()->GetItemInfoByID(record.ItemGUID) : nullptr;
  const ItemRecord* row = item != nullptr ? CDBManager::Instance()->FindItem(item->TemplateID) : nullptr;
  // The stone cannot be its own target. An empty cell or an unknown item gives a null row, so
  // nothing is sent and no message appears.
  if (row != nullptr && stone != 0 && stone != record.ItemGUID) {
    if (row->Type == kBagEquipmentType) {
      CClientGS::ItemRefineReq request{};
      request.itemId = stone;
      request.targetItemId = record.ItemGUID;
      CNetMgr::GetInstance()->SendPkg(&request);
    } else {
      Seams::WindowManager().Tools_AddTempSystemInfo("只能精炼装备！", kRefineLineColour, 0);
    }
  }
  // Reached after a request, a refusal and a click on an empty cell alike, so one click on a cell
  // ends refine mode.
  SetCursor(kCursorNormal);
  RD_CATCH("Package::RefineAt")
}

void Package::OnCellRButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr || !ReleasedInsideSender(event))
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // In refine mode a right click only cancels the mode; the item under it is neither used nor
  // handed over.
  if (mouse != nullptr && mouse->GetCursorBaseType() == kCursorRefine) {
    mouse->SetCursorType(kCursorNormal);
    return;
  }
  const int32_t n = int32_t(cell->GetParam());
  // The control's number must lead back to the same control in cells_, otherwise RecordAt would
  // pick a record that this cell does not show.
  if (n < 0 || n >= kCellsPerPage || cells_[size_t(n)] != cell)
    return;
  ItemGUIDataCL& record = RecordAt(n);
  if (record.lock != 0)
    return;
  HandOver(record);
  RD_CATCH("Package::OnCellRButtonUp")
}

// The number of the item window in front decides: 0 means none, so a stone starts refine mode and
// another valid item is used. Numbers from kFirstScriptWindow up go to Lua, kFixSell goes through
// its seam, and the rest go to PutItem. OnCellRButtonUp has already turned locked records away.
void Package::HandOver(ItemGUIDataCL& record) {
  const int32_t front = GUIFormManager::GetInstance()->GetCurItemWindow();
  if (front == 0) {
    const ItemRecord* row = record.IsValid() ? CDBManager::Instance()->FindItem(record.ObjID) : nullptr;
    MouseManagerCL* mouse = MouseManagerCL::GetInstance();
    if (IsRefineStone(row) && mouse != nullptr) {
      mouse->SetCursorType(kCursorRefine);
      mouse->SetRefineItemID(record.ItemGUID);
    } else if (record.IsValid()) {
      record.Use();
    }
    return;
  }
  if (front >= ItemWindowBase::kFirstScriptWindow) {
    // The script gets the record's number, never its address.
    FireLuaEventWithParams(LuaEvent::kBagSlotInItemWindow, LuaEventValue::Int(front),
                           LuaEventValue::Handle(record.GetHandle()));
    return;
  }
  if (front == ItemWindowBase::kFixSell) {
    GUIFormManager* forms = GUIFormManager::GetInstance();
    if (forms->Get(GUIFormWindow::FixSellItemGUI) != nullptr)
      Seams::ItemWindows().FixSellItemGUI_PutItem(forms->GetFixSellItemGUI(), &record);
    return;
  }
  // The cast gives null both when no window of that kind is found and when it is no
  // ItemWindowBase; the click then does nothing.
  if (auto* window = dynamic_cast<ItemWindowBase*>(ItemWindowBase::WindowOfKind(front)))
    window->PutItem(&record);
}

// ---- the lock pass ----

void Package::UpDatedataM() {
  RD_TRY
  UpdateDblClickMark();
  // Runs before the base class's update, so that update already finds this pass's marks.
  LockPass();
  RD_CATCH("Package::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

void Package::LockPass() {
  RD_TRY
  lockIds_.clear();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
  RDSmartPtr<CPlayerSelf> self = BagOwner();
  // The goods count as held while the player has a stall state or while the stall window is open;
  // either one is enough.
  if ((self && self->GetStallState() != 0) || forms->Get(GUIFormWindow::GameStall) != nullptr)
    for (const StallGoodsRecord& goods : store->GetStallGoodsList())
      lockIds_.push_back(goods.itemId);
  if (forms->Get(GUIFormWindow::FixSellItemGUI) != nullptr)
    lockIds_.push_back(Seams::ItemWindows().FixSellItemGUI_GetCurItemId(forms->GetFixSellItemGUI()));
  const ItemGUIDataCL* trade = store->GetExchangeData();
  // Trade places without an item may add id 0; the sweep below passes over that id.
  for (int32_t i = 0; i < ItemGUIDataStore::kExchangeCount; ++i)
    lockIds_.push_back(trade[i].ItemGUID);
  for (const int32_t kind : {7, 14, 8, 9, 12, 13, 10}) {
    RDWnd2DBaseCL* window = ItemWindowBase::WindowOfKind(kind);
    if (window == nullptr)
      continue;
    // heldIds_ is emptied before each window fills it, so ids of the previous window are not
    // appended twice.
    heldIds_.clear();
    Seams::ItemWindows().ItemWindowBase_GetHeldItems(window, kind, heldIds_);
    lockIds_.insert(lockIds_.end(), heldIds_.begin(), heldIds_.end());
  }
  for (const GUIFormItemWindow& entry : forms->GetItemWindowList()) {
    // The name is what the Lua call is made with, so an entry without one cannot be asked.
    if (entry.name.empty())
      continue;
    heldIds_.clear();
    LuaHelp::GetGUIDListByLuaFunc(entry.name, heldIds_);
    lockIds_.insert(lockIds_.end(), heldIds_.begin(), heldIds_.end());
  }
  // One sweep over the bag instead of a search per id: the same marks as
  // unlocking every record and locking each id's record.
  std::sort(lockIds_.begin(), lockIds_.end());
  ItemGUIDataCL* records = BagRecords();
  for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
    const uint64_t id = records[i].ItemGUID;
    records[i].lock = id != 0 && std::binary_search(lockIds_.begin(), lockIds_.end(), id) ? 1 : 0;
  }
  RD_CATCH("Package::LockPass")
}
