#include "Game/GUI/Refine/EquimentEnhance.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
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

constexpr uint8_t kEnhanceEquipType = 1;
constexpr uint8_t kEnhanceMaterialType = 4;
constexpr uint8_t kEnhancePearlSubType = 10;
constexpr uint8_t kEnhanceFormValueKind = 9;
constexpr uint32_t kEnhanceCentredText = 0x400000;

void EnhanceMarkItems() { GameItemData::GetInstance()->SetNeedUpdate(); }

ItemEntity* EnhanceEntity(uint64_t id) { return id != 0 ? GameItemData::GetInstance()->GetItemInfoByID(id) : nullptr; }

} // namespace

EquimentEnhance::EquimentEnhance(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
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

  const auto button = [this](const char* child, void (EquimentEnhance::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &EquimentEnhance::Close_OnLButtonUp);
  button("Enhance", &EquimentEnhance::Enhance_OnLButtonUp);
  button("AutoEnhance", &EquimentEnhance::AutoEnhance_OnLButtonUp);
  button("BuyGeam", &EquimentEnhance::BuyGeam_OnLButtonUp);
  for (const char* edit : {"PearNum", "Money"})
    if (RDWndBaseCL* wnd = TryFindChildM(edit)) {
      wnd->SetEnableM(false);
      wnd->SetTextM("0");
    }
  if (RDWndBaseCL* pearls = TryFindChildM("PearNum"))
    pearls->AddStyleM(kEnhanceCentredText);

  if (RDWnd2DComboBoxCL* types = Combo("EnhanceType")) {
    RefineRules::StyleCombo(types);
    rules_.FillTypeCombo(types, kPlaceholder, -1, 0);
  }
  maxLevel_ = LuaHelp::GetEquipmentEnhanceLevels();
  if (RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel")) {
    RefineRules::StyleCombo(levels);
    levels->ResetContent();
    for (int level = 1; level <= maxLevel_; ++level)
      levels->AddString(std::to_string(level), 0);
    levels->SetCurSelect(0);
  }
  for (int i = 0; i < 2; ++i) {
    slots_[i].Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item" + std::to_string(i)))) {
      cell->SetParam(uint32_t(i));
      cell->SetRBtnUse(0);
      cell->SetItem(&slots_[i]);
      cell->AddLButtonUpCB(WndEventCB(this, &EquimentEnhance::Item_OnLButtonUp));
      cell->AddRButtonUpCB(WndEventCB(this, &EquimentEnhance::Item_OnRButtonUp));
    }
  }
  for (const char* anim : {"EnhanceFail", "EnhanceOK"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      image->SetVisibleM(false);
      image->SetCheckPoint(0);
      image->SetMsgEnableM(0);
      image->SetEnableM(false);
    }
  kind_ = kEnhance;
  GUIFormManager::GetInstance()->OpenItemWindow(kEnhance, "");
  RD_CATCH("EquimentEnhance::EquimentEnhance")
}

EquimentEnhance::~EquimentEnhance() {
  RD_TRY
  EnhanceMarkItems();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseEquimentEnhance(this);
  forms->CloseItemWindow(kEnhance);
  RD_CATCH_IN_DESTRUCTOR("EquimentEnhance::~EquimentEnhance")
}

RDWnd2DComboBoxCL* EquimentEnhance::Combo(const char* name) {
  return dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM(name));
}

void EquimentEnhance::AddTimerOf(uint32_t id) {
  AddTimer(id, kStepMs, [this](uint32_t fired) { OnTimer(fired); });
}

void EquimentEnhance::ShowBox(const std::string& text) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
}

void EquimentEnhance::EmptySlot(int i) {
  slots_[i].Clear();
  slots_[i].Open = 1;
  if (i == 0) {
    pendingLevel_ = 0;
    pendingItemId_ = 0;
  }
}

bool EquimentEnhance::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(kEnhance);
  return false;
  RD_CATCH("EquimentEnhance::OnActiveM")
}

void EquimentEnhance::Item_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  ItemGUIDataCL copy(mouse->GetMouseItemData());
  copy.AuxCode = int16_t(event.sender->GetParam());
  Item_MoveIn(&copy);
  RD_CATCH("EquimentEnhance::Item_OnLButtonUp")
}

void EquimentEnhance::Item_OnRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const uint32_t cell = event.sender->GetParam();
  if (cell == 0) {
    EmptySlot(0);
    UpdateEnhanceTypeList();
  } else if (cell == 1) {
    EmptySlot(1);
  }
  UpdataProperty();
  EnhanceMarkItems();
  RD_CATCH("EquimentEnhance::Item_OnRButtonUp")
}

void EquimentEnhance::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  DelTimer(kAutoStepTimer);
  EnableButton(true);
  const int slot = record->AuxCode;
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = EnhanceEntity(record->ItemGUID);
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
        if (GetEnhanceRuleIndex(record->ObjID) == -1) {
          ShowBox("该装备不能精炼。");
          return;
        }
        slots_[0].Assign(*record);
        slots_[0].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
        UpdateEnhanceTypeList();
        EnhanceMarkItems();
      } else if (slot == 1) {
        if (row->Type == kEnhanceMaterialType && row->SubType == kEnhancePearlSubType) {
          slots_[1].Assign(*record);
          slots_[1].Open = 1;
          if (mouse != nullptr)
            mouse->PlaceMouseItem(record);
        }
        EnhanceMarkItems();
      } else {
        EnhanceMarkItems();
      }
    }
  } else if (slot == 0) {
    EmptySlot(0);
    UpdateEnhanceTypeList();
  } else if (slot == 1) {
    EmptySlot(1);
  }
  UpdataProperty();
  EnhanceMarkItems();
  RD_CATCH("EquimentEnhance::Item_MoveIn")
}

void EquimentEnhance::UpdataProperty() {
  RD_TRY
  if (slots_[1].IsValid()) {
    const ItemEntity* pearls = EnhanceEntity(slots_[1].ItemGUID);
    if (pearls == nullptr || pearls->Count == 0)
      EmptySlot(1);
    else
      slots_[1].Count = pearls->Count;
  }
  RDWndBaseCL* pearlText = TryFindChildM("PearNum");
  RDWndBaseCL* moneyText = TryFindChildM("Money");
  const ItemEntity* equipment = slots_[0].IsValid() ? EnhanceEntity(slots_[0].ItemGUID) : nullptr;
  if (equipment != nullptr) {
    const int level = ItemEquipData::RefineLevel(*equipment);
    if (pearlText != nullptr)
      pearlText->SetTextM(std::to_string(LuaHelp::GetEquipmentEnhanceStoneByLevel(level)));
    if (moneyText != nullptr)
      moneyText->SetTextM(std::to_string(LuaHelp::GetEquipmentEnhanceGoldByLevel(level)));
  } else {
    EmptySlot(0);
    if (pearlText != nullptr)
      pearlText->SetTextM("0");
    if (moneyText != nullptr)
      moneyText->SetTextM("0");
  }
  Tools::UpdateRefineAnimate(dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item0")));
  RD_CATCH("EquimentEnhance::UpdataProperty")
}

void EquimentEnhance::UpdateEnhanceTypeList() {
  RD_TRY
  const int rule = slots_[0].IsValid() ? GetEnhanceRuleIndex(slots_[0].ObjID) : -1;
  rules_.FillTypeCombo(Combo("EnhanceType"), kPlaceholder, rule, 0);
  RD_CATCH("EquimentEnhance::UpdateEnhanceTypeList")
}

void EquimentEnhance::ItemEnhanceReq(bool autoStep) {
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
  const ItemEntity* equipment = EnhanceEntity(slots_[0].ItemGUID);
  if (equipment == nullptr)
    return;
  const int level = ItemEquipData::RefineLevel(*equipment);
  if (!autoStep && level >= maxLevel_) {
    ShowBox("已经精炼到最大等级。");
    return;
  }
  const ItemEntity* pearls = EnhanceEntity(slots_[1].ItemGUID);
  if (pearls == nullptr)
    return;
  if (int64_t(pearls->Count) < LuaHelp::GetEquipmentEnhanceStoneByLevel(level)) {
    ShowBox("灵元珠数量不够。");
    return;
  }
  // The cost is a signed 32-bit value: a negative one costs nothing.
  const int64_t gold = LuaHelp::GetEquipmentEnhanceGoldByLevel(level);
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
  RDWnd2DComboBoxCL* levels = Combo("EnhanceLevel");
  const int target = levels != nullptr ? std::atoi(RefineRules::ComboText(levels).c_str()) : 0;
  if (level >= target && autoMode_ == 1) {
    ShowBox(autoStep ? "自动精炼完成。" : "请选择合适的自动精炼等级。");
    return;
  }
  pendingLevel_ = level;
  pendingItemId_ = equipment->ItemGUID;
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  const std::string values[] = {std::to_string(equipment->Pos), std::to_string(pearls->Pos),
                                std::to_string(chosenType)};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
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
    box->AddMsgBoxOKCB([box](const EventDataD&) {
      EquimentEnhance* window = GUIFormManager::GetInstance()->GetEquimentEnhance();
      if (window == nullptr || !MessageBoxCL::IsLiveBox(box) || box->GetUserData() == nullptr)
        return;
      window->EnableButton(false);
      CNetMgr::GetInstance()->SendPkg(static_cast<CClientGS::SubmitFormReq*>(box->GetUserData()));
    });
    box->AddMsgBoxCancelCB([](const EventDataD&) {
      if (EquimentEnhance* window = GUIFormManager::GetInstance()->GetEquimentEnhance()) {
        window->pendingLevel_ = 0;
        window->pendingItemId_ = 0;
      }
    });
    return;
  }
  EnableButton(false);
  CNetMgr::GetInstance()->SendPkg(request.get());
  RD_CATCH("EquimentEnhance::ItemEnhanceReq")
}

void EquimentEnhance::OnUpdataItem() {
  RD_TRY
  UpdataProperty();
  const ItemEntity* equipment = slots_[0].IsValid() ? EnhanceEntity(slots_[0].ItemGUID) : nullptr;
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
  RD_CATCH("EquimentEnhance::OnUpdataItem")
}

void EquimentEnhance::OnTimer(uint32_t id) {
  RD_TRY
  DelTimer(id);
  if (id == kResultTimer) {
    resultShowing_ = 0;
    return;
  }
  EnableButton(true);
  ItemEnhanceReq(true);
  RD_CATCH("EquimentEnhance::OnTimer")
}

void EquimentEnhance::EnableButton(bool enable) {
  RD_TRY
  for (const char* name : {"Enhance", "AutoEnhance"})
    if (RDWndBaseCL* button = TryFindChildM(name))
      button->SetEnableM(enable);
  RD_CATCH("EquimentEnhance::EnableButton")
}

void EquimentEnhance::GetItemGUID(std::list<uint64_t>& ids) {
  ids.clear();
  for (ItemGUIDataCL& slot : slots_)
    if (slot.IsValid())
      ids.push_back(slot.ItemGUID);
}

void EquimentEnhance::Enhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kAutoStepTimer);
  autoMode_ = 0;
  ItemEnhanceReq(false);
  RD_CATCH("EquimentEnhance::Enhance_OnLButtonUp")
}

void EquimentEnhance::AutoEnhance_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kAutoStepTimer);
  autoMode_ = 1;
  ItemEnhanceReq(false);
  RD_CATCH("EquimentEnhance::AutoEnhance_OnLButtonUp")
}

void EquimentEnhance::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseEquimentEnhance();
  RD_CATCH("EquimentEnhance::Close_OnLButtonUp")
}

void EquimentEnhance::BuyGeam_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EquimentEnhance::BuyGeam_OnLButtonUp")
}

void EquimentEnhance::UpDatedataM() {
  RD_TRY
  if (npcBound_ == 1 && !HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseEquimentEnhance();
  if (!resultAnim_.empty() && Tools::CheckAnimateEnd(this, resultAnim_, true)) {
    resultAnim_.clear();
    EnableButton(true);
  }
  if (resultShowing_ == 0 && !resultAnim_.empty()) {
    Tools::EnableAnimate(this, resultAnim_, false);
    resultAnim_.clear();
    EnableButton(true);
  }
  RD_CATCH("EquimentEnhance::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
