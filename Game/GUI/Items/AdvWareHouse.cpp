/*
 * Runs the advanced warehouse window, whose cells show the records of the shared item store
 * directly. The constructor works out how many cells are usable, marks the records open or shut,
 * binds the cells and then asks the server for the contents. A left click moves items between a
 * cell and the mouse, changing the local record at once and sending a move request where the
 * server has to know. The per-frame update closes the window when the player leaves the NPC and
 * binds the cells again when the usable count changes.
 */
#include "Game/GUI/Items/AdvWareHouse.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int32_t kAdvStorageWindowStyle = 256;
// Both ends belong to the bag, which makes 200 sites.
constexpr int32_t kBagFirstSite = 22;
constexpr int32_t kBagLastSite = 221;

ItemGUIDataCL* AdvStorageRecords() { return ItemGUIDataStore::GetInstance()->GetAdvWareHouseSlots(); }

} // namespace

AdvWareHouse::AdvWareHouse(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("AdvWareHouse");
  // A child the layout lacks, or one of another type, is skipped, so the window still opens
  // without that button.
  const auto button = [this](const char* child, void (AdvWareHouse::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &AdvWareHouse::Close_OnLButtonUp);
  button("SortOut", &AdvWareHouse::SortOut_OnLButtonUp);
  button("ToShopMall", &AdvWareHouse::ToShopMall_OnLButtonUp);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  CalSize();
  SetDragable();
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  // Centred across, but a little above the middle. On a 1024 by 768 screen a window of 400 by 300
  // goes to x 512 - 200 = 312 and y 307 - 150 = 157.
  SetPosM(int32_t(screen.width * 0.5) - size.width / 2, int32_t(screen.height * 0.4) - size.height / 2);
  SetStyleM(kAdvStorageWindowStyle);

  // Without a player the count keeps its starting value until UpDatedataM asks again.
  if (GameSence::Instance()->GetPlayerSelf())
    usable_ = WareHouse::UsableCells(RoleAttributeIds::kAttrAdvWareHouseCells, kCellCount);
  SetOpenFlags();
  ItemGUIDataCL* records = AdvStorageRecords();
  char childName[16];
  for (int32_t n = 0; n < kCellCount; ++n) {
    std::snprintf(childName, sizeof childName, "Item%d", n);
    auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
    // Stored even when null, so cells_ always matches the record index and its users must check
    // for null.
    cells_[size_t(n)] = cell;
    if (cell == nullptr)
      continue;
    cell->AddLButtonUpCB(WndEventCB(this, &AdvWareHouse::AdvWareHouseItem_OnLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &AdvWareHouse::Item_OnRButtonUp));
    cell->SetCellIndex(n);
    cell->SetRBtnUse(0);
    cell->SetDblClkUse(0);
  }
  UpdateDataTOGUI();

  CClientGS::WarehouseOpenReq request{};
  request.f1 = uint16_t(kFirstSite);
  request.f2 = uint16_t(kRequestEndSite);
  CNetMgr::GetInstance()->SendPkg(&request);

  WareHouse::OpenBagBeside(this);
  kind_ = kAdvStorage;
  GUIFormManager::GetInstance()->OpenItemWindow(kAdvStorage, "");
}

// Undoes the constructor's registration: the form manager drops its pointer to this window, and
// the OpenItemWindow call gets its matching close.
AdvWareHouse::~AdvWareHouse() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseAdvWareHouse(this);
  forms->CloseItemWindow(kAdvStorage);
  RD_CATCH_IN_DESTRUCTOR("AdvWareHouse::~AdvWareHouse")
}

// With usable_ at 3, records 0 to 2 become open and the rest shut. The flags live in the shared
// store, so this has to run again after each change of usable_.
void AdvWareHouse::SetOpenFlags() {
  ItemGUIDataCL* records = AdvStorageRecords();
  for (int32_t n = 0; n < kCellCount; ++n)
    records[n].Open = n < usable_ ? 1 : 0;
}

// The alive and closing checks keep the close from being asked for again on every frame. The code
// after it still uses members, so CloseAdvWareHouse must not destroy the window before this method
// returns.
void AdvWareHouse::UpDatedataM() {
  RD_TRY
  if (IsAliveM() && !IsClosingM() && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseAdvWareHouse();
  const int32_t usable = WareHouse::UsableCells(RoleAttributeIds::kAttrAdvWareHouseCells, kCellCount);
  // Compared first, so that the flags and the cells are not redone on every frame.
  if (usable != usable_) {
    usable_ = usable;
    SetOpenFlags();
    UpdateDataTOGUI();
  }
  RD_CATCH("AdvWareHouse::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

bool AdvWareHouse::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kAdvStorage);
  return RDWnd2DBaseCL::OnActiveM(active);
  RD_CATCH("AdvWareHouse::OnActiveM")
}

// Gives the lowest index that is both open and empty, or -1 when there is none.
int32_t AdvWareHouse::NoUseSiteIndex() {
  ItemGUIDataCL* records = AdvStorageRecords();
  for (int32_t n = 0; n < kCellCount; ++n)
    if (records[n].Open != 0 && !records[n].IsValid())
      return n;
  return -1;
}

void AdvWareHouse::UpdateDataTOGUI() {
  RD_TRY
  ItemGUIDataCL* records = AdvStorageRecords();
  // Each cell gets the address of its record, not a copy, so the store's array must outlive the
  // binding.
  for (int32_t n = 0; n < kCellCount; ++n)
    if (RDItemCtrlCL* cell = cells_[size_t(n)])
      cell->SetItem(&records[n]);
  ++binds_;
  RD_CATCH("AdvWareHouse::UpdateDataTOGUI")
}

void AdvWareHouse::Close_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseAdvWareHouse();
}

void AdvWareHouse::SortOut_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Only asks the server to sort; no record is changed here.
  CClientGS::ItemSortReq request{};
  request.containerKind = kSortContainer;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("AdvWareHouse::SortOut_OnLButtonUp")
}

void AdvWareHouse::ToShopMall_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
}

void AdvWareHouse::AdvWareHouseItem_OnLButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr)
    return;
  const int32_t n = int32_t(cell->GetParam());
  // The number is trusted only if that slot really holds the sender, which also keeps it inside
  // the array.
  if (n >= 0 && n < kCellCount && cells_[size_t(n)] == cell)
    DORBtnNormalStatus(n);
  RD_CATCH("AdvWareHouse::AdvWareHouseItem_OnLButtonUp")
}

void AdvWareHouse::Item_OnRButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr)
    return;
  const int32_t n = int32_t(cell->GetParam());
  if (n >= 0 && n < kCellCount && cells_[size_t(n)] == cell)
    Tools::MoveItemToPakage(&AdvStorageRecords()[n]);
  RD_CATCH("AdvWareHouse::Item_OnRButtonUp")
}

// With an empty mouse the cell's item is picked up. An item carried from this same cell is put
// back without a request. Any other item is checked for where it came from, requested as a move,
// and then either swapped with the cell's item or placed.
void AdvWareHouse::DORBtnNormalStatus(int32_t n) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr || n < 0 || n >= kCellCount)
    return;
  ItemGUIDataCL& record = AdvStorageRecords()[n];
  if (record.Open == 0)
    return;
  const int32_t site = kFirstSite + n;
  // Held by value, because the calls below change what the mouse carries while its old item is
  // still needed.
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    if (RDItemCtrlCL* cell = cells_[size_t(n)])
      cell->SetItem(&record);
    // The mouse must take the item before the record is cleared, or it would be handed an empty
    // one.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
    return;
  }
  // Pos still names the site the item was lifted from. If the cell has been filled again
  // meanwhile, nothing happens and the item stays on the mouse.
  if (carried.Pos == site) {
    if (!record.IsValid()) {
      record.Assign(carried);
      mouse->PlaceMouseItem(&carried);
    }
    return;
  }
  if (carried.Kind == 1) {
    // The bag range includes its last site, while the warehouse range ends one before kFirstSite +
    // kCellCount.
    const bool fromBag = carried.Pos >= kBagFirstSite && carried.Pos <= kBagLastSite;
    const bool fromHere = carried.Pos >= kFirstSite && carried.Pos < kFirstSite + kCellCount;
    if (!fromBag && !fromHere) {
      auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
      box->SetMessageText("只有包裹中的物品才能放入仓库");
      // The item goes back where it came from with the next refresh.
      mouse->SetMouseGUIItemData(nullptr);
      GameItemData::GetInstance()->SetNeedUpdate();
    } else {
      CClientGS::ItemMoveReq request{};
      // The item is named by its GUID and the slot is the target site; the site it came from is
      // not filled in.
      request.itemId = carried.ItemGUID;
      request.slot = uint16_t(site);
      CNetMgr::GetInstance()->SendPkg(&request);
    }
  }
  if (record.IsValid()) {
    // A swap: the cell's item comes onto the mouse.
    mouse->SetMouseGUIItemData(&record);
    record.Clear();
  } else {
    mouse->PlaceMouseItem(&carried);
  }
  RD_CATCH("AdvWareHouse::DORBtnNormalStatus")
}
