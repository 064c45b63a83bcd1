/*
 * Asks the player a question and sends the chosen button's position back with the request id.
 * SetButtons creates the answer buttons and gives each its index as user value, which OnAnswer
 * reads to build the reply. OnClose ends the box without sending anything. The request id has to
 * be set before an answer is clicked, since it is read only then.
 */
#include "Game/GUI/Notices/ServerReqMessageBox.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"

ServerReqMessageBox::ServerReqMessageBox(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  // The window name also selects the layout, so it must be the name of an existing one.
  LoadLayout(name);
  CalSize();
  const LogicalScreen screen = LogicalScreen::Get();
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 2);
  if (auto* text = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("MessageText"))) {
    text->SetDefaultTextColor(kTextColour);
    text->SetEnable(false);
  }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &ServerReqMessageBox::OnClose));
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

ServerReqMessageBox::~ServerReqMessageBox() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

// Leaves the pop-up stack at once, without waiting for the destructor, which pops again for a box
// that was never closed.
void ServerReqMessageBox::CloseM() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
}

void ServerReqMessageBox::SetButtons(const std::vector<std::string>& labels) {
  RD_TRY
  if (labels.empty() || labels.size() > 2)
    return;
  labels_ = labels;
  // A single button stands at x 127; two stand at 60 and 60 + 150 = 210.
  const int32_t firstX = labels.size() == 1 ? kOneButtonX : kFirstButtonX;
  for (size_t i = 0; i < labels.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Button%d", static_cast<int>(i));
    auto* button = new RDWnd2DButtonCL(name, this, kButtonImage, firstX + kButtonStep * static_cast<int32_t>(i),
                                       kButtonY, RDWnd2DButtonCL::kImageSize, RDWnd2DButtonCL::kImageSize, 0);
    // OnAnswer finds the answer by this value and not by the button's name or label.
    button->SetParam(static_cast<uint32_t>(i));
    button->SetTextM(labels[i]);
    button->SetTextColor(kTextColour);
    button->AddLButtonUpCB(WndEventCB(this, &ServerReqMessageBox::OnAnswer));
  }
  RD_CATCH("ServerReqMessageBox::SetButtons")
}

void ServerReqMessageBox::SetMessageText(const std::string& text) {
  RD_TRY
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("MessageText")))
    rich->AppendString(text.c_str());
  RD_CATCH("ServerReqMessageBox::SetMessageText")
}

void ServerReqMessageBox::OnAnswer(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  // Without a sender the position is larger than any label index, so nothing is sent but the box
  // still closes.
  const uint32_t position = event.sender != nullptr ? event.sender->GetParam() : 0xFFFFFFFFu;
  if (position < labels_.size()) {
    CClientGS::MessageBoxReq answer{};
    answer.requestId = requestId_;
    // The check against labels_ limits the position to 0 or 1, so the narrowing loses nothing.
    answer.buttonIndex = static_cast<uint8_t>(position);
    CNetMgr::GetInstance()->SendPkg(&answer);
  }
  CloseM();
  RD_CATCH("ServerReqMessageBox::OnAnswer")
}

void ServerReqMessageBox::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && IsAliveM() && !IsClosingM())
    CloseM();
  RD_CATCH("ServerReqMessageBox::OnClose")
}
