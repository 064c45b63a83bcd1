/*
 * Drives refining from the drop of an item to the shown result. Item_MoveIn fills or empties a
 * slot, and UpdataProperty then refreshes counts and the costs that the deriving class shows. Both
 * buttons lead to ItemEnhanceReq, which runs the checks, notes item and level in pendingItemId_
 * and pendingLevel_, and sends the form or asks first. OnUpdataItem compares the new level with
 * the noted one, starts the animation and, in automatic mode, the timer for the next request.
 * FrameStep ends the animation and gives the buttons back.
 */
#include "Game/GUI/Refine/EnhanceWindowBase.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint8_t kEnhanceEquipType = 1;
constexpr uint8_t kEnhanceMaterialType = 4;
// The material each cell after the equipment takes: pearls, the auxiliary.
constexpr uint8_t kEnhanceMaterialSubTypes[EnhanceWindowBase::kMaxSlots] = {0, 10, 21};
constexpr uint8_t kEnhanceFormValueKind = 9;

} // namespace

// The deriving part does not exist yet while this runs, so nothing here may end in PearlCost,
// GoldCost or ShowCosts, which are pure virtual.
EnhanceWindowBase::EnhanceWindowBase(const std::string& name, int32_t kind, const Look& look, LiveWindow live)
    : RefineWindowBase(name, kind, look.slotCount), look_(look), maxLevel_(look.maxLevel), live_(live) {
  RD_TRY
  Build(true);
  // The rules must be loaded before FillTypeCombo below draws on them.
  rules_.Load();

  BindButton("Close", this, &EnhanceWindowBase::Close_OnLButtonUp);
  BindButton("Enhance", this, &EnhanceWindowBase::Enhance_OnLButtonUp);
  BindButton("AutoEnhance", this, &EnhanceWindowBase::AutoEnhance_OnLButtonUp);
  BindButton("BuyGeam", this, &EnhanceWindowBase::BuyGeam_OnLButtonUp);

  if (RDWnd2DComboBoxCL* types = Combo("EnhanceType")) {
    RefineRules::StyleCombo(types);
    rules_.FillTypeCombo(types, look_.typePlaceholder, -1, look_.rowColour);
  }
  if (RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel")) {
    RefineRules::StyleCombo(levels);
    levels->ResetContent();
    const auto row = [&](const std::string& text) {
      if (look_.rowColour != 0)
        levels->AddColorString(text, 0, look_.rowColour);
      else
        levels->AddString(text, 0);
    };
    if (look_.levelPlaceholder != nullptr)
      row(look_.levelPlaceholder);
    // With a placeholder, level n sits in row n, without one in row n - 1. ItemEnhanceReq reads
    // the row's text, so the shift does no harm.
    for (int level = 1; level <= maxLevel_; ++level)
      row(std::to_string(level));
    levels->SetCurSelect(0);
  }
  for (const char* anim : {"EnhanceFail", "EnhanceOK"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      image->SetVisibleM(false);
      image->SetCheckPoint(0);
      image->SetMsgEnableM(0);
      image->SetEnableM(false);
    }
  RD_CATCH("EnhanceWindowBase::EnhanceWindowBase")
}

// Accepts any row by default; Item_MoveIn still asks for a refine rule.
bool EnhanceWindowBase::Refinable(const ItemRecord&) const { return true; }

// The callback holds this, so the timer must not outlive the window. It calls the virtual OnTimer,
// so an override sees these ids first and has to pass them on.
void EnhanceWindowBase::AddTimerOf(uint32_t id) {
  AddTimer(id, kStepMs, [this](uint32_t fired) { OnTimer(fired); });
}

// With the pending id back at 0, HoldsItem answers false, so a late update of the removed
// equipment is not taken for a result.
void EnhanceWindowBase::EmptySlot(int i) {
  RefineWindowBase::EmptySlot(i);
  if (i == 0) {
    pendingLevel_ = 0;
    pendingItemId_ = 0;
  }
}

// The attribute list depends on the equipment, so it is refilled when cell 0 empties.
void EnhanceWindowBase::ClearCell(int cell) {
  EmptySlot(cell);
  if (cell == 0)
    UpdateEnhanceTypeList();
}

void EnhanceWindowBase::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  // Even a drop that is refused below cancels a waiting automatic step and frees the buttons.
  // autoMode_ stays as it was.
  DelTimer(kAutoStepTimer);
  EnableButton(true);
  const int slot = record->AuxCode;
  // Also guards the index into kEnhanceMaterialSubTypes and slots_: with two cells only slot 1
  // passes, with three also slot 2.
  const bool material = slot >= 1 && slot < look_.slotCount;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = EntityOf(record->ItemGUID);
    if (row != nullptr && entity != nullptr) {
      if (slot == 0) {
        if (row->Type != kEnhanceEquipType) {
          ShowBox("该物品不能精炼。");
          return;
        }
        if (ItemEquipData::RefineLevel(*entity) >= maxLevel_) {
          ShowBox("已经达到最大精炼等级。");
          return;
        }
        // Two different reasons share this message: the window's own Refinable test, and no rule
        // for the item (-1).
        if (!Refinable(*row) || GetEnhanceRuleIndex(record->ObjID) == -1) {
          ShowBox("该装备不能精炼。");
          return;
        }
        slots_[0].Assign(*record);
        slots_[0].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
        UpdateEnhanceTypeList();
      } else if (material && row->Type == kEnhanceMaterialType && row->SubType == kEnhanceMaterialSubTypes[slot]) {
        // Cell 1 takes SubType 10 and cell 2 SubType 21; another item is passed over without a
        // message.
        slots_[slot].Assign(*record);
        slots_[slot].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
      }
      MarkItems();
    }
  } else if (slot == 0) {
    EmptySlot(0);
    UpdateEnhanceTypeList();
  } else if (material) {
    EmptySlot(slot);
  }
  UpdataProperty();
  MarkItems();
  RD_CATCH("EnhanceWindowBase::Item_MoveIn")
}

void EnhanceWindowBase::UpdataProperty() {
  RD_TRY
  RefreshCounts(1);
  const ItemEntity* equipment = slots_[0].IsValid() ? EntityOf(slots_[0].ItemGUID) : nullptr;
  // The equipment may have left the bag. Emptying the slot also drops the pending request, and
  // ShowCosts then gets null.
  if (equipment == nullptr)
    EmptySlot(0);
  ShowCosts(equipment);
  Tools::UpdateRefineAnimate(dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item0")));
  RD_CATCH("EnhanceWindowBase::UpdataProperty")
}

void EnhanceWindowBase::UpdateEnhanceTypeList() {
  RD_TRY
  const int rule = slots_[0].IsValid() ? GetEnhanceRuleIndex(slots_[0].ObjID) : -1;
  rules_.FillTypeCombo(Combo("EnhanceType"), look_.typePlaceholder, rule, look_.rowColour);
  RD_CATCH("EnhanceWindowBase::UpdateEnhanceTypeList")
}

// autoStep is true when the timer calls and false for a click. Checks end with a message or a
// silent return, and pending values are set once all have passed.
void EnhanceWindowBase::ItemEnhanceReq(bool autoStep) {
  RD_TRY
  if (autoStep && autoMode_ == 0)
    return;
  if (!slots_[0].IsValid()) {
    ShowBox("请放入要精炼的装备。");
    return;
  }
  if (!slots_[1].IsValid()) {
    ShowBox("请放入灵元珠。");
    return;
  }
  const ItemEntity* equipment = EntityOf(slots_[0].ItemGUID);
  if (equipment == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  // Skipped on a timer step, where the comparison with the chosen level below ends the run with
  // its own message.
  if (!autoStep && level >= maxLevel_) {
    ShowBox("已经精炼到最大等级。");
    return;
  }
  const ItemEntity* pearls = EntityOf(slots_[1].ItemGUID);
  if (pearls == nullptr)
    return;
  // Compared as signed 64-bit values, so a negative cost passes instead of wrapping to a huge one.
  if (int64_t(pearls->Count) < PearlCost(level)) {
    ShowBox("灵元珠数量不够。");
    return;
  }
  // The cost is a signed 32-bit value: a negative one costs nothing.
  const int64_t gold = GoldCost(level);
  if (gold > 0 && Tools::GetPlayerSelfMoney() < uint64_t(gold)) {
    ShowBox("金币不够。");
    return;
  }
  const std::string attribute = RefineRules::ComboText(Combo("EnhanceType"));
  if (attribute.empty() || attribute == look_.typePlaceholder) {
    ShowBox("请选择需要精炼的属性。");
    return;
  }
  const int chosenType = rules_.TypeOf(attribute);
  const int ownType = ItemEquipData::RefineAttribute(*equipment);
  // An equipment without an attribute (0) has nothing to replace. Own 3 and chosen 5 asks first;
  // own 0 or own 5 does not.
  const bool replace = ownType != 0 && ownType != chosenType;
  if (autoMode_ == 1) {
    RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel");
    const std::string text = RefineRules::ComboText(levels);
    if (look_.levelPlaceholder != nullptr && levels != nullptr && levels->GetEdit() != nullptr &&
        (text.empty() || text == look_.levelPlaceholder)) {
      ShowBox("请选择合适的精炼等级。");
      return;
    }
    // With 6 chosen, level 5 goes on and level 6 stops. Text without a number gives 0 and stops as
    // well. The same test means "finished" on a timer step and "wrong choice" on a click.
    if (level >= std::atoi(text.c_str())) {
      ShowBox(autoStep ? "自动精炼完成。" : "请选择合适的自动精炼等级。");
      return;
    }
  }
  // Noted before sending, because OnUpdataItem judges success by this level and HoldsItem
  // recognises the answer by this id.
  pendingLevel_ = level;
  pendingItemId_ = equipment->ItemGUID;
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, look_.form);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  std::string values[kMaxSlots + 1];
  int count = 0;
  values[count++] = std::to_string(equipment->Pos);
  values[count++] = std::to_string(pearls->Pos);
  if (look_.slotCount > 2) {
    const ItemEntity* aux = slots_[2].IsValid() ? EntityOf(slots_[2].ItemGUID) : nullptr;
    // An empty string keeps the place of a missing auxiliary item, so the attribute type stays the
    // fourth value.
    values[count++] = aux != nullptr ? std::to_string(aux->Pos) : std::string();
  }
  values[count++] = std::to_string(chosenType);
  request->valueCount = uint16_t(count);
  for (int i = 0; i < count; ++i) {
    request->values[i].kind = kEnhanceFormValueKind;
    CopyTextField(request->values[i].valueText, sizeof request->values[i].valueText, values[i]);
  }
  if (replace) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
    box->SetMessageText("此装备原精炼属性为“#COLORCOLOR_RED#" + rules_.NameOf(ownType) +
                        "#COLOREND#”，与您此次所选属性不同，精炼后属性将替换为“#COLORCOLOR_RED#" + attribute +
                        "#COLOREND#”！");
    // The box owns the request: it frees it on either answer or when it
    // goes otherwise. The window may be gone by the answer.
    box->SetUserData(MessageBoxCL::MakeUserData(*request));
    // A local copy, because capturing the member would capture this, and the window may be gone by
    // the answer.
    const LiveWindow live = live_;
    box->AddMsgBoxOKCB([box, live](const EventDataD&) {
      EnhanceWindowBase* window = live();
      if (window == nullptr || !MessageBoxCL::IsLiveBox(box) || box->GetUserData() == nullptr)
        return;
      window->EnableButton(false);
      CNetMgr::GetInstance()->SendPkg(static_cast<CClientGS::SubmitFormReq*>(box->GetUserData()));
    });
    box->AddMsgBoxCancelCB([live](const EventDataD&) {
      if (EnhanceWindowBase* window = live()) {
        // Otherwise a later update of this item would be shown as the result of a request that was
        // not sent.
        window->pendingLevel_ = 0;
        window->pendingItemId_ = 0;
      }
    });
    return;
  }
  // Off before sending, so that a second click can't send another request while this one is open.
  EnableButton(false);
  CNetMgr::GetInstance()->SendPkg(request.get());
  RD_CATCH("EnhanceWindowBase::ItemEnhanceReq")
}

void EnhanceWindowBase::OnUpdataItem() {
  RD_TRY
  UpdataProperty();
  const ItemEntity* equipment = slots_[0].IsValid() ? EntityOf(slots_[0].ItemGUID) : nullptr;
  if (equipment == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  // The old animation is switched off while its name is still known; afterwards nothing would
  // refer to it.
  if (!resultAnim_.empty())
    Tools::EnableAnimate(this, resultAnim_, false);
  // Asked at level 4: back at 5 shows "EnhanceOK", back at 4 or 3 shows "EnhanceFail".
  resultAnim_ = pendingLevel_ < level ? "EnhanceOK" : "EnhanceFail";
  Tools::EnableAnimate(this, resultAnim_, true);
  resultShowing_ = 1;
  // Removing the timer first gives a new result its full second when the last one is still
  // showing.
  DelTimer(kResultTimer);
  AddTimerOf(kResultTimer);
  // Only the highest level is tested here; the level the player chose is tested in ItemEnhanceReq
  // on the next step.
  if (autoMode_ == 1 && level < maxLevel_) {
    DelTimer(kAutoStepTimer);
    AddTimerOf(kAutoStepTimer);
    EnableButton(false);
  }
  pendingLevel_ = 0;
  pendingItemId_ = 0;
  RD_CATCH("EnhanceWindowBase::OnUpdataItem")
}

void EnhanceWindowBase::OnTimer(uint32_t id) {
  RD_TRY
  DelTimer(id);
  if (id == kResultTimer) {
    // Only sets the flag; FrameStep then hides the animation.
    resultShowing_ = 0;
    return;
  }
  // On before the request: if a check stops it, the buttons stay usable, and if it is sent, they
  // go off again.
  EnableButton(true);
  ItemEnhanceReq(true);
  RD_CATCH("EnhanceWindowBase::OnTimer")
}

void EnhanceWindowBase::EnableButton(bool enable) {
  RD_TRY
  for (const char* name : {"Enhance", "AutoEnhance"})
    if (RDWndBaseCL* button = TryFindChildM(name))
      button->SetEnableM(enable);
  RD_CATCH("EnhanceWindowBase::EnableButton")
}

void EnhanceWindowBase::Enhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kAutoStepTimer);
  autoMode_ = 0;
  ItemEnhanceReq(false);
  RD_CATCH("EnhanceWindowBase::Enhance_OnLButtonUp")
}

void EnhanceWindowBase::AutoEnhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Drops a waiting step, so that the timer and this click don't both send.
  DelTimer(kAutoStepTimer);
  autoMode_ = 1;
  ItemEnhanceReq(false);
  RD_CATCH("EnhanceWindowBase::AutoEnhance_OnLButtonUp")
}

void EnhanceWindowBase::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseThis();
  RD_CATCH("EnhanceWindowBase::Close_OnLButtonUp")
}

void EnhanceWindowBase::BuyGeam_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EnhanceWindowBase::BuyGeam_OnLButtonUp")
}

void EnhanceWindowBase::FrameStep() {
  // The animation ends by itself or when the result timer has cleared resultShowing_, whichever
  // comes first. Clearing the name keeps the other case from running too.
  if (!resultAnim_.empty() && Tools::CheckAnimateEnd(this, resultAnim_, true)) {
    resultAnim_.clear();
    EnableButton(true);
  }
  if (resultShowing_ == 0 && !resultAnim_.empty()) {
    Tools::EnableAnimate(this, resultAnim_, false);
    resultAnim_.clear();
    EnableButton(true);
  }
}
