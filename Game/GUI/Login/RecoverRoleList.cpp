/*
 * Shows the roles that can be recovered and sends the server a request for the chosen one. The
 * owner fills the rows through FillList, which stores each role's id in its row; OnRecover reads
 * the id back, checks it against the owner's current records, sends the request and closes. The
 * list and its owner point at each other, so whichever goes first must clear the other's pointer:
 * ForgetRecoverList when the list goes, ForgetOwner when the owner does.
 */
#include "Game/GUI/Login/RecoverRoleList.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Login/SelectRole.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"

namespace {

constexpr int kPanelSoundKind = 5;
constexpr uint32_t kNoticeStyle = 0x400000;
constexpr uint32_t kDialogStyle = 256;

} // namespace

RecoverRoleList::RecoverRoleList(const std::string& name, SelectRole* owner)
    : RDWnd2DBaseCL(name, owner, 0), owner_(owner) {
  CSoundManagerCL::Instance()->PlaySound("Sound/UI/mianbantanchu", kPanelSoundKind, 0, 0);
  LoadLayout("RecoverRoleList");
  CalSize();
  int32_t x = 0, y = 0;
  // A return of 0 means no place was supplied, and the dialog is centred: 400 wide on a screen of
  // 1024 gives x = 312.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, width_, height_, 50, 50, 2) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = (screen.width - width_) / 2;
    y = (screen.height - height_) / 2;
  }
  SetPosM(x, y);
  for (const char* button : {"Close", "Cancel"})
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(button)))
      wnd->AddLButtonUpCB(WndEventCB(this, &RecoverRoleList::OnClose));
  if (auto* recover = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Recover")))
    recover->AddLButtonUpCB(WndEventCB(this, &RecoverRoleList::OnRecover));
  if (auto* notice = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("NoticeEdit"))) {
    notice->SetEnableM(false);
    notice->SetStyleM(kNoticeStyle);
    notice->SetTextColor(kNoticeColour);
    notice->SetTextM(kNotice);
  }
  if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("RoleList")))
    list->SetOnItemClick(WndEventCB(this, &RecoverRoleList::OnRowClick));
  SetDragable();
  SetStyleM(kDialogStyle);
  SetCloseByESCM(true);
  // The dialog itself stays out of the message search; the UI manager hands
  // the modal dialog its mouse input all the same, so its buttons work.
  if (TryFindChildM("GUI_2") != nullptr)
    SetMsgEnableM(false);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

// Runs after CloseM on the normal way and alone when the dialog is destroyed directly, so it
// repeats the pop and the owner's notice.
RecoverRoleList::~RecoverRoleList() {
  RD_TRY
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  const RDPoint at = GetPosM();
  // Stored under the window's name, the key the constructor looks up, so the name must stay the
  // same between openings.
  WndPosMgr::GetInstance()->SetWndPos(GetNameM(), at.x, at.y, width_, height_);
  CSoundManagerCL::Instance()->PlaySound("Sound/UI/guanbi", kPanelSoundKind, 0, 0);
  // owner_ is null here when the owner's destructor ran first and called ForgetOwner.
  if (owner_ != nullptr)
    owner_->ForgetRecoverList(this);
  RD_CATCH_IN_DESTRUCTOR("RecoverRoleList::~RecoverRoleList")
}

void RecoverRoleList::CloseM() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  // The owner opens a new list from now on.
  if (owner_ != nullptr)
    owner_->ForgetRecoverList(this);
  RDWnd2DBaseCL::CloseM();
}

void RecoverRoleList::FillList(const std::vector<RoleSummary>& roles) {
  RD_TRY
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("RoleList"));
  if (list == nullptr)
    return;
  // The owner refills an open list after a deletion or recovery, so the old rows must go first.
  list->ClearM();
  for (const RoleSummary& role : roles) {
    // Must accept the same states as IsRecoverable in the role selection.
    if (role.state != 2 && role.state != 4)
      continue;
    // The name array need not end in a zero when the name fills it, so the length is bounded by
    // the array's size.
    list->AddStringM(std::string(role.roleName, strnlen(role.roleName, sizeof role.roleName)));
    // The row just added is the last one, at count - 1; its id goes into column 0, where OnRecover
    // reads it.
    list->SetCellData(list->GetRowCountM() - 1, 0, static_cast<uintptr_t>(role.roleId));
  }
  RD_CATCH("RecoverRoleList::FillList")
}

void RecoverRoleList::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("RecoverRoleList::OnClose")
}

void RecoverRoleList::OnRecover(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("RoleList"));
  if (list == nullptr)
    return;
  // The selection is a cell, with y as the row; a row outside the list is treated as nothing
  // selected.
  const int32_t row = list->GetCurSelM().y;
  if (row < 0 || row >= list->GetRowCountM())
    return;
  const uint64_t roleId = list->GetCellData(row, 0);
  // The row's role must still be one the selection can recover.
  if (roleId == 0 || owner_ == nullptr || owner_->FindDeletedRole(roleId) == nullptr)
    return;
  CClientDB::RecoverRoleReq request{};
  request.roleId = roleId;
  CNetMgr::GetInstance()->SendPkg(&request);
  // Closes without waiting for the answer; the role changes lists when the owner's OnRoleRecovered
  // runs.
  CloseM();
  RD_CATCH("RecoverRoleList::OnRecover")
}
