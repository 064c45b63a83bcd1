/*
 * Lets the player enter an amount of silver and sends it to the server as a deposit or a
 * withdrawal. The flag store_ steers everything: SetMode sets it, Available picks the matching
 * balance by it, and OnOk picks the request by it. SetMode has to run after construction, because
 * the constructor fills in neither texts nor amounts. Typing and the Max button both end in
 * ShowAmount, which only tidies and colours the text; the check that decides about sending is in
 * OnOk.
 */
#include "Game/GUI/Items/WareHouseMoney.h"

#include <cinttypes>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "Core/Util/StrToNum.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int32_t kMoneyWindowStyle = 256;

} // namespace

WareHouseMoney::WareHouseMoney(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("WareHouseMoney");
  CalSize();
  SetDragable();
  SetStyleM(kMoneyWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  const LogicalScreen screen = LogicalScreen::Get();
  // Centred at first: a window 300 wide on a screen 1024 wide starts at x 362. The storage moves a
  // new dialog to its side right afterwards.
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 2);
  const auto button = [this](const char* child, void (WareHouseMoney::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Ok", &WareHouseMoney::OnOk);
  // Cancel and Close share one handler, and neither sends anything.
  button("Cancel", &WareHouseMoney::OnClose);
  button("Close", &WareHouseMoney::OnClose);
  button("Max", &WareHouseMoney::OnMax);
  if (auto* title = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("Title"))) {
    title->SetMsgEnableM(0);
    title->SetDefaultTextColor(kTitleColour);
    title->SetCurFont("SIMLI18");
  }
  for (const char* info : {"Info1", "Info2"})
    if (auto* text = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(info))) {
      text->SetMsgEnableM(0);
      text->SetTextColor(kInfoColour);
      if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(text))
        rich->SetDefaultTextColor(kInfoColour);
    }
  if (auto* available = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Edit1"))) {
    available->SetMsgEnableM(0);
    available->SetTextColor(kAvailableColour);
  }
  if (RDWnd2DEditCL* amount = AmountEdit()) {
    amount->SetBNumber(1);
    amount->SetMaxCharNum(Tools::GetInputMoneyMaxCharNum());
    // Connects typing to ShowAmount through OnEditChanged.
    amount->SetEventHandler1501(WndEventCB(this, &WareHouseMoney::OnEditChanged));
  }
}

// Looked up on each call and null when the layout has no such field; the callers here all test for
// that.
RDWnd2DEditCL* WareHouseMoney::AmountEdit() { return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit2")); }

void WareHouseMoney::FocusAmount() {
  if (RDWnd2DEditCL* amount = AmountEdit()) {
    amount->SetActiveM(true);
    amount->SetKeyFocusM(true);
  }
}

// Reads the player's current value on each call, not the text in "Edit1", which is written only by
// SetMode. If the balance falls from 500 to 300 while the dialog is open, 400 is refused although
// "Edit1" still shows 500. Without a player it is 0, so any amount above 0 is too much.
uint64_t WareHouseMoney::Available() const {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return 0;
  const int index = store_ ? Package::kExtSilver : WareHouse::kExtStoredSilver;
  return uint64_t(property->GetProp().extAttributes[index]);
}

// store_ is set first because Available depends on it. The amount is emptied so that a number
// typed for one direction is not carried over to the other.
void WareHouseMoney::SetMode(bool store) {
  RD_TRY
  store_ = store;
  ShowControlText(TryFindChildM("Title"), store ? "存   钱" : "取   钱");
  ShowControlText(TryFindChildM("Info1"), store ? "背包银两" : "仓库银两");
  ShowControlText(TryFindChildM("Info2"), store ? "存入银两" : "取出银两");
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, Available());
  if (RDWndBaseCL* available = TryFindChildM("Edit1"))
    available->SetTextM(text);
  if (RDWnd2DEditCL* amount = AmountEdit())
    amount->SetTextM("");
  FocusAmount();
  RD_CATCH("WareHouseMoney::SetMode")
}

// An empty field is left alone, so the player can delete everything without a "0" appearing. "000"
// becomes "0", and "007" has its first other digit at index 2 and becomes "7".
void WareHouseMoney::ShowAmount() {
  RDWnd2DEditCL* amount = AmountEdit();
  if (amount == nullptr)
    return;
  const std::string typed = amount->GetTextM();
  if (typed.empty())
    return;
  uint64_t value = 0;
  const bool fits = ReadAmount64(typed, value);
  if (fits && value == 0) {
    // Written back only when the text differs, so a plain "0" stays untouched.
    if (typed != "0")
      amount->SetTextM("0");
    amount->SetTextColor(kZeroColour);
    return;
  }
  const size_t first = typed.find_first_not_of('0');
  // Index 0 means there is nothing to cut. The npos test is needed because substr throws for a
  // start beyond the end of the text.
  if (first != 0 && first != std::string::npos)
    amount->SetTextM(typed.substr(first));
  // A number that does not fit is red whatever value holds, hence the test of fits before the
  // comparison.
  amount->SetTextColor(!fits || value > Available() ? kTooMuchColour : kAmountColour);
}

void WareHouseMoney::OnEditChanged(EventDataD) {
  RD_TRY
  ShowAmount();
  RD_CATCH("WareHouseMoney::OnEditChanged")
}

void WareHouseMoney::OnMax(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  RDWndBaseCL* available = TryFindChildM("Edit1");
  if (RDWnd2DEditCL* amount = AmountEdit(); amount != nullptr && available != nullptr)
    amount->SetTextM(available->GetTextM());
  // The colour still belongs to the previous text, so ShowAmount is called here directly, after
  // the new text is in.
  FocusAmount();
  ShowAmount();
  RD_CATCH("WareHouseMoney::OnMax")
}

void WareHouseMoney::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event) && IsAliveM() && !IsClosingM())
    CloseM();
}

// Zero is handled before the balance check, and both leave the dialog open for another try. With
// 300 available, an empty field is just focused again, 301 brings up the message box, and 300 is
// sent, since the whole balance may be moved.
void WareHouseMoney::OnOk(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  RDWnd2DEditCL* amount = AmountEdit();
  if (amount == nullptr)
    return;
  // No digits read as 0; digits beyond 64 bits as more than anyone has.
  uint64_t value = 0;
  // A failed read that leaves 0 counts as fitting, so it is treated as zero and not as too much.
  const bool fits = ReadAmount64(amount->GetTextM(), value) || value == 0;
  if (value == 0) {
    amount->SetTextM("");
    FocusAmount();
    return;
  }
  if (!fits || value > Available()) {
    auto* box = new MessageBoxCL(kTooLittleBox, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText("金币数量不足");
    box->SetCloseByESCM(true);
    return;
  }
  // No balance is changed locally; the storage's silver field follows when the role property
  // changes.
  if (store_) {
    CClientGS::GsReq142 request{};
    request.goldAmount = value;
    CNetMgr::GetInstance()->SendPkg(&request);
  } else {
    CClientGS::GsReq143 request{};
    request.goldAmount = value;
    CNetMgr::GetInstance()->SendPkg(&request);
  }
  // Closes right after sending, without waiting for an answer.
  CloseM();
  RD_CATCH("WareHouseMoney::OnOk")
}
