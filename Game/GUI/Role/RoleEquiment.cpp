#include "Game/GUI/Role/RoleEquiment.h"

#include <cstdio>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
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
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr uint32_t kEquipmentWindowStyle = 256;
constexpr uint32_t kCentredTextStyle = 0x400000;
constexpr uint32_t kCentredItemsStyle = 0x200000;
constexpr int32_t kSexAttribute = 181;
constexpr int32_t kLevelAttribute = 0;
constexpr int32_t kRefineAttributes = 10;
constexpr char kMedalTipFunction[] = "tipLayoutFunctionMedal";
constexpr char kCopiedFamilyLine[] = "已复制行会名字，可“CTRL+V”粘帖！";
constexpr char kBagFullLine[] = "包裹空间不足";

RDSmartPtr<CPlayerSelf> EquipmentOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

ItemGUIDataCL* EquipRecords() { return ItemGUIDataStore::GetInstance()->GetEquipSlots(); }

// The ten attribute pairs of a refine row, in order.
uint32_t RefineAttribute(const ItemRefineRecord& row, int32_t i) {
  const int32_t values[kRefineAttributes] = {row.Att1, row.Att2, row.Att3, row.Att4, row.Att5,
                                             row.Att6, row.Att7, row.Att8, row.Att9, row.Att10};
  return uint32_t(values[i]);
}

uint32_t RefineValue(const ItemRefineRecord& row, int32_t i) {
  const int32_t values[kRefineAttributes] = {row.AttValue1, row.AttValue2, row.AttValue3, row.AttValue4,
                                             row.AttValue5, row.AttValue6, row.AttValue7, row.AttValue8,
                                             row.AttValue9, row.AttValue10};
  return uint32_t(values[i]);
}

const ItemRefineRecord* RefineRow(int32_t level) {
  DBTable* table = CDBManager::Instance()->GetItemRefineTable();
  return table != nullptr ? table->FindByKey<ItemRefineRecord>(level) : nullptr;
}

// The medal's picture centred on its frame.
void CentreMedal(RDWnd2DBaseCL* frame, RDWnd2DBaseCL* medal) {
  const RDPoint at = frame->GetPosM();
  const RDSize outer = frame->GetSizeM(), inner = medal->GetSizeM();
  medal->SetPosM(at.x + (outer.width - inner.width) / 2, at.y + (outer.height - inner.height) / 2);
}

} // namespace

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

  if (RDWndBaseCL* level = TryFindChildM("RoleLevel")) {
    level->SetEnableM(false);
    level->SetStyleM(kCentredTextStyle);
  }
  if (RDWndBaseCL* roleName = TryFindChildM("RoleName")) {
    roleName->SetEnableM(false);
    roleName->AddStyleM(kCentredTextStyle);
  }
  if (auto* family = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("FamilyNameEdit"))) {
    family->SetEnable(false);
    family->AddStyleM(kCentredItemsStyle);
    family->AddLButtonUpCB(WndEventCB(this, &RoleEquiment::RichEdit_OnLButtonUp));
  }
  if (auto* magic = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("EnhanceMagic"))) {
    magic->SetMsgEnableM(0);
    magic->SetAddBlend(1);
    magic->SetVisibleM(false);
  }
  if (auto* medal = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("EnhanceLv"))) {
    medal->SetTipFunction(kMedalTipFunction);
    medal->SetOnShowTip(WndEventCB(this, &RoleEquiment::OnInitTip));
    medal->SetVisibleM(false);
  }
  UpdateDataTOGUI();
  for (int32_t k = 0; k < kClickCells; ++k) {
    RDItemCtrlCL* cell = GetCell(k);
    if (cell == nullptr)
      continue;
    cell->AddLButtonUpCB(WndEventCB(this, &RoleEquiment::Equiment_OnLButtonUp));
    cell->AddRButtonUpCB(WndEventCB(this, &RoleEquiment::Equiment_OnRButtonUp));
    cell->RegistEventM(GuiEvent::kRButtonDown, WndEventCB(this, &RoleEquiment::Equiment_OnRButtonDown));
    cell->SetParam(k);
    cell->SetRBtnUse(0);
  }
  showRoleGui_ = 1;
  SetShowEffect(true);
  UpdataRoleProperty();

  // The answer (3:121 about the own id) brings the family title.
  CClientGS::PlayerQueryReq query{};
  CopyTextField(query.playerName, sizeof query.playerName, Seams::WindowManager().Tools_GetPlayerSelfName());
  CNetMgr::GetInstance()->SendPkg(&query);
  RD_CATCH("RoleEquiment::RoleEquiment")
}

RoleEquiment::~RoleEquiment() {
  RD_TRY
  FireLuaEvent(LuaEvent::kRoleEquipmentClosed);
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseRoleEquiment(this);
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("RoleEquiment::~RoleEquiment")
}

int32_t RoleEquiment::SlotOfCell(int32_t k) {
  if (k >= 0 && k < kCellCount)
    return kCellSlots[size_t(k)];
  return k == 17 ? kFigureSlot : 0;
}

RDItemCtrlCL* RoleEquiment::GetCell(int32_t k) {
  char childName[16];
  std::snprintf(childName, sizeof childName, "Equiment%d", k);
  return dynamic_cast<RDItemCtrlCL*>(TryFindChildM(childName));
}

void RoleEquiment::ShapeCells() {
  // The figure's cells: the weapon's tall cell, the armour's wide one, the
  // slot under the helmet and the second showing of the wings draw their
  // items' big pictures over the figure, each from the same corner.
  struct Shape {
    int32_t k, x, y, width, height, mode;
  };
  static constexpr Shape kShapes[] = {
      {0, 120, 135, 34, 34, 3}, {13, 55, 75, 50, 240, 1}, {14, 95, 170, 80, 170, 2}, {17, 0, 0, 0, 0, 4}};
  for (const Shape& s : kShapes) {
    RDItemCtrlCL* cell = GetCell(s.k);
    if (cell == nullptr)
      continue;
    if (s.width != 0) {
      cell->SetPosM(s.x, s.y);
      cell->SetSizeM(s.width, s.height);
    }
    cell->SetOverlayMode(s.mode);
    cell->SetOverlayPos(0, 40);
  }
  if (RDItemCtrlCL* body = GetCell(14)) {
    RDSmartPtr<CPlayerSelf> self = EquipmentOwner();
    if (CRoleProperty* property = self ? self->GetProperty() : nullptr)
      body->SetOverlayImageID(
          int32_t(property->GetProp().attributes[kSexAttribute] == 1 ? kMaleFigure : kFemaleFigure));
  }
  if (RDItemCtrlCL* wings = GetCell(17))
    wings->SetMsgEnableM(0);
}

void RoleEquiment::UpdateDataTOGUI() {
  RD_TRY
  ItemGUIDataCL* equip = EquipRecords();
  for (int32_t k = 0; k < kCellCount; ++k) {
    equip[k].Open = 1;
    if (RDItemCtrlCL* cell = GetCell(k)) {
      cell->SetItem(&equip[kCellSlots[size_t(k)] - 1]);
      Tools::UpdateRefineAnimate(cell);
    }
  }
  if (RDItemCtrlCL* wings = GetCell(17))
    wings->SetItem(&equip[kFigureSlot - 1]);
  auto* magic = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("EnhanceMagic"));
  auto* medal = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("EnhanceLv"));
  if (magic != nullptr)
    magic->SetVisibleM(false);
  if (medal != nullptr)
    medal->SetVisibleM(false);
  const ItemRefineRecord* row = RefineRow(MedalLevel());
  if (row == nullptr || row->Icon == 0 || magic == nullptr || medal == nullptr)
    return;
  medal->SetImageID(uint32_t(row->Icon));
  CentreMedal(magic, medal);
  magic->SetVisibleM(true);
  medal->SetVisibleM(true);
  RD_CATCH("RoleEquiment::UpdateDataTOGUI")
}

int32_t RoleEquiment::MedalLevel() { return LuaHelp::GetEquipedBaseRefineLevel(true); }

void RoleEquiment::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = EquipmentOwner();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return;
  if (RDWndBaseCL* level = TryFindChildM("RoleLevel")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", property->GetProp().attributes[kLevelAttribute]);
    level->SetTextM(text);
  }
  if (RDWndBaseCL* roleName = TryFindChildM("RoleName"))
    roleName->SetTextM(self->GetRoleName());
  if (auto* family = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("FamilyNameEdit"))) {
    family->Clear();
    const std::string familyName = self->GetFamilyName();
    if (!familyName.empty())
      family->AddTextItem(familyName + "→" + self->GetFamilyTitle(), 0, nullptr, family->GetCurrentColour(), 0);
  }
  RD_CATCH("RoleEquiment::UpdataRoleProperty")
}

RoleGUI* RoleEquiment::GetRoleGUI() { return dynamic_cast<RoleGUI*>(TryFindChildM("RoleGUI")); }

void RoleEquiment::MakeRoleGUI() {
  try {
    PlaceChild(new RoleGUI("RoleGUI", this));
  } catch (...) {
    // Not again every frame: the window cannot be made (its layout).
    showRoleGui_ = 0;
    throw;
  }
}

void RoleEquiment::UpDatedataM() {
  RD_TRY
  if (IsOpenEffectDone() && !IsClosingM() && showRoleGui_ == 1 && TryFindChildM("RoleGUI") == nullptr)
    MakeRoleGUI();
  RD_CATCH("RoleEquiment::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

void RoleEquiment::PlaceChild(RDWnd2DBaseCL* child) {
  if (child != nullptr)
    child->SetPosM(GetSizeM().width - kChildOverlap, 0);
}

// ---- drawing ----

bool RoleEquiment::DrawM(ICanvas* canvas) {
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
  showRoleGui_ = 1;
  if (TryFindChildM("RoleGUI") == nullptr)
    MakeRoleGUI();
  RD_CATCH("RoleEquiment::ShowRoleGUI_OnLButtonUp")
}

void RoleEquiment::RoleEnhanceProperty_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (RDWndBaseCL* open = TryFindChildM("EnhanceProperty")) {
    open->CloseM();
    return;
  }
  PlaceChild(new EnhanceProperty("EnhanceProperty", this));
  RD_CATCH("RoleEquiment::RoleEnhanceProperty_OnLButtonUp")
}

void RoleEquiment::RichEdit_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* family = dynamic_cast<RDWnd2DRichEditCL*>(event.sender);
  const RDWnd2DRichEditCL::RenderItem* item = family != nullptr ? family->GetSelectItem() : nullptr;
  if (item == nullptr)
    return;
  std::string text;
  item->GetText(text);
  CopyToClipboard(text);
  Seams::WindowManager().Tools_AddTempSystemInfo(kCopiedFamilyLine, kNoticeColour, 0);
  RD_CATCH("RoleEquiment::RichEdit_OnLButtonUp")
}

// ---- the medal's tip ----

void RoleEquiment::OnInitTip(EventDataD event) {
  RD_TRY
  GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1));
  auto* medal = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("EnhanceLv"));
  // A fixed hint speaks for itself.
  if (tip == nullptr || medal == nullptr || !medal->GetHintLines().empty())
    return;
  const int32_t level = MedalLevel();
  tip->SetParamInt("LEVEL", level);
  DBTable* table = CDBManager::Instance()->GetItemRefineTable();
  if (table == nullptr)
    return;
  tip->SetParamInt("ITEMCOUNT", int32_t(table->Size()));
  const ItemRefineRecord* row = table->FindByKey<ItemRefineRecord>(level);
  if (row == nullptr)
    return;
  char key[16];
  for (int32_t i = 0; i < kRefineAttributes; ++i) {
    std::snprintf(key, sizeof key, "ATT%d", i + 1);
    tip->SetParamUInt(key, RefineAttribute(*row, i));
    std::snprintf(key, sizeof key, "ATTVALUE%d", i + 1);
    tip->SetParamUInt(key, RefineValue(*row, i));
  }
  RD_CATCH("RoleEquiment::OnInitTip")
}

// ---- the cells ----

void RoleEquiment::Equiment_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OnLBtnUp(dynamic_cast<RDItemCtrlCL*>(event.sender));
  RD_CATCH("RoleEquiment::Equiment_OnLButtonUp")
}

void RoleEquiment::OnLBtnUp(RDItemCtrlCL* cell) {
  RD_TRY
  ItemGUIDataCL* record = cell != nullptr ? cell->GetRecord() : nullptr;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record == nullptr || mouse == nullptr)
    return;
  const int32_t slot = record->GetSlotIndex();
  if (slot < 1 || slot > ItemGUIDataStore::kEquipCount)
    return;
  ItemGUIDataCL& target = EquipRecords()[slot - 1];
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    // The pick-up: the cell looks empty until the item is put down.
    cell->SetItem(&target);
    mouse->SetMouseGUIItemData(&target);
    target.Clear();
  } else if (carried.HasItemGUID()) {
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
      const int32_t site = target.Pos;
      target.Assign(carried);
      target.Pos = site;
      mouse->PlaceMouseItem(&carried);
    }
  }
  Tools::UpdateRefineAnimate(cell);
  RD_CATCH("RoleEquiment::OnLBtnUp")
}

// The cells keep their number as the image control's parameter.
void RoleEquiment::Equiment_OnRButtonDown(EventDataD event) {
  if (auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender))
    rightPressed_ = cell->GetParam();
}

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
    if (bag[i].Open == 0 || bag[i].IsValid())
      continue;
    CClientGS::ItemMoveReq request{};
    request.itemId = record->ItemGUID;
    request.slot = uint16_t(i + kFirstBagSite);
    CNetMgr::GetInstance()->SendPkg(&request);
    const ItemRecord* row = record->ObjID != 0 ? CDBManager::Instance()->FindItem(record->ObjID) : nullptr;
    if (self && row != nullptr)
      self->PlayItemSound(3, row, 0, 0);
    return;
  }
  RD_CATCH("RoleEquiment::OnRBtnUp")
}
