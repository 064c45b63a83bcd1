/*
 * Gives the refine windows their common life: layout and cells in Build, an entry with the form
 * manager from Opened until the destructor, and a check on the NPC each frame. Clicks arrive in
 * the two Item_ handlers, which test the event and pass the cell on to the virtual DropOnCell or
 * ClearCell. The slots hold copies of item records, so RefreshCounts has to bring them back in
 * line with the item store.
 */
#include "Game/GUI/Refine/RefineWindowBase.h"

#include <algorithm>
#include <string>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Input/MouseManagerCL.h"

RefineWindowBase::RefineWindowBase(const std::string& name, int32_t kind, int slotCount)
    : RDWnd2DBaseCL(name, RDGetDeskTop(), 0), slotCount_(slotCount) {
  kind_ = kind;
}

void RefineWindowBase::Build(bool frameSize) {
  WindowPattern::PlayOpenSound();
  LoadLayout(GetNameM());
  CalSize();
  if (auto* frame = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("GUI_2"))) {
    if (frameSize)
      SetSizeM(frame->GetSizeM().width, frame->GetSizeM().height);
    frame->SetMsgEnableM(0);
  }
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kWindowStyle);
  WindowPattern::PlaceFromStore(this, 23, 20, 1);
  // The loops here index slots_ by slotCount_, so a deriving window must not ask for more than
  // kMaxSlots cells.
  for (int i = 0; i < slotCount_; ++i) {
    slots_[i].Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item" + std::to_string(i)))) {
      cell->SetCellIndex(i);
      cell->SetRBtnUse(0);
      cell->SetItem(&slots_[i]);
      cell->AddLButtonUpCB(WndEventCB(this, &RefineWindowBase::Item_OnLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &RefineWindowBase::Item_OnRButtonUp));
    }
  }
}

RefineWindowBase::~RefineWindowBase() {
  RD_TRY
  MarkItems();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->CloseItemWindow(kind_);
  RD_CATCH_IN_DESTRUCTOR("RefineWindowBase::~RefineWindowBase")
}

void RefineWindowBase::Opened() { GUIFormManager::GetInstance()->OpenItemWindow(kind_, ""); }

void RefineWindowBase::MarkItems() { GameItemData::GetInstance()->SetNeedUpdate(); }

ItemEntity* RefineWindowBase::EntityOf(uint64_t id) {
  return id != 0 ? GameItemData::GetInstance()->GetItemInfoByID(id) : nullptr;
}

RDWnd2DComboBoxCL* RefineWindowBase::Combo(const char* name) {
  return dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM(name));
}

void RefineWindowBase::ShowBox(const std::string& text) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
}

void RefineWindowBase::EmptySlot(int i) {
  slots_[i].Clear();
  slots_[i].Open = 1;
}

// Slots before `first` are left alone: with `first` 1 and three slots, slot 0 keeps its record
// even when its item is gone. Emptying goes through the virtual EmptySlot, so an override sees it
// too.
void RefineWindowBase::RefreshCounts(int first) {
  for (int i = first; i < slotCount_; ++i)
    if (slots_[i].IsValid()) {
      const ItemEntity* item = EntityOf(slots_[i].ItemGUID);
      if (item == nullptr || item->Count == 0)
        EmptySlot(i);
      else
        slots_[i].Count = item->Count;
    }
}

// Empty slots are skipped, so a position in the list is not a slot index: with slots 0 and 2
// filled, the second id belongs to slot 2.
void RefineWindowBase::GetItemGUID(std::list<uint64_t>& ids) {
  ids.clear();
  for (int i = 0; i < slotCount_; ++i)
    if (slots_[i].IsValid())
      ids.push_back(slots_[i].ItemGUID);
}

bool RefineWindowBase::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kind_);
  return false;
  RD_CATCH("RefineWindowBase::OnActiveM")
}

void RefineWindowBase::Item_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  // The copy ends with this call, so DropOnCell must not keep the pointer it is given.
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  copy.AuxCode = int16_t(event.sender->GetParam());
  DropOnCell(&copy);
  RD_CATCH("RefineWindowBase::Item_OnLButtonUp")
}

void RefineWindowBase::Item_OnRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const uint32_t cell = event.sender->GetParam();
  if (cell < uint32_t(slotCount_))
    ClearCell(int(cell));
  UpdataProperty();
  MarkItems();
  RD_CATCH("RefineWindowBase::Item_OnRButtonUp")
}

// FrameStep and the base update still run after CloseThis, so CloseThis must leave the object
// alive until this call ends.
void RefineWindowBase::UpDatedataM() {
  RD_TRY
  if (npcBound_ == 1 && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    CloseThis();
  FrameStep();
  RD_CATCH("RefineWindowBase::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

// Levels 1 to 3 give grade 0 and 4 to 6 give 1, while 13 gives (13 - 1) / 3 = 4, cut to 3. Level 0
// also gives 0, because integer division rounds toward zero.
int RefineWindowBase::GradeForLevel(int level) { return std::min((level - 1) / 3, kGrades - 1); }

int RefineWindowBase::FindGrade(const char* const (&names)[kGrades], const std::string& name) {
  for (int i = 0; i < kGrades; ++i)
    if (name == names[i])
      return i;
  return -1;
}
