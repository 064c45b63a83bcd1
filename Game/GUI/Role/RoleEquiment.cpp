/*
 * Runs the local player's equipment window: worn items are picked up and put down with the left
 * button, sent to the bag with the right, and two child pages open beside them. The cells point
 * straight at the item store's equipment records, so there is no copy to keep in step. Item moves
 * are asked of the server through CNetMgr; the left-button path also changes the records and the
 * mouse item at once. The constructor registers the window as an observer of the role properties,
 * and the destructor takes it off again.
 */
#include "Game/GUI/Role/RoleEquiment.h"

#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Role/EnhanceProperty.h"
#include "Game/GUI/Role/RoleGUI.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr uint32_t kEquipmentWindowStyle = 256;
constexpr int32_t kSexAttribute = 181;
constexpr int32_t kLevelAttribute = 0;
constexpr char kBagFullLine[] = "包裹空间不足";

// Empty when there is no scene, so callers test the pointer before they use it.
RDSmartPtr<CPlayerSelf> EquipmentOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

ItemGUIDataCL* EquipRecords() { return ItemGUIDataStore::GetInstance()->GetEquipSlots(); }

} // namespace

// Binds the records first and adds the click handlers afterwards. The RoleGUI page is not made
// here: showRoleGui_ is set to 1, and UpDatedataM makes the page once the opening effect is done.
RoleEquiment::RoleEquiment(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  rightPressed_ = -1;
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  SetStyleM(kEquipmentWindowStyle);
  // In hundredths of the main window: 35 % across, 20 % down by default.
  WindowPattern::PlaceFromStore(this, 35, 20, 1);

  const auto button = [this](const char* child, void (RoleEquiment::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("RoleProperty", &RoleEquiment::RoleEnhanceProperty_OnLButtonUp);
  ShapeCells();
  button("ShowRoleGUI", &RoleEquiment::ShowRoleGUI_OnLButtonUp);
  button("Close", &RoleEquiment::Close_OnLButtonUp);

  EquipmentPanel::PrepareHeader(this, WndEventCB(this, &RoleEquiment::RichEdit_OnLButtonUp),
                                WndEventCB(this, &RoleEquiment::OnInitTip));
  UpdateDataTOGUI();
  // Cells from kClickCells on get no handlers. The number set here is what the right-button
  // handlers compare between press and release.
  for (int32_t k = 0; k < kClickCells; ++k) {
    RDItemCtrlCL* cell = GetCell(k);
    if (cell == nullptr)
      continue;
    cell->AddLButtonUpCB(WndEventCB(this, &RoleEquiment::Equiment_OnLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &RoleEquiment::Equiment_OnRButtonUp));
    cell->RegistEventM(GuiEvent::kRButtonDown, WndEventCB(this, &RoleEquiment::Equiment_OnRButtonDown));
    cell->SetCellIndex(k);
    cell->SetRBtnUse(0);
  }
  showRoleGui_ = 1;
  SetShowEffect(true);
  UpdataRoleProperty();

  // The answer (3:121 about the own id) brings the family title.
  CClientGS::PlayerQueryReq query{};
  // The player is asked for by name; the field's size goes along to keep the copy inside the
  // packet.
  CopyTextField(query.playerName, sizeof query.playerName, Seams::WindowManager().Tools_GetPlayerSelfName());
  CNetMgr::GetInstance()->SendPkg(&query);
  RD_CATCH("RoleEquiment::RoleEquiment")
}

// The place is stored while the window still has its position. ObserverMgr was given a raw pointer
// to this window, so the entry has to go before the object does.
RoleEquiment::~RoleEquiment() {
  RD_TRY
  FireLuaEvent(LuaEvent::kRoleEquipmentClosed);
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseRoleEquiment(this);
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("RoleEquiment::~RoleEquiment")
}

// Gives the equipment slot of a cell, counted from 1, or 0 for a number that has none, such as -1.
// Cell 17 stands outside the table and is answered apart.
int32_t RoleEquiment::SlotOfCell(int32_t k) {
  if (k >= 0 && k < kCellCount)
    return kCellSlots[size_t(k)];
  return k == 17 ? kFigureSlot : 0;
}

RDItemCtrlCL* RoleEquiment::GetCell(int32_t k) { return EquipmentPanel::Cell(this, k); }

// The figure is set only when the player and his property are there; otherwise it stays as the
// panel's ShapeCells left it.
void RoleEquiment::ShapeCells() {
  EquipmentPanel::ShapeCells(this);
  RDSmartPtr<CPlayerSelf> self = EquipmentOwner();
  if (CRoleProperty* property = self ? self->GetProperty() : nullptr)
    EquipmentPanel::SetFigure(this, property->GetProp().attributes[kSexAttribute]);
}

void RoleEquiment::UpdateDataTOGUI() {
  RD_TRY
  ItemGUIDataCL* equip = EquipRecords();
  for (int32_t k = 0; k < kCellCount; ++k) {
    // Opens the record at index k, while the cell below is bound through kCellSlots, so the two
    // lines usually touch different records. The table's entries count from 1: an entry of 5 means
    // equip[4].
    equip[k].Open = 1;
    if (RDItemCtrlCL* cell = GetCell(k)) {
      cell->SetItem(&equip[kCellSlots[size_t(k)] - 1]);
      Tools::UpdateRefineAnimate(cell);
    }
  }
  if (RDItemCtrlCL* wings = GetCell(17))
    wings->SetItem(&equip[kFigureSlot - 1]);
  EquipmentPanel::ShowMedal(this, true);
  RD_CATCH("RoleEquiment::UpdateDataTOGUI")
}

// Without a player or a property the header keeps what it showed.
void RoleEquiment::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = EquipmentOwner();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return;
  EquipmentPanel::ShowHeader(this, property->GetProp().attributes[kLevelAttribute], self->GetRoleName(),
                             self->GetFamilyName(), self->GetFamilyTitle());
  RD_CATCH("RoleEquiment::UpdataRoleProperty")
}

RoleGUI* RoleEquiment::GetRoleGUI() { return dynamic_cast<RoleGUI*>(TryFindChildM("RoleGUI")); }

// The page takes this window as its parent and is found again by its name. Callers look for it
// first, so that there is never a second one.
void RoleEquiment::MakeRoleGUI() {
  try {
    PlaceChild(new RoleGUI("RoleGUI", this));
  } catch (...) {
    // Not again every frame: the window cannot be made (its layout).
    showRoleGui_ = 0;
    throw;
  }
}

// A closing window makes no page. showRoleGui_ stays 1 after a success, so as long as it does, a
// page that has gone is made again on a later frame.
void RoleEquiment::UpDatedataM() {
  RD_TRY
  if (IsOpenEffectDone() && !IsClosingM() && showRoleGui_ == 1 && TryFindChildM("RoleGUI") == nullptr)
    MakeRoleGUI();
  RD_CATCH("RoleEquiment::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

// GetSizeM is this window's size, not the child's: the child starts kChildOverlap pixels before
// the right edge, level with the top. At a width of 400 and an overlap of 10 that would be x 390.
void RoleEquiment::PlaceChild(RDWnd2DBaseCL* child) {
  if (child != nullptr)
    child->SetPosM(GetSizeM().width - kChildOverlap, 0);
}

// ---- drawing ----

bool RoleEquiment::DrawM(ICanvas* canvas) {
  // The outline colour belongs to the canvas and outlasts this call, so DrawPostM has to set it
  // back to kPlainOutline.
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kOutlineColour);
  return RDWnd2DBaseCL::DrawM(canvas);
}

void RoleEquiment::DrawPostM(ICanvas* canvas) {
  if (canvas != nullptr)
    canvas->SetTextOutlineColour(kPlainOutline);
}

// ---- buttons ----

void RoleEquiment::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("RoleEquiment::Close_OnLButtonUp")
}

void RoleEquiment::ShowRoleGUI_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Set before the page is made, because MakeRoleGUI puts it back to 0 when it fails.
  showRoleGui_ = 1;
  if (TryFindChildM("RoleGUI") == nullptr)
    MakeRoleGUI();
  RD_CATCH("RoleEquiment::ShowRoleGUI_OnLButtonUp")
}

void RoleEquiment::RoleEnhanceProperty_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The button works as a switch: an open page is closed, and the click ends there.
  if (RDWndBaseCL* open = TryFindChildM("EnhanceProperty")) {
    open->CloseM();
    return;
  }
  PlaceChild(new EnhanceProperty("EnhanceProperty", this));
  RD_CATCH("RoleEquiment::RoleEnhanceProperty_OnLButtonUp")
}

void RoleEquiment::RichEdit_OnLButtonUp(EventDataD event) {
  RD_TRY
  EquipmentPanel::CopyFamilyLine(event);
  RD_CATCH("RoleEquiment::RichEdit_OnLButtonUp")
}

// ---- the medal's tip ----

void RoleEquiment::OnInitTip(EventDataD event) {
  RD_TRY
  EquipmentPanel::FillMedalTip(this, event, true);
  RD_CATCH("RoleEquiment::OnInitTip")
}

// ---- the cells ----

void RoleEquiment::Equiment_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OnLBtnUp(dynamic_cast<RDItemCtrlCL*>(event.sender));
  RD_CATCH("RoleEquiment::Equiment_OnLButtonUp")
}

// What the mouse carries decides. With nothing valid on it the cell's item is picked up; an item
// with an ItemGUID is put down, on an empty or a filled cell; a valid item without one moves
// nothing.
void RoleEquiment::OnLBtnUp(RDItemCtrlCL* cell) {
  RD_TRY
  ItemGUIDataCL* record = cell != nullptr ? cell->GetRecord() : nullptr;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record == nullptr || mouse == nullptr)
    return;
  // Slots count from 1 and index the records less 1, so a 0 would point before the first record.
  const int32_t slot = record->GetSlotIndex();
  if (slot < 1 || slot > ItemGUIDataStore::kEquipCount)
    return;
  ItemGUIDataCL& target = EquipRecords()[slot - 1];
  // A copy, so that its values stay the same while the mouse is changed below.
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    // The pick-up: the cell looks empty until the item is put down.
    cell->SetItem(&target);
    // Has to come before Clear, which empties the very record handed over here.
    mouse->SetMouseGUIItemData(&target);
    target.Clear();
  } else if (carried.HasItemGUID()) {
    // An item put back on its own slot needs no request, and only the local part below runs. One
    // from slot 3 dropped on slot 5 sends its id with slot 5.
    if (record->GetSlotIndex() != carried.GetSlotIndex()) {
      CClientGS::ItemMoveReq request{};
      request.itemId = carried.ItemGUID;
      request.slot = uint16_t(slot);
      CNetMgr::GetInstance()->SendPkg(&request);
    }
    if (record->IsValid()) {
      // What the cell wore goes to where the carried item came from: the
      // server's notices show both once they come.
      mouse->PlaceMouseItem(&carried);
      record->Clear();
    } else {
      // The record stands for one fixed slot, so its own Pos is put back in case Assign brought
      // the carried item's along.
      const int32_t site = target.Pos;
      target.Assign(carried);
      target.Pos = site;
      mouse->PlaceMouseItem(&carried);
    }
  }
  // The cell's item may have changed in any branch above, and the glow with it.
  Tools::UpdateRefineAnimate(cell);
  RD_CATCH("RoleEquiment::OnLBtnUp")
}

// The cells keep their number as the image control's parameter.
void RoleEquiment::Equiment_OnRButtonDown(EventDataD event) {
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender))
    rightPressed_ = cell->GetParam();
}

// Counts as a click only when press and release meet on the same cell. Down on cell 4 and up on
// cell 7 moves nothing and just resets rightPressed_ to -1.
void RoleEquiment::Equiment_OnRButtonUp(EventDataD event) {
  RD_TRY
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  if (cell == nullptr || !ReleasedInsideSender(event))
    return;
  if (cell->GetParam() == rightPressed_)
    OnRBtnUp(cell);
  rightPressed_ = -1;
  RD_CATCH("RoleEquiment::Equiment_OnRButtonUp")
}

void RoleEquiment::OnRBtnUp(RDItemCtrlCL* cell) {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = EquipmentOwner();
  // kDefaultBagSize stands in while there is no player to ask.
  const int64_t usable = self ? self->GetBagSize() : kDefaultBagSize;
  if (int64_t(GameItemData::GetInstance()->GetPackItemCount()) >= usable) {
    Seams::WindowManager().Tools_AddTempSystemInfo(kBagFullLine, kNoticeColour, 0);
    return;
  }
  ItemGUIDataCL* record = cell != nullptr ? cell->GetRecord() : nullptr;
  if (record == nullptr || !record->IsValid())
    return;
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
    // Takes the first slot that is both open and empty. The index counts from 0 and the server's
    // bag sites from kFirstBagSite, so index 2 is sent as kFirstBagSite + 2.
    if (bag[i].Open == 0 || bag[i].IsValid())
      continue;
    CClientGS::ItemMoveReq request{};
    request.itemId = record->ItemGUID;
    request.slot = uint16_t(i + kFirstBagSite);
    CNetMgr::GetInstance()->SendPkg(&request);
    // The worn record is left as it is, unlike on the left-button path; only the request goes out.
    // The sound needs the item's table row, and an ObjID of 0 is not looked up.
    const ItemRecord* row = record->ObjID != 0 ? CDBManager::Instance()->FindItem(record->ObjID) : nullptr;
    if (self && row != nullptr)
      self->PlayItemSound(3, row, 0, 0);
    // One request is enough: going on would ask for the same item in each further free slot.
    return;
  }
  RD_CATCH("RoleEquiment::OnRBtnUp")
}
