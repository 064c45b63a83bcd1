/*
 * Asks for one line of text and turns it into the request that the box's purpose stands for. The
 * button and Enter both end in Confirm, which checks the box and the text, calls RunPurpose and
 * closes the box if that returns true. RunPurpose hands the text to a data store, a window or the
 * network. Closing and destruction both take the box off the pop-up dialogs, so a box that goes
 * without CloseM is covered as well.
 */
#include "Game/GUI/Notices/InputBoxCL.h"

#include <cstdlib>
#include <memory>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Seams/SocialWindowSeam.h"

namespace {

constexpr uint32_t kTitleStyle = RDWnd2DEditCL::kStyleCentreX | RDWnd2DEditCL::kStyleCentreY;
// Move, close on ESC; with 8 also a modal pop-up dialog.
constexpr int32_t kBoxFlags = 3;
constexpr int32_t kModalBoxFlags = 11;

// The decimal number at the start of the text, with its sign; 0 for none.
int64_t ReadAmount(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

} // namespace

InputBoxCL::InputBoxCL(const std::string& name, RDWndBaseCL* parent, int32_t purpose, int32_t modal)
    : RDWnd2DBaseCL(name, parent, 0), purpose_(purpose), modal_(modal) {
  LoadLayout(kLayout);
  CalSize();
  // Children missing from the layout are skipped; the box then works without them.
  if (auto* confirm = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ConfirmBtn")))
    confirm->AddLButtonUpCB(WndEventCB(this, &InputBoxCL::OnConfirm));
  if (auto* cancel = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("CancelBtn")))
    cancel->AddLButtonUpCB(WndEventCB(this, &InputBoxCL::OnCancel));
  titleEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("TitleEdit"));
  if (titleEdit_ != nullptr) {
    titleEdit_->SetStyleM(kTitleStyle);
    titleEdit_->SetEnableM(false);
    titleEdit_->SetTextColor(kTextColour);
  }
  textEdit_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("TextEdit"));
  if (textEdit_ != nullptr) {
    textEdit_->SetTextColor(kTextColour);
    if (purpose == kDropMoney)
      textEdit_->SetBNumber(1);
    textEdit_->SetActiveM(true);
    // Typing goes straight into the input.
    textEdit_->SetKeyFocusM(true);
    textEdit_->SetEventHandler1500(WndEventCB(this, &InputBoxCL::OnEnter));
  }
  // The logical screen stands in when the parent is not a 2D window or has an empty size.
  int32_t parentWidth = LogicalScreen::Get().width;
  int32_t parentHeight = LogicalScreen::Get().height;
  if (auto* parent2D = dynamic_cast<RDWnd2DBaseCL*>(parent)) {
    const RDSize size = parent2D->GetSizeM();
    if (size.width > 0 && size.height > 0) {
      parentWidth = size.width;
      parentHeight = size.height;
    }
  }
  // Needs the size from CalSize above. A 300 x 200 box on a 1024 x 768 parent lands at (512 - 150,
  // 384 - 100) = (362, 284). Only bit 0 of modal counts: 3 is modal, 2 is not.
  Tools::ModifyWndProperty(this, (modal & 1) != 0 ? kModalBoxFlags : kBoxFlags, parentWidth / 2 - width_ / 2,
                           parentHeight / 2 - height_ / 2, 0, 0);
}

InputBoxCL::~InputBoxCL() {
  LeaveModal();
  // However the box went (Confirm, Cancel, ESC, a bulk close), the money
  // the mouse held for it is let go.
  if (purpose_ == kDropMoney)
    if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
      mouse->SetMoneyOnMouse(0);
}

// Runs for non-modal boxes too, and twice for a box that is closed and later destroyed.
void InputBoxCL::LeaveModal() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

void InputBoxCL::CloseM() {
  // A closed box takes no more input, though it is released only after the
  // next frame.
  LeaveModal();
  RDWnd2DBaseCL::CloseM();
}

void InputBoxCL::SetTextM(const std::string& text) {
  RDWnd2DBaseCL::SetTextM(text);
  if (titleEdit_ != nullptr)
    titleEdit_->SetTextM(text);
}

void InputBoxCL::SetText(const std::string& text) {
  if (textEdit_ != nullptr)
    textEdit_->SetTextM(text);
}

void InputBoxCL::SetMaxTextLength(int32_t length) {
  if (length < 1 || length > kMaxTextBytes)
    length = kMaxTextBytes;
  if (textEdit_ != nullptr)
    textEdit_->SetMaxCharNum(length);
}

void InputBoxCL::OnConfirm(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Confirm();
  RD_CATCH("InputBoxCL::OnConfirm")
}

// No release test here, since a key press has no button to be released on.
void InputBoxCL::OnEnter(EventDataD) {
  RD_TRY
  Confirm();
  RD_CATCH("InputBoxCL::OnEnter")
}

void InputBoxCL::OnCancel(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  if (purpose_ != kFamilyName)
    CloseM();
  RD_CATCH("InputBoxCL::OnCancel")
}

void InputBoxCL::Confirm() {
  // A closed box lives on for a while; without this test Enter followed by a click would send the
  // request twice.
  if (!IsAliveM() || IsClosingM())
    return;
  // A box without an input reads as empty and stops below, so RunPurpose is reached only with a
  // live textEdit_ and a text that is not empty.
  const std::string text = textEdit_ != nullptr ? textEdit_->GetTextM() : std::string();
  if (text.empty()) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText("输入字符不能为空");
    return;
  }
  if (RunPurpose(text))
    CloseM();
}

void InputBoxCL::SendForm(const char* form, const std::string& text, bool second) {
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  // The sizes come from sizeof on the request's own fields, which holds only while these are
  // arrays and not pointers.
  CopyTextField(request->formName, sizeof request->formName, form);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  // The count must match the entries filled below: one for the text, two when the fixed "1"
  // follows it.
  request->valueCount = second ? 2 : 1;
  request->values[0].kind = kFormValueKind;
  CopyTextField(request->values[0].valueText, sizeof request->values[0].valueText, text);
  if (second) {
    request->values[1].kind = kFormValueKind;
    CopyTextField(request->values[1].valueText, sizeof request->values[1].valueText, "1");
  }
  CNetMgr::GetInstance()->SendPkg(request.get());
}

// Only the alliance, hostility, family name and two title cases pass on the store's answer and can
// keep the box open. The rest return true whatever becomes of the request.
bool InputBoxCL::RunPurpose(const std::string& text) {
  CFamilyDataMgr* family = CFamilyDataMgr::GetInstance();
  switch (purpose_) {
  case kFamilyAlly: return family->AddRelation(text, 1);
  case kFamilyEnemy: return family->AddRelation(text, 2);
  case kFamilyInvite: family->InviteToFamily(text); return true;
  case kFamilyName: return family->CreateFamily(text);
  case kTitleAdd: return family->CreateTitle(text);
  // The window parameter is cut to its low byte, so the title's number must lie within 0 to 255.
  case kTitleEdit: return family->RenameTitle(static_cast<uint8_t>(GetParam()), text);
  case kFarewell:
  case kFarewellEdit: family->LeaveWithWords(text); return true;
  case kFriendAdd: CFriendDataMgr::GetInstance()->AddFriend(text); return true;
  case kTeamInvite: CTeamDataMgr::GetInstance()->InviteToTeam(text); return true;
  case kTeamKick: CTeamDataMgr::GetInstance()->RemoveMember(text); return true;
  case kTradeGold: {
    // A negative number, taken unsigned, is more than anybody owns.
    const auto amount = static_cast<uint64_t>(ReadAmount(text));
    // "-1" becomes 18446744073709551615 and is refused. Digits beyond the 64-bit range are clamped
    // by strtoll to 9223372036854775807, not wrapped to a small sum. Exactly the player's whole
    // money passes.
    if (amount > Tools::GetPlayerSelfMoney()) {
      // The box closes after a refusal as well, so the player has to open the trade prompt again.
      Tools::ShowMessage(kMoneyRefused, nullptr);
    } else {
      CClientGS::TradeP2PGoldReq request{};
      request.gold = amount;
      CNetMgr::GetInstance()->SendPkg(&request);
    }
    return true;
  }
  case kFamilyWar: SendForm("行会战申请表单", text, false); return true;
  case kSiegeWar: SendForm("攻城战申请表单", text, true); return true;
  case kApprentice: SendForm("拜师表单", text, false); return true;
  case kProposal: SendForm("求婚表单", text, false); return true;
  case kDropMoney: {
    CClientGS::GsReq149 request{};
    // textEdit_ needs no null test, because Confirm took the text from it. The amount comes from
    // the edit's own number, not from the text parameter.
    request.f1 = static_cast<uint64_t>(static_cast<int64_t>(textEdit_->GetInt()));
    CNetMgr::GetInstance()->SendPkg(&request);
    return true;
  }
  // requestParam_ ties the answer to its question and is 0 unless SetRequestParam was called.
  case kServerQuestion: CClientGSImpl::AnswerServerInputBox(requestParam_, text); return true;
  case kChatBlock:
    if (RDWnd2DBaseCL* list = GUIFormManager::GetInstance()->Get(GUIFormWindow::ChatBlockListWnd)) {
      // A copy, because Trim changes its argument in place.
      std::string name = text;
      Trim(name, " ");
      Seams::SocialWindows().ChatBlockListWnd_AddToChatBlockList(list, name);
    }
    return true;
  // A purpose outside the list, such as 17 or 18, sends nothing and just closes the box.
  default: return true;
  }
}
