/*
 * Extends the common refining window with an auxiliary cell, a success chance and a scrolling
 * description. The constructor labels the children, fills the description, calls Opened() and
 * starts a timer that redraws the text. The base reaches this class through the cost methods,
 * Refinable and ShowCosts, and its timers pass through OnTimer here before they get to the base.
 */
#include "Game/GUI/Refine/EquimentEnhance2.h"

#include <algorithm>
#include <string>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint32_t kEnhance2DescStyle = 0x40;
constexpr int32_t kEnhance2DescMs = 100;
constexpr uint32_t kEnhance2CentredText = 0x400000;

EnhanceWindowBase* Enhance2Live() { return GUIFormManager::GetInstance()->GetEquimentEnhance2(); }

} // namespace

EquimentEnhance2::EquimentEnhance2(const std::string& name)
    : EnhanceWindowBase(
          name, kEnhance2,
          Look{kForm, 3, kPlaceholder, kLevelPlaceholder, kLabelColour, LuaHelp::GetEquipmentEnhance2Levels()},
          &Enhance2Live) {
  RD_TRY
  struct Label {
    const char* name;
    const char* text;
    uint32_t colour;
  };
  // A child the layout lacks is passed over. The starting values match what ShowCosts writes when
  // there is no equipment.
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
  // The edit part of a combo box is coloured apart from its rows, which got their colour through
  // Look.
  for (const char* combo : {"EnhanceType", "EnhanceLevel"})
    if (RDWnd2DComboBoxCL* box = Combo(combo); box != nullptr && box->GetEdit() != nullptr)
      box->GetEdit()->SetTextColorM(kLabelColour);
  ShowDescription();
  Opened();
  UpDatedataM();
  // Added directly because AddTimerOf is fixed at kStepMs, a full second, and this one runs at 100
  // ms.
  AddTimer(kDescTimer, kEnhance2DescMs, [this](uint32_t fired) { OnTimer(fired); });
  RD_CATCH("EquimentEnhance2::EquimentEnhance2")
}

EquimentEnhance2::~EquimentEnhance2() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseEquimentEnhance2(this);
  RD_CATCH_IN_DESTRUCTOR("EquimentEnhance2::~EquimentEnhance2")
}

void EquimentEnhance2::ShowDescription() {
  auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("RichEditDesc"));
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("VScrollBar"));
  // Text and bar are set up apart, so either may be missing; linking them needs both.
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
    // Done after AppendString, since the height compared below is that of the finished text.
    Tools::SetRichEditScrollBarPos(desc, bar, false);
    // A text that fits needs no bar.
    bar->SetVisibleM(desc->GetContentHeight() > desc->GetViewHeight());
  }
}

// The text moved, so it is passed alone, with null for the bar; DescBar_OnScroll does the reverse.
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

int64_t EquimentEnhance2::PearlCost(int level) const { return LuaHelp::GetEquipmentEnhance2StoneByLevel(level); }

int64_t EquimentEnhance2::GoldCost(int level) const { return LuaHelp::GetEquipmentEnhance2GoldByLevel(level); }

// An extra condition in Item_MoveIn: a row with CanRefine 0 is refused even if a refine rule
// exists for it.
bool EquimentEnhance2::Refinable(const ItemRecord& row) const { return row.CanRefine != 0; }

void EquimentEnhance2::ShowCosts(const ItemEntity* equipment) {
  RDWndBaseCL* pearlText = TryFindChildM("EditItem1Num");
  RDWndBaseCL* moneyText = TryFindChildM("EditMoney");
  RDWndBaseCL* chanceText = TryFindChildM("EditSuccessPct");
  if (equipment != nullptr) {
    const int level = ItemEquipData::RefineLevel(*equipment);
    // Hundredths of a per cent, each part cut toward zero.
    int64_t chance = LuaHelp::GetEquipmentEnhance2SuccessPctByLevel(level) / 100;
    // Each part is cut before the sum: 4550 and 1075 give 45 + 10 = 55, where adding first would
    // give 56.
    if (slots_[2].IsValid())
      chance += LuaHelp::GetXinyunPctAddByItemID(slots_[2].ObjID) / 100;
    // A chance of 95 with a bonus of 10 would read 105%, so the display stops at 100.
    chance = std::min<int64_t>(chance, 100);
    if (pearlText != nullptr)
      pearlText->SetTextM(std::to_string(PearlCost(level)));
    if (moneyText != nullptr)
      moneyText->SetTextM(std::to_string(GoldCost(level)));
    if (chanceText != nullptr)
      chanceText->SetTextM(std::to_string(chance) + "%");
  } else {
    // The pearl field goes blank rather than "0", as the constructor left it.
    if (pearlText != nullptr)
      pearlText->SetTextM("");
    if (moneyText != nullptr)
      moneyText->SetTextM("0");
    if (chanceText != nullptr)
      chanceText->SetTextM("0%");
  }
}

void EquimentEnhance2::CloseThis() { GUIFormManager::GetInstance()->CloseEquimentEnhance2(); }

void EquimentEnhance2::OnTimer(uint32_t id) {
  RD_TRY
  if (id == kDescTimer) {
    // The timer is not deleted here, unlike those the base handles, so the redraw goes on while
    // the window is open.
    if (RDWndBaseCL* desc = TryFindChildM("RichEditDesc"))
      desc->Invalidate();
    // This return is needed: the base takes any id but kResultTimer for an automatic step, and
    // would delete this timer, turn the buttons on and call ItemEnhanceReq.
    return;
  }
  RD_CATCH("EquimentEnhance2::OnTimer")
  EnhanceWindowBase::OnTimer(id);
}
