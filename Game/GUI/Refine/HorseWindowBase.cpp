/*
 * Backs two item cells with slots_, turns mouse clicks into changes of those slots and redraws the
 * gold price from them. A left click passes a copy of the mouse's record to Item_MoveIn, which
 * fills or empties a slot; a right click empties one directly. Both then call UpdataProperty,
 * which looks the items up again by id, except that a refused mount returns early. Choice, cost
 * and texts come from pure virtual methods, so this constructor cannot make the first refresh and
 * leaves it to the deriving one.
 */
#include "Game/GUI/Refine/HorseWindowBase.h"

#include <memory>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint8_t kPlainMountType = 4, kPlainMountSubType = 16;
constexpr uint8_t kConsecratedMountType = 1, kConsecratedMountSubType = 14;
constexpr uint8_t kHorseFormValueKind = 9;

bool HorseItemTableLoaded() { return CDBManager::Instance()->GetItemTable() != nullptr; }

} // namespace

// Type and SubType must both match: Type 4 with SubType 16 is Plain, while Type 4 with SubType 14
// falls through to None.
HorseWindowBase::MountKind HorseWindowBase::MountKindOf(const ItemRecord& row) {
  if (row.Type == kPlainMountType && row.SubType == kPlainMountSubType)
    return MountKind::Plain;
  if (row.Type == kConsecratedMountType && row.SubType == kConsecratedMountSubType)
    return MountKind::Consecrated;
  return MountKind::None;
}

HorseWindowBase::HorseWindowBase(const std::string& name, int32_t kind) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  if (auto* frame = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("GUI_2"))) {
    SetSizeM(frame->GetSizeM().width, frame->GetSizeM().height);
    frame->SetMsgEnableM(0);
  }
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kWindowStyle);
  WindowPattern::PlaceFromStore(this, 23, 20, 1);
  for (const char* close : {"Close", "Close1"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(close)))
      button->AddLButtonUpCB(WndEventCB(this, &HorseWindowBase::Close_OnLButtonUp));
  if (RDWndBaseCL* price = TryFindChildM("Price"))
    price->SetEnableM(false);
  for (int i = 0; i < 2; ++i) {
    slots_[i].Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item" + std::to_string(i)))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      // The cell gets the slot's address, so later code changes slots_ in place and never calls
      // SetItem again.
      cell->SetItem(&slots_[i]);
      cell->AddLButtonUpCB(WndEventCB(this, &HorseWindowBase::Item_OnLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &HorseWindowBase::Item_OnRButtonUp));
    }
  }
  kind_ = kind;
  RD_CATCH("HorseWindowBase::HorseWindowBase")
}

HorseWindowBase::~HorseWindowBase() {
  RD_TRY
  GameItemData::GetInstance()->SetNeedUpdate();
  WindowPattern::PlayCloseSound();
  WindowPattern::StorePlace(this);
  RD_CATCH_IN_DESTRUCTOR("HorseWindowBase::~HorseWindowBase")
}

void HorseWindowBase::SetUpDescription(const char* child, const char* text) {
  auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(child));
  if (edit == nullptr)
    return;
  edit->SetEnable(false);
  edit->SetMsgEnableM(0);
  edit->SetDefaultTextColor(kDescColour);
  edit->AppendString(text);
}

// Open is set again after Clear so that an emptied slot ends in the same state the constructor
// gave it. Emptying slot 0 also zeroes pendingItemId_, which Item_MoveIn reads as "no mount held".
void HorseWindowBase::EmptySlot(int i) {
  slots_[i].Clear();
  slots_[i].Open = 1;
  if (i == 0)
    pendingItemId_ = 0;
}

// Looks the item up by id at each call and keeps no pointer, so an item that left the store comes
// back as null.
ItemEntity* HorseWindowBase::SlotEntity(int i) {
  return slots_[i].IsValid() ? GameItemData::GetInstance()->GetItemInfoByID(slots_[i].ItemGUID) : nullptr;
}

bool HorseWindowBase::CanAfford(int32_t gold) {
  // A negative cost costs nothing: widened as an unsigned amount it would
  // never be affordable.
  return gold <= 0 || Tools::GetPlayerSelfMoney() >= uint64_t(gold);
}

void HorseWindowBase::SetPlaceholderIcon(ItemGUIDataCL& slot) const {
  ICanvas* canvas = RDGetUICanvas();
  if (UsesPlaceholderIcon() && (canvas == nullptr || !canvas->IsImageAvailable(slot.IconID)))
    slot.IconID = ItemGUIDataCL::kMissingIcon;
}

// Sends the items' Pos values, not their ids, mount first. A mount at Pos 12 and a material at Pos
// 30 travel as the texts "12" and "30" with valueCount 2.
void HorseWindowBase::SendForm(const char* form, const char* function, const ItemEntity& mount,
                               const ItemEntity& material) {
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, form);
  CopyTextField(request->sectionName, sizeof request->sectionName, function);
  const std::string values[] = {std::to_string(mount.Pos), std::to_string(material.Pos)};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    request->values[i].kind = kHorseFormValueKind;
    CopyTextField(request->values[i].valueText, sizeof request->values[i].valueText, values[i]);
  }
  // The request stays owned here and is freed on return, so its pointer must not be used after
  // SendPkg comes back.
  CNetMgr::GetInstance()->SendPkg(request.get());
}

void HorseWindowBase::Item_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  // The cell number goes into a copy, which leaves the AuxCode of the mouse's own record as it
  // was.
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  copy.AuxCode = int16_t(event.sender->GetParam());
  Item_MoveIn(&copy);
  RD_CATCH("HorseWindowBase::Item_OnLButtonUp")
}

void HorseWindowBase::Item_OnRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const uint32_t cell = event.sender->GetParam();
  // The parameter is unsigned, so this one test keeps an index outside slots_ from EmptySlot; the
  // refresh below runs either way.
  if (cell <= 1)
    EmptySlot(int(cell));
  UpdataProperty();
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("HorseWindowBase::Item_OnRButtonUp")
}

void HorseWindowBase::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("HorseWindowBase::Close_OnLButtonUp")
}

void HorseWindowBase::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  const int slot = record->AuxCode;
  // A valid record of Kind 1 is tried as an item; an invalid one or another Kind empties the slot
  // instead. An item without its table row or store entry changes no slot but still gets the
  // refresh at the end.
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = HorseItemTableLoaded() ? CDBManager::Instance()->FindItem(record->ObjID) : nullptr;
    const ItemEntity* entity = GameItemData::GetInstance()->GetItemInfoByID(record->ItemGUID);
    if (row != nullptr && entity != nullptr) {
      bool taken = false;
      if (slot == 0) {
        // TakeMount may note the kind in the deriving window, so it is asked only once both the
        // row and the entity are found.
        if (!TakeMount(MountKindOf(*row))) {
          if (pendingItemId_ == 0)
            ShowBox(WrongMountText());
          // No slot has changed at this point, so the refresh is skipped.
          return;
        }
        taken = true;
      } else if (slot == 1) {
        taken = IsMaterial(*row);
      }
      if (taken) {
        slots_[slot].Assign(*record);
        slots_[slot].Open = 1;
        if (slot == 0)
          pendingItemId_ = slots_[0].ItemGUID;
        if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
          mouse->PlaceMouseItem(record);
      }
    }
  } else if (slot == 0 || slot == 1) {
    EmptySlot(slot);
  }
  UpdataProperty();
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("HorseWindowBase::Item_MoveIn")
}

void HorseWindowBase::UpdataProperty() {
  RD_TRY
  RDWndBaseCL* price = TryFindChildM("Price");
  if (!HorseItemTableLoaded() || price == nullptr)
    return;
  if (SlotEntity(0) != nullptr) {
    // The price depends on the mount slot alone: a cost of 500 shows in kShortColour with 300 gold
    // and in kAffordColour with 500.
    const int32_t gold = Cost();
    price->SetTextColorM(CanAfford(gold) ? kAffordColour : kShortColour);
    price->SetTextM(PriceText(gold));
    SetPlaceholderIcon(slots_[0]);
  } else {
    // EmptySlot is used rather than a bare Clear so that pendingItemId_ goes together with the
    // mount.
    EmptySlot(0);
    price->SetTextColorM(kNoPriceColour);
    price->SetTextM("0");
  }
  const ItemEntity* material = SlotEntity(1);
  // A stack at count 0 is treated as gone even while its entity still exists.
  if (material != nullptr && material->Count != 0) {
    slots_[1].Count = material->Count;
    SetPlaceholderIcon(slots_[1]);
  } else {
    EmptySlot(1);
  }
  RD_CATCH("HorseWindowBase::UpdataProperty")
}
