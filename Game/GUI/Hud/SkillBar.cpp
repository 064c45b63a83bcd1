/*
 * Shows the shortcut records of the item store in a row of cells, and edits or uses them on mouse
 * and key input. The bar keeps no shortcuts of its own: every path indexes the same store array,
 * with slotCount_ limiting what can be shown, clicked or used. A left click moves a record between
 * the store and the mouse, and a drop is followed by an upload of the whole array. The frame
 * update recounts the bag for item shortcuts, may bind one to another stack, and rewrites a label
 * only when its number changed.
 */
#include "Game/GUI/Hud/SkillBar.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace {

// No count can be -1, so a blank label stays distinct from one that shows 0.
constexpr int32_t kNoLabelText = -1;

ItemGUIDataCL* BarSlots() { return ItemGUIDataStore::GetInstance()->GetSkillBarSlots(); }

// A kind without an id counts as empty, so such a slot is neither picked up nor swapped to the
// mouse.
bool HoldsShortcut(const ItemGUIDataCL& slot) { return (slot.Kind == 1 || slot.Kind == 2) && slot.ObjID != 0; }

// A carried record the bar takes: from a bag cell, from the bar itself, or
// a skill.
bool AcceptedOnBar(ItemGUIDataCL& carried) {
  const int32_t source = carried.GetItemClass();
  return source == 1 || source == 2 || carried.Kind == 2;
}

} // namespace

SkillBar::SkillBar(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, name);
  // The count is settled before the loop below. On the small bar, cells and labels 6 to 9 stay
  // null, and the later loops and CellIndexOf stop at six.
  if (LogicalScreen::Get().width < kWideWidth) {
    slotCount_ = kSmallSlots;
    if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
      frame->SetImageID(kSmallFrameImage);
  }
  ItemGUIDataCL* slots = BarSlots();
  char cellName[16];
  for (int32_t i = 0; i < slotCount_; ++i) {
    std::snprintf(cellName, sizeof cellName, "Skill%d", i);
    cells_[size_t(i)] = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(cellName));
    std::snprintf(cellName, sizeof cellName, "Edit%d", i);
    labels_[size_t(i)] = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(cellName));
    if (RDItemCtrlCL* cell = cells_[size_t(i)]) {
      cell->SetRBtnUse(0);
      cell->SetShowCount(0);
    }
    if (RDWnd2DBaseCL* label = labels_[size_t(i)]) {
      label->SetEnableM(false);
      label->SetTextM(std::to_string(i));
      label->SetTextColor(kLabelColour);
    }
    // The label has just been given its own index as text, and this records it. The first update
    // then rewrites only what differs: cell 3 with three items in the bag keeps its "3", while a
    // skill's label is blanked.
    shown_[size_t(i)] = i;
    slots[i].Open = 1;
  }
  for (RDItemCtrlCL* cell : cells_)
    if (cell != nullptr) {
      cell->AddLButtonUpCB(WndEventCB(this, &SkillBar::OnSkillLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &SkillBar::OnSkillUse));
      cell->AddLButtonDblClkCB(WndEventCB(this, &SkillBar::OnSkillUse));
    }
  RefreshSlots();
}

SkillBar::~SkillBar() = default;

void SkillBar::ShowSideDecor(bool show) {
  for (const char* decor : {"BKLeft", "BKRight"})
    if (RDWndBaseCL* wnd = TryFindChildM(decor))
      wnd->SetVisibleM(show);
}

void SkillBar::RefreshSlots() {
  RD_TRY
  ItemGUIDataCL* slots = BarSlots();
  // Each cell gets the address of its store record. The frame update later fetches the record back
  // from the cell with GetRecord.
  for (int32_t i = 0; i < slotCount_; ++i)
    if (RDItemCtrlCL* cell = cells_[size_t(i)])
      cell->SetItem(&slots[i]);
  RD_CATCH("SkillBar::RefreshSlots")
}

int32_t SkillBar::GetSlotKind(int32_t index) {
  if (index < 0 || index >= slotCount_)
    return -1;
  const ItemGUIDataCL& slot = BarSlots()[index];
  if (!HoldsShortcut(slot))
    return -1;
  return int32_t(slot.Kind);
}

void SkillBar::UseSlot(int32_t index) {
  RD_TRY
  if (index < 0 || index >= slotCount_)
    return;
  ItemGUIDataCL& slot = BarSlots()[index];
  // An item slot is passed on even with ObjID 0, since UseItemSlot can still find it by ItemGUID.
  // A skill has only its ObjID to go by.
  if (slot.Kind == 1)
    UseItemSlot(slot);
  else if (slot.Kind == 2 && slot.ObjID != 0)
    UseSkillSlot(slot);
  RD_CATCH("SkillBar::UseSlot")
}

void SkillBar::UseItemSlot(ItemGUIDataCL& slot) {
  GameItemData* items = GameItemData::GetInstance();
  // The bound stack is used only while the bag still holds it. Otherwise control falls through to
  // the template id, unless UserFlag2 is set, which rules that fallback out.
  if (slot.ItemGUID != 0) {
    const ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
    for (int32_t k = 0; k < ItemGUIDataStore::kPackageCount; ++k)
      if (bag[k].ItemGUID == slot.ItemGUID) {
        items->UseItemByItemGUIID(slot.ItemGUID);
        return;
      }
  }
  if (slot.ObjID == 0 || slot.UserFlag2 != 0)
    return;
  // Unpacking is tried only when no item of the template could be used directly.
  if (!items->UseItemByItemID(slot.ObjID))
    items->UNPackItemByItemID(slot.ObjID);
}

void SkillBar::UseSkillSlot(ItemGUIDataCL& slot) {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  const SkillRecord* skill = CDBManager::Instance()->FindSkill(slot.ObjID);
  if (!self || skill == nullptr)
    return;
  // A family with no learned skill leaves the shortcut as the player placed
  // it: writing 0 would lose it at the next upload.
  const int32_t learned = self->GetLearnedSkillID(skill->Linkage);
  if (learned == 0)
    return;
  slot.ObjID = uint16_t(learned);
  self->CastSkill(learned, 0);
}

void SkillBar::UploadSlots() {
  RD_TRY
  const ItemGUIDataCL* slots = BarSlots();
  CNetMgr* net = CNetMgr::GetInstance();
  // The loop runs over the store's count, not slotCount_, so the six-cell bar also sends the
  // records it does not show. An empty slot goes out as the zero-filled request with only its
  // index set, so the server hears of cleared slots too.
  for (int32_t i = 0; i < ItemGUIDataStore::kSkillBarCount; ++i) {
    const ItemGUIDataCL& slot = slots[i];
    CClientGS::QuickBarSetReq request{};
    request.slotIndex = uint8_t(i);
    if (slot.ObjID != 0) {
      request.kind = uint8_t(slot.Kind);
      request.skillOrTemplateId = slot.ObjID;
      request.itemId = slot.ItemGUID;
    }
    net->SendPkg(&request);
  }
  RD_CATCH("SkillBar::UploadSlots")
}

int32_t SkillBar::CellIndexOf(const EventDataD& event) {
  if (event.sender == nullptr)
    return -1;
  // The cell is cast to the sender's type so that both sides compare as pointers to the same base.
  // A sender that is not one of the bar's cells gives -1, which callers treat as nothing to do.
  for (int32_t i = 0; i < slotCount_; ++i)
    if (cells_[size_t(i)] != nullptr && static_cast<RDWndBaseCL*>(cells_[size_t(i)]) == event.sender)
      return i;
  return -1;
}

void SkillBar::OnSkillLButtonUp(EventDataD event) {
  RD_TRY
  if (IsCellBusy(event))
    return;
  OnDblClickEvent(event);
  RD_CATCH("SkillBar::OnSkillLButtonUp")
}

void SkillBar::OnSkillUse(EventDataD event) {
  RD_TRY
  const int32_t index = CellIndexOf(event);
  if (index >= 0)
    UseSlot(index);
  RD_CATCH("SkillBar::OnSkillUse")
}

void SkillBar::OnDblClick(EventDataD event) {
  RD_TRY
  const int32_t index = CellIndexOf(event);
  if (index < 0)
    return;
  ItemGUIDataCL& slot = BarSlots()[index];
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // A local record is needed: in a swap the mouse is given the slot's old shortcut before the
  // carried one is written into the slot.
  ItemGUIDataCL carried(mouse->GetMouseItemData());
  if (!carried.IsValid()) {
    // The pick-up: the mouse takes the shortcut; the server hears of it
    // with the next upload.
    if (HoldsShortcut(slot)) {
      // A picked-up shortcut gives up its bound stack and keeps only the template id. Dropped
      // again it has ItemGUID 0, so UseItemSlot goes by template and UpdateCount does not bind it
      // to a stack. The slot is cleared only after the mouse has been given the record.
      slot.ItemGUID = 0;
      mouse->SetMouseGUIItemData(&slot);
      slot.Clear();
    }
  } else if (AcceptedOnBar(carried)) {
    if (HoldsShortcut(slot)) {
      mouse->SetMouseGUIItemData(&slot);
      slot.Clear();
    } else {
      mouse->PlaceMouseItem(&carried);
    }
    slot.Kind = carried.Kind;
    slot.ObjID = carried.ObjID;
    slot.ItemGUID = carried.ItemGUID;
    // Shown at once; the item store's refresh recounts it.
    slot.IconID = carried.IconID;
    slot.Count = carried.Count;
    UploadSlots();
  }
  // Reached on every outcome, also when the carried item was refused, so the cell is set to the
  // slot's record again in any case.
  if (RDItemCtrlCL* cell = cells_[size_t(index)])
    cell->SetItem(&slot);
  GameItemData::GetInstance()->SetNeedUpdate();
  RD_CATCH("SkillBar::OnDblClick")
}

void SkillBar::UpdateCount(int32_t index, ItemGUIDataCL& slot) {
  const ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  uint64_t count = 0;
  // A slot with no bound stack counts as held, so the search below never binds it.
  bool boundHeld = slot.ItemGUID == 0;
  int32_t firstInstance = -1;
  for (int32_t k = 0; k < ItemGUIDataStore::kPackageCount; ++k) {
    const ItemGUIDataCL& cell = bag[k];
    if (cell.ItemGUID == slot.ItemGUID)
      boundHeld = true;
    if (cell.ObjID != slot.ObjID)
      continue;
    // The count adds up every stack of the template, not just the bound one: stacks of 20 and 5
    // show 25. The first stack with an ItemGUID above 100000 is remembered as the possible
    // replacement. The walk never stops early, because the bound stack may sit in any cell.
    count += cell.Count;
    if (firstInstance < 0 && cell.ItemGUID > 100000u)
      firstInstance = k;
  }
  // The bound stack is used up: another stack of the template takes its
  // place.
  if (!boundHeld && firstInstance >= 0)
    slot.ItemGUID = bag[firstInstance].ItemGUID;
  RDWnd2DBaseCL* label = labels_[size_t(index)];
  if (label == nullptr)
    return;
  if (RDItemCtrlCL* cell = cells_[size_t(index)]) {
    // Each further digit moves the label six pixels left inside the cell: 7 sits at 27, 25 at 21
    // and 140 at 15. From 1000 on the label keeps the position it had.
    int32_t offset = -1;
    if (count < 10)
      offset = 27;
    else if (count < 100)
      offset = 21;
    else if (count < 1000)
      offset = 15;
    if (offset >= 0)
      label->SetPosM(cell->GetPosM().x + offset, label->GetPosM().y);
  }
  const int64_t text = int64_t(count);
  if (shown_[size_t(index)] != text) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(count));
    label->SetTextM(digits);
    shown_[size_t(index)] = text;
  }
}

void SkillBar::UpDatedataM() {
  RD_TRY
  UpdateDblClickMark();
  for (int32_t i = 0; i < slotCount_; ++i) {
    RDItemCtrlCL* cell = cells_[size_t(i)];
    ItemGUIDataCL* shown = cell != nullptr ? cell->GetRecord() : nullptr;
    // Only item shortcuts show a number. Skills, empty slots and missing cells take the other
    // branch, which blanks the label once and then leaves it alone.
    if (shown != nullptr && shown->Kind == 1 && shown->ObjID != 0) {
      UpdateCount(i, *shown);
    } else if (shown_[size_t(i)] != kNoLabelText) {
      if (RDWnd2DBaseCL* label = labels_[size_t(i)])
        label->SetTextM(std::string());
      shown_[size_t(i)] = kNoLabelText;
    }
  }
  RD_CATCH("SkillBar::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
