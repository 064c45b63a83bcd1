#include "Game/GUI/Refine/EquimentEnhance2.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint8_t kEnhance2EquipType = 1;
constexpr uint8_t kEnhance2MaterialType = 4;
constexpr uint8_t kEnhance2PearlSubType = 10;
constexpr uint8_t kEnhance2AuxSubType = 21;
constexpr uint32_t kEnhance2DescStyle = 0x40;
constexpr int32_t kEnhance2DescMs = 100;
constexpr uint8_t kEnhance2FormValueKind = 9;
constexpr uint32_t kEnhance2CentredText = 0x400000;

void Enhance2MarkItems() { GameItemData::GetInstance()->SetNeedUpdate(); }

ItemEntity* Enhance2Entity(uint64_t id) { return id != 0 ? GameItemData::GetInstance()->GetItemInfoByID(id) : nullptr; }

} // namespace

EquimentEnhance2::EquimentEnhance2(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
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
  rules_.Load();

  const auto button = [this](const char* child, void (EquimentEnhance2::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &EquimentEnhance2::Close_OnLButtonUp);
  button("Enhance", &EquimentEnhance2::Enhance_OnLButtonUp);
  button("AutoEnhance", &EquimentEnhance2::AutoEnhance_OnLButtonUp);
  button("BuyGeam", &EquimentEnhance2::BuyGeam_OnLButtonUp);
  struct Label {
    const char* name;
    const char* text;
    uint32_t colour;
  };
  for (const Label& label :
       {Label{"EditItem1Num", "", kValueColour}, Label{"EditMoney", "0", kValueColour},
        Label{"EditSuccessPct", "0%", kValueColour}, Label{"StcSuccessPct", "成功概率：", kLabelColour},
        Label{"StcMoney", "所需金币：", kLabelColour}, Label{"StcItem0", "装备", kValueColour},
        Label{"StcItem1", "需要灵元珠", kValueColour}, Label{"StcItem2", "辅助道具", kValueColour}})
    if (RDWndBaseCL* wnd = TryFindChildM(label.name)) {
      wnd->SetEnableM(false);
      wnd->SetTextColorM(label.colour);
      wnd->SetTextM(label.text);
    }
  if (RDWndBaseCL* pearls = TryFindChildM("EditItem1Num"))
    pearls->AddStyleM(kEnhance2CentredText);

  if (RDWnd2DComboBoxCL* types = Combo("EnhanceType")) {
    RefineRules::StyleCombo(types);
    rules_.FillTypeCombo(types, kPlaceholder, -1, kLabelColour);
  }
  maxLevel_ = LuaHelp::GetEquipmentEnhance2Levels();
  if (RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel")) {
    RefineRules::StyleCombo(levels);
    levels->ResetContent();
    levels->AddColorString(kLevelPlaceholder, 0, kLabelColour);
    for (int level = 1; level <= maxLevel_; ++level)
      levels->AddColorString(std::to_string(level), 0, kLabelColour);
    levels->SetCurSelect(0);
  }
  for (const char* combo : {"EnhanceType", "EnhanceLevel"})
    if (RDWnd2DComboBoxCL* box = Combo(combo); box != nullptr && box->GetEdit() != nullptr)
      box->GetEdit()->SetTextColorM(kLabelColour);
  for (int i = 0; i < 3; ++i) {
    slots_[i].Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item" + std::to_string(i)))) {
      cell->SetParam(uint32_t(i));
      cell->SetRBtnUse(0);
      cell->SetItem(&slots_[i]);
      cell->AddLButtonUpCB(WndEventCB(this, &EquimentEnhance2::Item_OnLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &EquimentEnhance2::Item_OnRButtonUp));
    }
  }
  for (const char* anim : {"EnhanceFail", "EnhanceOK"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      image->SetVisibleM(false);
      image->SetCheckPoint(0);
      image->SetMsgEnableM(0);
      image->SetEnableM(false);
    }
  ShowDescription();
  kind_ = kEnhance2;
  GUIFormManager::GetInstance()->OpenItemWindow(kEnhance2, "");
  UpDatedataM();
  AddTimer(kDescTimer, kEnhance2DescMs, [this](uint32_t fired) { OnTimer(fired); });
  RD_CATCH("EquimentEnhance2::EquimentEnhance2")
}

EquimentEnhance2::~EquimentEnhance2() {
  RD_TRY
  Enhance2MarkItems();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseEquimentEnhance2(this);
  forms->CloseItemWindow(kEnhance2);
  RD_CATCH_IN_DESTRUCTOR("EquimentEnhance2::~EquimentEnhance2")
}

RDWnd2DComboBoxCL* EquimentEnhance2::Combo(const char* name) {
  return dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM(name));
}

void EquimentEnhance2::ShowDescription() {
  auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("RichEditDesc"));
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"));
  if (desc != nullptr) {
    desc->AddStyleM(kEnhance2DescStyle);
    desc->SetEnable(false);
    desc->SetDefaultTextColor(kLabelColour);
    desc->AppendString(LuaHelp::GetEquipmentEnhanceDesc().c_str());
    desc->EndLine(true);
    desc->SetEventHandler2002(WndEventCB(this, &EquimentEnhance2::Desc_OnScroll));
  }
  if (bar != nullptr) {
    bar->SetRange(0, 100);
    bar->SetStep(1);
    bar->SetEventHandler2100(WndEventCB(this, &EquimentEnhance2::DescBar_OnScroll));
  }
  if (desc != nullptr && bar != nullptr) {
    desc->SetParam(bar->GetHandle());
    bar->SetParam(desc->GetHandle());
    Tools::SetRichEditScrollBarPos(desc, bar, false);
    // A text that fits needs no bar.
    bar->SetVisibleM(desc->GetContentHeight() > desc->GetViewHeight());
  }
}

void EquimentEnhance2::Desc_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("RichEditDesc")), nullptr, false);
  RD_CATCH("EquimentEnhance2::Desc_OnScroll")
}

void EquimentEnhance2::DescBar_OnScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar")), false);
  RD_CATCH("EquimentEnhance2::DescBar_OnScroll")
}

void EquimentEnhance2::AddTimerOf(uint32_t id) {
  AddTimer(id, kStepMs, [this](uint32_t fired) { OnTimer(fired); });
}

void EquimentEnhance2::ShowBox(const std::string& text) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
}

void EquimentEnhance2::EmptySlot(int i) {
  slots_[i].Clear();
  slots_[i].Open = 1;
  if (i == 0) {
    pendingLevel_ = 0;
    pendingItemId_ = 0;
  }
}

bool EquimentEnhance2::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kEnhance2);
  return false;
  RD_CATCH("EquimentEnhance2::OnActiveM")
}

void EquimentEnhance2::Item_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  copy.AuxCode = int16_t(event.sender->GetParam());
  Item_MoveIn(&copy);
  RD_CATCH("EquimentEnhance2::Item_OnLButtonUp")
}

void EquimentEnhance2::Item_OnRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const uint32_t cell = event.sender->GetParam();
  if (cell == 0) {
    EmptySlot(0);
    UpdateEnhanceTypeList();
  } else if (cell == 1 || cell == 2) {
    EmptySlot(int(cell));
  }
  UpdataProperty();
  Enhance2MarkItems();
  RD_CATCH("EquimentEnhance2::Item_OnRButtonUp")
}

void EquimentEnhance2::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  DelTimer(kAutoStepTimer);
  EnableButton(true);
  const int slot = record->AuxCode;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = Enhance2Entity(record->ItemGUID);
    if (row != nullptr && entity != nullptr) {
      if (slot == 0) {
        if (row->Type != kEnhance2EquipType) {
          ShowBox("该物品不能精炼。");
          return;
        }
        if (ItemEquipData::RefineLevel(*entity) >= maxLevel_) {
          ShowBox("已经达到最大精炼等级。");
          return;
        }
        if (row->CanRefine == 0 || GetEnhanceRuleIndex(record->ObjID) == -1) {
          ShowBox("该装备不能精炼。");
          return;
        }
        slots_[0].Assign(*record);
        slots_[0].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
        UpdateEnhanceTypeList();
        Enhance2MarkItems();
      } else if (slot == 1 || slot == 2) {
        const uint8_t wanted = slot == 1 ? kEnhance2PearlSubType : kEnhance2AuxSubType;
        if (row->Type == kEnhance2MaterialType && row->SubType == wanted) {
          slots_[slot].Assign(*record);
          slots_[slot].Open = 1;
          if (mouse != nullptr)
            mouse->PlaceMouseItem(record);
        }
        Enhance2MarkItems();
      } else {
        Enhance2MarkItems();
      }
    }
  } else if (slot == 0) {
    EmptySlot(0);
    UpdateEnhanceTypeList();
  } else if (slot == 1 || slot == 2) {
    EmptySlot(slot);
  }
  UpdataProperty();
  Enhance2MarkItems();
  RD_CATCH("EquimentEnhance2::Item_MoveIn")
}

void EquimentEnhance2::UpdataProperty() {
  RD_TRY
  for (int i = 1; i <= 2; ++i)
    if (slots_[i].IsValid()) {
      const ItemEntity* item = Enhance2Entity(slots_[i].ItemGUID);
      if (item == nullptr || item->Count == 0)
        EmptySlot(i);
      else
        slots_[i].Count = item->Count;
    }
  RDWndBaseCL* pearlText = TryFindChildM("EditItem1Num");
  RDWndBaseCL* moneyText = TryFindChildM("EditMoney");
  RDWndBaseCL* chanceText = TryFindChildM("EditSuccessPct");
  const ItemEntity* equipment = slots_[0].IsValid() ? Enhance2Entity(slots_[0].ItemGUID) : nullptr;
  if (equipment != nullptr) {
    const int level = ItemEquipData::RefineLevel(*equipment);
    // Hundredths of a per cent, each part cut toward zero.
    int64_t chance = LuaHelp::GetEquipmentEnhance2SuccessPctByLevel(level) / 100;
    if (slots_[2].IsValid())
      chance += LuaHelp::GetXinyunPctAddByItemID(slots_[2].ObjID) / 100;
    chance = std::min<int64_t>(chance, 100);
    if (pearlText != nullptr)
      pearlText->SetTextM(std::to_string(LuaHelp::GetEquipmentEnhance2StoneByLevel(level)));
    if (moneyText != nullptr)
      moneyText->SetTextM(std::to_string(LuaHelp::GetEquipmentEnhance2GoldByLevel(level)));
    if (chanceText != nullptr)
      chanceText->SetTextM(std::to_string(chance) + "%");
  } else {
    EmptySlot(0);
    if (pearlText != nullptr)
      pearlText->SetTextM("");
    if (moneyText != nullptr)
      moneyText->SetTextM("0");
    if (chanceText != nullptr)
      chanceText->SetTextM("0%");
  }
  Tools::UpdateRefineAnimate(dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item0")));
  RD_CATCH("EquimentEnhance2::UpdataProperty")
}

void EquimentEnhance2::UpdateEnhanceTypeList() {
  RD_TRY
  const int rule = slots_[0].IsValid() ? GetEnhanceRuleIndex(slots_[0].ObjID) : -1;
  rules_.FillTypeCombo(Combo("EnhanceType"), kPlaceholder, rule, kLabelColour);
  RD_CATCH("EquimentEnhance2::UpdateEnhanceTypeList")
}

void EquimentEnhance2::ItemEnhanceReq(bool autoStep) {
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
  const ItemEntity* equipment = Enhance2Entity(slots_[0].ItemGUID);
  if (equipment == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  if (!autoStep && level >= maxLevel_) {
    ShowBox("已经精炼到最大等级。");
    return;
  }
  const ItemEntity* pearls = Enhance2Entity(slots_[1].ItemGUID);
  if (pearls == nullptr)
    return;
  if (int64_t(pearls->Count) < LuaHelp::GetEquipmentEnhance2StoneByLevel(level)) {
    ShowBox("灵元珠数量不够。");
    return;
  }
  // The cost is a signed 32-bit value: a negative one costs nothing.
  const int64_t gold = LuaHelp::GetEquipmentEnhance2GoldByLevel(level);
  if (gold > 0 && Tools::GetPlayerSelfMoney() < uint64_t(gold)) {
    ShowBox("金币不够。");
    return;
  }
  const std::string attribute = RefineRules::ComboText(Combo("EnhanceType"));
  if (attribute.empty() || attribute == kPlaceholder) {
    ShowBox("请选择需要精炼的属性。");
    return;
  }
  const int chosenType = rules_.TypeOf(attribute);
  const int ownType = ItemEquipData::RefineAttribute(*equipment);
  const bool replace = ownType != 0 && ownType != chosenType;
  if (autoMode_ == 1) {
    int target = 0;
    RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel");
    if (levels != nullptr && levels->GetEdit() != nullptr) {
      const std::string text = RefineRules::ComboText(levels);
      if (text.empty() || text == kLevelPlaceholder) {
        ShowBox("请选择合适的精炼等级。");
        return;
      }
      target = std::atoi(text.c_str());
    }
    if (level >= target) {
      ShowBox(autoStep ? "自动精炼完成。" : "请选择合适的自动精炼等级。");
      return;
    }
  }
  const ItemEntity* aux = slots_[2].IsValid() ? Enhance2Entity(slots_[2].ItemGUID) : nullptr;
  pendingLevel_ = level;
  pendingItemId_ = equipment->ItemGUID;
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  const std::string values[] = {std::to_string(equipment->Pos), std::to_string(pearls->Pos),
                                aux != nullptr ? std::to_string(aux->Pos) : std::string(), std::to_string(chosenType)};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    request->values[i].kind = kEnhance2FormValueKind;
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
    box->AddMsgBoxOKCB([box](const EventDataD&) {
      EquimentEnhance2* window = GUIFormManager::GetInstance()->GetEquimentEnhance2();
      if (window == nullptr || !MessageBoxCL::IsLiveBox(box) || box->GetUserData() == nullptr)
        return;
      window->EnableButton(false);
      CNetMgr::GetInstance()->SendPkg(static_cast<CClientGS::SubmitFormReq*>(box->GetUserData()));
    });
    box->AddMsgBoxCancelCB([](const EventDataD&) {
      if (EquimentEnhance2* window = GUIFormManager::GetInstance()->GetEquimentEnhance2()) {
        window->pendingLevel_ = 0;
        window->pendingItemId_ = 0;
      }
    });
    return;
  }
  EnableButton(false);
  CNetMgr::GetInstance()->SendPkg(request.get());
  RD_CATCH("EquimentEnhance2::ItemEnhanceReq")
}

void EquimentEnhance2::OnUpdataItem() {
  RD_TRY
  UpdataProperty();
  const ItemEntity* equipment = slots_[0].IsValid() ? Enhance2Entity(slots_[0].ItemGUID) : nullptr;
  if (equipment == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  if (!resultAnim_.empty())
    Tools::EnableAnimate(this, resultAnim_, false);
  resultAnim_ = pendingLevel_ < level ? "EnhanceOK" : "EnhanceFail";
  Tools::EnableAnimate(this, resultAnim_, true);
  resultShowing_ = 1;
  DelTimer(kResultTimer);
  AddTimerOf(kResultTimer);
  if (autoMode_ == 1 && level < maxLevel_) {
    DelTimer(kAutoStepTimer);
    AddTimerOf(kAutoStepTimer);
    EnableButton(false);
  }
  pendingLevel_ = 0;
  pendingItemId_ = 0;
  RD_CATCH("EquimentEnhance2::OnUpdataItem")
}

void EquimentEnhance2::OnTimer(uint32_t id) {
  RD_TRY
  if (id == kDescTimer) {
    if (RDWndBaseCL* desc = TryFindChildM("RichEditDesc"))
      desc->Invalidate();
    return;
  }
  DelTimer(id);
  if (id == kResultTimer) {
    resultShowing_ = 0;
    return;
  }
  EnableButton(true);
  ItemEnhanceReq(true);
  RD_CATCH("EquimentEnhance2::OnTimer")
}

void EquimentEnhance2::EnableButton(bool enable) {
  RD_TRY
  for (const char* name : {"Enhance", "AutoEnhance"})
    if (RDWndBaseCL* button = TryFindChildM(name))
      button->SetEnableM(enable);
  RD_CATCH("EquimentEnhance2::EnableButton")
}

void EquimentEnhance2::GetItemGUID(std::list<uint64_t>& ids) {
  ids.clear();
  for (ItemGUIDataCL& slot : slots_)
    if (slot.IsValid())
      ids.push_back(slot.ItemGUID);
}

void EquimentEnhance2::Enhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kAutoStepTimer);
  autoMode_ = 0;
  ItemEnhanceReq(false);
  RD_CATCH("EquimentEnhance2::Enhance_OnLButtonUp")
}

void EquimentEnhance2::AutoEnhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kAutoStepTimer);
  autoMode_ = 1;
  ItemEnhanceReq(false);
  RD_CATCH("EquimentEnhance2::AutoEnhance_OnLButtonUp")
}

void EquimentEnhance2::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseEquimentEnhance2();
  RD_CATCH("EquimentEnhance2::Close_OnLButtonUp")
}

void EquimentEnhance2::BuyGeam_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EquimentEnhance2::BuyGeam_OnLButtonUp")
}

void EquimentEnhance2::UpDatedataM() {
  RD_TRY
  if (npcBound_ == 1 && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseEquimentEnhance2();
  if (!resultAnim_.empty() && Tools::CheckAnimateEnd(this, resultAnim_, true)) {
    resultAnim_.clear();
    EnableButton(true);
  }
  if (resultShowing_ == 0 && !resultAnim_.empty()) {
    Tools::EnableAnimate(this, resultAnim_, false);
    resultAnim_.clear();
    EnableButton(true);
  }
  RD_CATCH("EquimentEnhance2::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
