/*
 * Runs a two-slot exchange window: one slot for a refined piece of equipment, one for an essence,
 * and a combo for the wanted attribute. Item_MoveIn fills or empties the slots and refills the
 * combo from the rules for the equipment. A press on the change button checks everything locally,
 * then parks a finished request in a message box, and OnChangeConfirm sends it when the player
 * agrees. The answer arrives in OnChangeResult, which starts an animation and a timer. The two
 * share resultShowing_ with FrameStep, which hides the pictures and enables the button again once
 * the result is over.
 */
#include "Game/GUI/Refine/EnhanceChange.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"

namespace {

constexpr uint8_t kChangeEquipType = 1;
constexpr uint8_t kChangeMaterialType = 4;
constexpr uint8_t kChangeFormValueKind = 9;
constexpr uint32_t kChangeLabelColour = 0xFFDAAC6E, kChangeHintColour = 0xFF979282;
// Indexes into slots_; Item_MoveIn also compares them with a record's AuxCode to choose the slot
// to empty.
constexpr int kChangeEquipSlot = 0, kChangeEssenceSlot = 1;

} // namespace

// The order must rise with quality, because ChangeBtn_OnLButtonUp compares the index found here
// with the needed grade by "<" and also prints the name at that grade.
const char* const EnhanceChange::kChangeMaterialNames[kGrades] = {"低级灵元精粹", "中级灵元精粹", "高级灵元精粹",
                                                                  "特级灵元精粹"};

int EnhanceChange::FindChangeMaterial(const std::string& name) { return FindGrade(kChangeMaterialNames, name); }

// The rules are loaded before the combo is filled from them. Pictures, labels and the combo are
// looked up by name, and one that the layout lacks is skipped.
EnhanceChange::EnhanceChange(const std::string& name) : RefineWindowBase(name, kEnhanceChange, 2) {
  RD_TRY
  Build(false);
  rules_.Load();
  BindButton("Close", this, &EnhanceChange::Close_OnLButtonUp);
  BindButton("ChangeBtn", this, &EnhanceChange::ChangeBtn_OnLButtonUp);
  BindButton("ToShopMall", this, &EnhanceChange::ToShopMall_OnLButtonUp);
  for (const char* anim : {"EnhanceFail", "EnhanceOK"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      image->SetVisibleM(false);
      image->SetCheckPoint(0);
      image->SetMsgEnableM(0);
      image->SetEnableM(false);
    }
  struct Label {
    const char* name;
    // Null stands for the current price from LuaHelp, written as plain digits.
    const char* text;
    uint32_t colour; // 0: the edit's own
  };
  for (const Label& label : {Label{"NeedMoneyST", "需要金币", kChangeLabelColour}, Label{"Money", nullptr, 0},
                             Label{"ChooseAttrTypeST", "选择修改属性", kChangeLabelColour},
                             Label{"PutEquipST", "请放入修改的装备", kChangeHintColour},
                             Label{"PutMatST", "请放入灵元精粹", kChangeHintColour}})
    if (RDWndBaseCL* wnd = TryFindChildM(label.name)) {
      wnd->SetEnableM(false);
      if (label.colour != 0)
        wnd->SetTextColorM(label.colour);
      // ChangeBtn_OnLButtonUp parses this text back into the price, so it must stay a bare number:
      // "5,000" would be read as 5.
      wnd->SetTextM(label.text != nullptr ? std::string(label.text) : std::to_string(LuaHelp::GetEnhanceChangeGold()));
    }
  if (RDWnd2DComboBoxCL* types = Combo("EnhanceType")) {
    RefineRules::StyleCombo(types);
    rules_.FillTypeCombo(types, kPlaceholder, -1, 0);
  }
  Opened();
  RD_CATCH("EnhanceChange::EnhanceChange")
}

EnhanceChange::~EnhanceChange() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseEnhanceChange(this);
  RD_CATCH_IN_DESTRUCTOR("EnhanceChange::~EnhanceChange")
}

void EnhanceChange::CloseThis() { GUIFormManager::GetInstance()->CloseEnhanceChange(); }

// An id of 0, no canvas or no texture clears the picture and leaves the window's size as it was.
void EnhanceChange::SetImageID(uint32_t id) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  if (!texture) {
    bgImageId_ = 0;
    return;
  }
  bgImageId_ = id;
  SetSizeM(texture->GetWidth(), texture->GetHeight());
  RD_CATCH("EnhanceChange::SetImageID")
}

bool EnhanceChange::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && bgImageId_ != 0) {
    canvas->DrawImage(0, 0, bgImageId_, 0);
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("EnhanceChange::DrawM")
}

void EnhanceChange::HideResults() {
  for (const char* anim : {"EnhanceFail", "EnhanceOK"})
    if (RDWndBaseCL* image = TryFindChildM(anim))
      image->SetVisibleM(false);
}

// Only the equipment decides which attributes can be offered, so emptying the essence slot leaves
// the combo alone.
void EnhanceChange::ClearCell(int cell) {
  EmptySlot(cell);
  if (cell == kChangeEquipSlot)
    UpdateEnhanceTypeList();
}

// A refused item returns early with both slots unchanged, though the button has been enabled and
// the result pictures hidden by then. An item whose row or entity can't be found changes no slot
// either, but still reaches the refresh at the end.
void EnhanceChange::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  EnableButton(true);
  HideResults();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = EntityOf(record->ItemGUID);
    if (row != nullptr && entity != nullptr) {
      if (row->Type == kChangeMaterialType) {
        if (FindChangeMaterial(std::string(RecordFieldText(row->KeyName))) == -1) {
          ShowBox("精炼属性修改需要放入灵元精粹。");
          return;
        }
        slots_[kChangeEssenceSlot].Assign(*record);
        slots_[kChangeEssenceSlot].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
        MarkItems();
      } else if (row->Type == kChangeEquipType) {
        if (GetEnhanceRuleIndex(record->ObjID) == -1) {
          ShowBox("该装备不能修改精炼属性。");
          return;
        }
        if (ItemEquipData::RefineLevel(*entity) < 1) {
          ShowBox("你的装备未精炼，不能改变属性。");
          return;
        }
        slots_[kChangeEquipSlot].Assign(*record);
        slots_[kChangeEquipSlot].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
        UpdateEnhanceTypeList();
        MarkItems();
      } else {
        ShowBox("该物品不能修改精炼属性。");
        return;
      }
    }
  } else if (record->AuxCode == kChangeEquipSlot) {
    EmptySlot(kChangeEquipSlot);
    UpdateEnhanceTypeList();
  } else if (record->AuxCode == kChangeEssenceSlot) {
    EmptySlot(kChangeEssenceSlot);
  }
  UpdataProperty();
  MarkItems();
  RD_CATCH("EnhanceChange::Item_MoveIn")
}

void EnhanceChange::UpdataProperty() {
  RD_TRY
  RefreshCounts(0);
  RD_CATCH("EnhanceChange::UpdataProperty")
}

// An empty equipment slot passes rule -1, the same call the constructor makes, so the combo
// returns to its opening state.
void EnhanceChange::UpdateEnhanceTypeList() {
  RD_TRY
  const int rule = slots_[kChangeEquipSlot].IsValid() ? GetEnhanceRuleIndex(slots_[kChangeEquipSlot].ObjID) : -1;
  rules_.FillTypeCombo(Combo("EnhanceType"), kPlaceholder, rule, 0);
  RD_CATCH("EnhanceChange::UpdateEnhanceTypeList")
}

void EnhanceChange::EnableButton(bool enable) {
  RD_TRY
  if (RDWndBaseCL* button = TryFindChildM("ChangeBtn"))
    button->SetEnableM(enable);
  RD_CATCH("EnhanceChange::EnableButton")
}

// The checks run from empty slots through level, price and attribute to the essence's grade, and
// the first failure ends the press before any box is made. Missing rows, entities or the "Money"
// child end it without a message.
void EnhanceChange::ChangeBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (!slots_[kChangeEquipSlot].IsValid()) {
    ShowBox("请放入要修改精炼属性的装备。");
    return;
  }
  if (!slots_[kChangeEssenceSlot].IsValid()) {
    ShowBox("请放入灵元精粹。");
    return;
  }
  const ItemRecord* equipRow = CDBManager::Instance()->FindItem(slots_[kChangeEquipSlot].ObjID);
  const ItemRecord* essenceRow = CDBManager::Instance()->FindItem(slots_[kChangeEssenceSlot].ObjID);
  const ItemEntity* equipment = EntityOf(slots_[kChangeEquipSlot].ItemGUID);
  const ItemEntity* essence = EntityOf(slots_[kChangeEssenceSlot].ItemGUID);
  if (equipRow == nullptr || essenceRow == nullptr || equipment == nullptr || essence == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  if (level < 1) {
    ShowBox("你的装备未精炼，不能改变属性。");
    return;
  }
  RDWndBaseCL* money = TryFindChildM("Money");
  if (money == nullptr)
    return;
  // The price as shown, in 64 bits: a negative one costs nothing.
  const int64_t price = std::strtoll(money->GetTextM().c_str(), nullptr, 10);
  // The sign is tested before the cast; otherwise -1 would turn into 18446744073709551615 and no
  // purse would be enough.
  if (price > 0 && Tools::GetPlayerSelfMoney() < uint64_t(price)) {
    ShowBox("金币不足，无法改变属性");
    return;
  }
  const std::string attribute = RefineRules::ComboText(Combo("EnhanceType"));
  if (attribute.empty() || attribute == kPlaceholder) {
    ShowBox("请选择需要精炼的属性。");
    return;
  }
  const int ownType = ItemEquipData::RefineAttribute(*equipment);
  if (attribute == rules_.NameOf(ownType)) {
    ShowBox("你修改的属性和原有属性相同，毋须修改。");
    return;
  }
  // Level 7 gives (7 - 1) / 3 = 2, so the third or fourth name passes. An unknown name yields -1,
  // which is below every grade and is refused here too.
  const int grade = GradeForLevel(level);
  if (FindChangeMaterial(std::string(RecordFieldText(essenceRow->Name))) < grade) {
    ShowBox("放入的灵元精粹不正常，" + std::to_string(level) + "级精炼需要" + kChangeMaterialNames[grade] + "。");
    return;
  }
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  // The order is part of the request. Equipment at position 3, an essence at 17 and type 5 go out
  // as "3", "17", "5". The values are fixed at this press, so later changes to the slots don't
  // alter a request waiting in its box.
  const std::string values[] = {std::to_string(equipment->Pos), std::to_string(essence->Pos),
                                std::to_string(rules_.TypeOf(attribute))};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    request->values[i].kind = kChangeFormValueKind;
    CopyTextField(request->values[i].valueText, sizeof request->values[i].valueText, values[i]);
  }
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  box->SetMessageText("你确定要将精炼属性#COLORCOLOR_RED#[" + LuaHelp::GetEnhanceTypeStrByType(ownType) +
                      "]#COLOREND#修改为#COLORCOLOR_RED#[" + attribute + "]#COLOREND#吗？");
  // The box owns the request; the window may be gone by the answer.
  box->SetUserData(MessageBoxCL::MakeUserData(*request));
  // The callbacks capture the box but not this window, and look the window up again when the
  // answer comes; with none open, nothing is sent.
  box->AddMsgBoxOKCB([box](const EventDataD&) {
    if (EnhanceChange* window = GUIFormManager::GetInstance()->GetEnhanceChange())
      window->OnChangeConfirm(box, true);
  });
  box->AddMsgBoxCancelCB([box](const EventDataD&) {
    if (EnhanceChange* window = GUIFormManager::GetInstance()->GetEnhanceChange())
      window->OnChangeConfirm(box, false);
  });
  RD_CATCH("EnhanceChange::ChangeBtn_OnLButtonUp")
}

// IsLiveBox comes before the box is first dereferenced, since the callback holds only a raw
// pointer.
void EnhanceChange::OnChangeConfirm(MessageBoxCL* box, bool ok) {
  RD_TRY
  if (!ok || !MessageBoxCL::IsLiveBox(box) || box->GetUserData() == nullptr)
    return;
  // Drops the timer of an earlier result so that it can't fire into the next one and cut it short.
  DelTimer(kResultTimer);
  resultShowing_ = 0;
  EnableButton(false);
  // The cast is unchecked, so the box's user data must stay the SubmitFormReq stored by
  // ChangeBtn_OnLButtonUp.
  CNetMgr::GetInstance()->SendPkg(static_cast<CClientGS::SubmitFormReq*>(box->GetUserData()));
  RD_CATCH("EnhanceChange::OnChangeConfirm")
}

void EnhanceChange::OnChangeResult(bool success) {
  RD_TRY
  Tools::EnableAnimate(this, success ? "EnhanceOK" : "EnhanceFail", true);
  // Without this flag the next FrameStep would hide the picture just started.
  resultShowing_ = 1;
  // Removes a timer still running from a previous answer, so this result gets its full 1000 ms.
  DelTimer(kResultTimer);
  AddTimer(kResultTimer, kResultMs, [this](uint32_t fired) { OnTimer(fired); });
  UpdataProperty();
  RD_CATCH("EnhanceChange::OnChangeResult")
}

// Deleting the timer makes it act once. Clearing the flag is enough here, as the next FrameStep
// does the hiding and enabling.
void EnhanceChange::OnTimer(uint32_t id) {
  RD_TRY
  if (id != kResultTimer)
    return;
  DelTimer(kResultTimer);
  resultShowing_ = 0;
  RD_CATCH("EnhanceChange::OnTimer")
}

// While a result shows, the end of either animation counts as idle, even before the timer fires.
// That doesn't clear resultShowing_; the timer or the next confirmed request does.
void EnhanceChange::FrameStep() {
  bool idle = resultShowing_ == 0;
  if (!idle)
    idle = Tools::CheckAnimateEnd(this, "EnhanceOK", true) || Tools::CheckAnimateEnd(this, "EnhanceFail", true);
  if (idle) {
    HideResults();
    EnableButton(true);
  }
}

void EnhanceChange::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseThis();
  RD_CATCH("EnhanceChange::Close_OnLButtonUp")
}

void EnhanceChange::ToShopMall_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EnhanceChange::ToShopMall_OnLButtonUp")
}
