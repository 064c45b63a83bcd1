/*
 * Runs the storage window as a view over records that belong to the item store: the cells are
 * bound to those records and the window keeps no items of its own. The constructor sets the open
 * flags, binds the cells, asks the server for the contents and then brings up the bag. Clicks on
 * cells are checked first and then go to PickOrDrop, SplitAt or the bag. Moving and sorting are
 * requests to the server, while the mouse and the touched record change at once. Role property
 * changes rewrite the silver field, and RefreshCells recomputes the open flags and binds the cells
 * again.
 */
#include "Game/GUI/Items/WareHouse.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/ItemSplitDlg.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Items/WareHouseMoney.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int32_t kStorageWindowStyle = 256;
constexpr int32_t kStorageSplitX = 300;
constexpr int32_t kStorageSplitY = 300;

ItemGUIDataCL* StorageRecords() { return ItemGUIDataStore::GetInstance()->GetWareHouseSlots(); }

// Empty while there is no scene, so callers test the pointer before they ask for the property.
RDSmartPtr<CPlayerSelf> StorageOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

} // namespace

// The attribute is used as an index without a check, and most must not be negative because it is
// compared as unsigned. With most 40, a count of 25 gives 25, 60 gives 40, and -1 turns into
// 4294967295 and also gives 40.
int32_t WareHouse::UsableCells(int attribute, int32_t most) {
  RDSmartPtr<CPlayerSelf> self = StorageOwner();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return 0;
  // The server's count is unsigned: a negative value is a huge one.
  const auto count = static_cast<uint32_t>(property->GetProp().attributes[attribute]);
  return int32_t(std::min<uint32_t>(count, uint32_t(most)));
}

// The storage needs its final position and size before this call, since both decide where the bag
// goes. With a bag 300 wide, a storage at x 51 puts the bag at its right edge, and one at x 400
// puts the bag at x 100. The form is looked up again after ShowPackage because the bag may still
// be absent.
void WareHouse::OpenBagBeside(RDWnd2DBaseCL* storage) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (forms->Get(GUIFormWindow::Package) != nullptr || storage == nullptr)
    return;
  forms->ShowPackage();
  RDWnd2DBaseCL* bag = forms->Get(GUIFormWindow::Package);
  if (bag == nullptr)
    return;
  const RDPoint at = storage->GetPosM();
  const int32_t bagWidth = bag->GetSizeM().width;
  if (at.x < bagWidth)
    bag->SetPosM(at.x + storage->GetSizeM().width, at.y);
  else
    bag->SetPosM(at.x - bagWidth, at.y);
}

WareHouse::WareHouse(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout("WareHouse");
  // A button the layout lacks is skipped, so the window still opens without it.
  const auto button = [this](const char* child, void (WareHouse::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &WareHouse::OnClose);
  button("OutMoney", &WareHouse::OnOutMoney);
  button("SaveMoney", &WareHouse::OnSaveMoney);
  button("SortOut", &WareHouse::OnSortOut);
  button("ToShopMall", &WareHouse::OnToShopMall);
  if (auto* count = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("CountEdit"))) {
    count->SetCanEdit(0);
    count->SetEnableM(false);
  }

  // Without a player usable_ stays 0 and the loop below marks all 40 cells closed. The player was
  // reached through the scene, which is why the scene is used unchecked inside this block.
  RDSmartPtr<CPlayerSelf> self = StorageOwner();
  if (self) {
    usable_ = UsableCells(RoleAttributeIds::kAttrWareHouseCells, kCellCount);
    // A talk target the scene no longer holds is forgotten.
    const uint64_t npc = self->GetDestNpcID();
    if (npc != 0 && !GameSence::Instance()->GetRoleByID(npc))
      self->ClearDestNpcID();
  }
  ItemGUIDataCL* records = StorageRecords();
  char childName[16];
  for (int32_t n = 0; n < kCellCount; ++n) {
    // The flag is set even where the layout has no such cell, because GetEmptySlot goes by the
    // records and not by the controls.
    records[n].Open = n < usable_ ? 1 : 0;
    std::snprintf(childName, sizeof childName, "Item%d", n);
    auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
    cells_[size_t(n)] = cell;
    if (cell == nullptr)
      continue;
    cell->AddLButtonUpCB(WndEventCB(this, &WareHouse::OnCellLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &WareHouse::OnCellRButtonUp));
    // The click handlers read this index back through GetParam and compare it with cells_, so it
    // must equal the cell's place in that array.
    cell->SetCellIndex(n);
    cell->SetItem(&records[n]);
    cell->SetRBtnUse(0);
    cell->SetDblClkUse(0);
  }

  CalSize();
  SetDragable();
  const LogicalScreen screen = LogicalScreen::Get();
  // The fractions are cut off: a 1024 x 768 screen gives 51, 153.
  SetPosM(int32_t(screen.width * 0.05), int32_t(screen.height * 0.2));
  if (RDWndBaseCL* frame = TryFindChildM("GUI_0"))
    frame->SetMsgEnableM(0);
  // Fills the silver field now; otherwise it would wait for the next property change.
  UpdataRoleProperty();
  SetStyleM(kStorageWindowStyle);

  CClientGS::WarehouseOpenReq request{};
  request.f1 = uint16_t(kFirstSite);
  // The end is one past the last cell: cell 39 is site 261, so 262 is sent.
  request.f2 = uint16_t(kFirstSite + kCellCount);
  CNetMgr::GetInstance()->SendPkg(&request);

  OpenBagBeside(this);
  kind_ = kStorage;
  GUIFormManager::GetInstance()->OpenItemWindow(kStorage, "");
}

// The silver dialog is closed here too, for a window destroyed without passing through CloseM. The
// observer entry has to go, or the manager would keep a pointer to a destroyed window.
WareHouse::~WareHouse() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseWareHouse(this);
  forms->CloseItemWindow(kStorage);
  CloseMoneyDialog();
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("WareHouse::~WareHouse")
}

// Called from both CloseM and the destructor, so a missing desktop, a missing dialog or one no
// longer alive is simply passed over.
void WareHouse::CloseMoneyDialog() {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr)
    return;
  if (RDWndBaseCL* dialog = desktop->TryFindChildM(kMoneyDialog); dialog != nullptr && dialog->IsAliveM())
    dialog->CloseM();
}

// A second call while the window is closing does nothing.
void WareHouse::CloseM() {
  RD_TRY
  if (!IsAliveM() || IsClosingM())
    return;
  // The silver dialog goes with the storage, in the same frame.
  CloseMoneyDialog();
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("WareHouse::CloseM")
}

void WareHouse::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = StorageOwner();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  RDWndBaseCL* count = TryFindChildM("CountEdit");
  if (property == nullptr || count == nullptr)
    return;
  // Room for the longest value: 20 digits for a 64-bit number and the ending zero.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, uint64_t(property->GetProp().extAttributes[kExtStoredSilver]));
  count->SetTextM(text);
  RD_CATCH("WareHouse::UpdataRoleProperty")
}

// The alive and closing tests keep a window already on its way out from asking the form manager
// again on later frames.
void WareHouse::UpDatedataM() {
  RD_TRY
  if (IsAliveM() && !IsClosingM() && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseWareHouse();
  RD_CATCH("WareHouse::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

bool WareHouse::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kStorage);
  return RDWnd2DBaseCL::OnActiveM(active);
  RD_CATCH("WareHouse::OnActiveM")
}

// Returns the cell number, 0 to 39, not the site; the caller adds kFirstSite where a site is
// needed. Closed cells are passed over even when their record is empty.
int32_t WareHouse::GetEmptySlot() {
  ItemGUIDataCL* records = StorageRecords();
  for (int32_t n = 0; n < kCellCount; ++n)
    if (records[n].Open != 0 && !records[n].IsValid())
      return n;
  return -1;
}

void WareHouse::BindCells() {
  ItemGUIDataCL* records = StorageRecords();
  for (int32_t n = 0; n < kCellCount; ++n)
    if (RDItemCtrlCL* cell = cells_[size_t(n)])
      cell->SetItem(&records[n]);
}

// The flags are written before the binding so that each cell is handed a record that is already up
// to date. A lower count closes cells but leaves the items in their records.
void WareHouse::RefreshCells() {
  RD_TRY
  usable_ = UsableCells(RoleAttributeIds::kAttrWareHouseCells, kCellCount);
  ItemGUIDataCL* records = StorageRecords();
  for (int32_t n = 0; n < kCellCount; ++n)
    records[n].Open = n < usable_ ? 1 : 0;
  BindCells();
  RD_CATCH("WareHouse::RefreshCells")
}

// A dialog that is closing can still be found under its name, so it is not reused and a new one is
// made. A reused dialog keeps its position and only changes mode. For a new one, a storage at y
// 200 and 400 high with a dialog 150 high gives y 450, both ending at 600.
void WareHouse::OpenMoneyDialog(bool store) {
  RD_TRY
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  auto* dialog = desktop != nullptr ? dynamic_cast<WareHouseMoney*>(desktop->TryFindChildM(kMoneyDialog)) : nullptr;
  if (dialog == nullptr || !dialog->IsAliveM() || dialog->IsClosingM()) {
    dialog = new WareHouseMoney(kMoneyDialog);
    // Right of the storage, the bottoms in line.
    const RDPoint at = GetPosM();
    dialog->SetPosM(at.x + GetSizeM().width, at.y + GetSizeM().height - dialog->GetSizeM().height);
  }
  dialog->SetMode(store);
  RD_CATCH("WareHouse::OpenMoneyDialog")
}

// ---- buttons ----

void WareHouse::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseWareHouse();
}

void WareHouse::OnOutMoney(EventDataD event) {
  if (ReleasedInsideSender(event))
    OpenMoneyDialog(false);
}

void WareHouse::OnSaveMoney(EventDataD event) {
  if (ReleasedInsideSender(event))
    OpenMoneyDialog(true);
}

// Only asks for the sorting; no record is touched here.
void WareHouse::OnSortOut(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CClientGS::ItemSortReq request{};
  request.containerKind = kSortContainer;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("WareHouse::OnSortOut")
}

void WareHouse::OnToShopMall(EventDataD event) {
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
}

// ---- cells ----

void WareHouse::OnCellLButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr)
    return;
  const int32_t n = int32_t(cell->GetParam());
  // The index must lead back to the very control that sent the event, which keeps a foreign or
  // wrongly numbered cell away from the records.
  if (n < 0 || n >= kCellCount || cells_[size_t(n)] != cell)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // Without a mouse manager the click falls through to PickOrDrop, which returns at once.
  if (mouse != nullptr && mouse->GetCursorBaseType() == Package::kCursorSplit)
    SplitAt(n);
  else
    PickOrDrop(n);
  RD_CATCH("WareHouse::OnCellLButtonUp")
}

void WareHouse::OnCellRButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr)
    return;
  const int32_t n = int32_t(cell->GetParam());
  if (n >= 0 && n < kCellCount && cells_[size_t(n)] == cell)
    Tools::MoveItemToPakage(&StorageRecords()[n]);
  RD_CATCH("WareHouse::OnCellRButtonUp")
}

// An empty mouse picks up, an item over its own site is put back, a non-item is refused, and
// anything else is sent as a move. The order matters: the own-site test comes before the request,
// so putting an item back costs no message.
void WareHouse::PickOrDrop(int32_t n) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr || n < 0 || n >= kCellCount)
    return;
  ItemGUIDataCL& record = StorageRecords()[n];
  const int32_t site = kFirstSite + n;
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    // The pick-up: the cell looks empty until the server's answer.
    if (RDItemCtrlCL* cell = cells_[size_t(n)])
      cell->SetItem(&record);
    // The mouse takes the record before it is cleared; the other way round it would be handed an
    // emptied one.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
    return;
  }
  // Cell 5 is site 227, so an item with Pos 227 dropped there is at home. If the cell has been
  // filled in the meantime, neither the record nor the mouse changes.
  if (carried.Pos == site) {
    if (!record.IsValid()) {
      record.Assign(carried);
      mouse->PlaceMouseItem(&carried);
    }
    return;
  }
  if (carried.Kind != 1) {
    // Only items are stored: a skill goes back where it came from and the
    // cell keeps what it shows.
    mouse->ClearMouseItem();
    return;
  }
  // The request names the item by its GUID and only the target site; where it came from is not
  // sent.
  CClientGS::ItemMoveReq request{};
  request.itemId = carried.ItemGUID;
  request.slot = uint16_t(site);
  CNetMgr::GetInstance()->SendPkg(&request);
  // The displaced item is not picked up: the server's notices show where
  // it went.
  if (record.IsValid())
    record.Clear();
  else
    mouse->PlaceMouseItem(&carried);
  // The mouse is emptied in both cases, whether the cell was occupied or free.
  mouse->SetMouseGUIItemData(nullptr);
  RD_CATCH("WareHouse::PickOrDrop")
}

// The record stays unchanged here; the dialog gets its address and a fixed position that does not
// depend on the cell.
void WareHouse::SplitAt(int32_t n) {
  RD_TRY
  if (n < 0 || n >= kCellCount)
    return;
  ItemGUIDataCL& record = StorageRecords()[n];
  if (ItemSplitDlg::CheckSplittable(record))
    Seams::ItemWindows().ItemSplitDlg_ItemSplitDlg(&record, kStorageSplitX, kStorageSplitY);
  RD_CATCH("WareHouse::SplitAt")
}
