/*
 * Lets the player edit the family's stored notice and sends the result as one request. The
 * constructor opens the dialog frame, binds the buttons and fills the edit from the family store;
 * confirming builds the request, sends it and closes, while the other two buttons only close. The
 * store is read here but not written.
 */
#include "Game/GUI/Family/FamilyNoticeEditWnd.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyDialogFrame.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"

FamilyNoticeEditWnd::FamilyNoticeEditWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  FamilyDialogFrame::Open(this);
  for (const char* closer : {"CloseBtn", "CancelBtn"})
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(closer)))
      button->AddLButtonUpCB(WndEventCB(this, &FamilyNoticeEditWnd::CloseBtn_OnLButtonUp));
  notice_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("NoticeRE"));
  if (notice_ != nullptr) {
    notice_->SetMultiLine(true);
    // This limit counts characters, the message's field counts bytes: 900 characters of two bytes
    // each would take 1800, over the 1279 that fit, so ConfirmBtn_OnLButtonUp still has to cut.
    notice_->SetMaxCharNum(kNoticeChars);
    notice_->SetTextM(CFamilyDataMgr::GetInstance()->GetNotice());
    notice_->SetActiveM(true);
  }
  if (RDWndBaseCL* bar = TryFindChildM("NotiVScrBar"))
    bar->SetVisibleM(false);
  if (auto* confirm = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ConfirmBtn")))
    confirm->AddLButtonUpCB(WndEventCB(this, &FamilyNoticeEditWnd::ConfirmBtn_OnLButtonUp));
  UpDatedataM();
  RD_CATCH("FamilyNoticeEditWnd::FamilyNoticeEditWnd")
}

FamilyNoticeEditWnd::~FamilyNoticeEditWnd() {
  RD_TRY
  FamilyDialogFrame::Close(this);
  // Passes itself, so that the form manager's slot does not go on pointing at a destroyed window.
  GUIFormManager::GetInstance()->ReleaseFamilyNoticeEditWnd(this);
  RD_CATCH_IN_DESTRUCTOR("FamilyNoticeEditWnd::~FamilyNoticeEditWnd")
}

void FamilyNoticeEditWnd::ConfirmBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Without the edit an empty text is still sent, with length 1.
  const std::string text = notice_ != nullptr ? notice_->GetTextM() : std::string();
  CClientCS::FamilyNoticeEditReq request{};
  // The size given includes the NUL, hence the + 1; the result counts the bytes kept without it.
  const size_t kept = CopyTextField(request.text, kNoticeBytes + 1, text);
  if (kept < text.size())
    RDLogCL::Instance()->LogF("行会公告 %zu 字节，超过 %zu 字节，只发送前 %zu 字节", text.size(), kNoticeBytes, kept);
  // Counts the NUL: five bytes kept give 6, and a full field of 1279 gives 1280.
  request.textLength = int32_t(kept + 1);
  CNetMgr::GetInstance()->SendPkg(&request);
  CloseM();
  RD_CATCH("FamilyNoticeEditWnd::ConfirmBtn_OnLButtonUp")
}

void FamilyNoticeEditWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FamilyNoticeEditWnd::CloseBtn_OnLButtonUp")
}
