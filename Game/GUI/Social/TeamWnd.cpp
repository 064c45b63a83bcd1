/*
 * Draws the team panel from the team store's record and turns clicks into requests. The
 * constructor wires the controls and ends with Refresh, which clears everything and rebuilds the
 * leader, the member grid and the button states. The buttons change nothing in the window: they
 * open a name box or send a packet, and the result shows only after a later Refresh or
 * OnRolePropertyChange. A click on a member cell sets the selected name, which starts a private
 * chat and prefills the removal box.
 */
#include "Game/GUI/Social/TeamWnd.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/MailText.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr uint8_t kTeamSwitchKindAllow = 1;
constexpr int32_t kTeamBarStep = 5;
constexpr int32_t kTeamBarMax = 100;

// Null both when the layout has no such child and when the child is of another type, so each
// caller tests one pointer for both cases.
template <class T>
T* TeamChild(RDWnd2DBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

void EnableTeamButton(RDWnd2DBaseCL* button, bool on) {
  if (button != nullptr)
    button->SetEnableM(on);
}

} // namespace

TeamWnd::TeamWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(0x100);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  // A result of 0 means no place was supplied, and the window goes to 35% and 40% of the logical
  // screen: at 1024 by 768 that is (358, 307), fractions cut off.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, kDefaultXPercent, kDefaultYPercent,
                                          1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.35);
    y = int32_t(screen.height * 0.4);
  }
  SetPosM(x, y);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);

  // Hooks up one button and returns it, or null if absent, so that Refresh can enable and disable
  // it later.
  const auto bind = [this](const char* child, void (TeamWnd::*handler)(EventDataD)) {
    auto* control = TeamChild<RDWnd2DBaseCL>(this, child);
    if (control != nullptr)
      control->AddLButtonUpCB(WndEventCB(this, handler));
    return control;
  };
  bind("CloseBtn", &TeamWnd::CloseBtn_OnLButtonUp);
  // Shares its handler with AddBtn, since forming a team starts with inviting someone. Refresh
  // enables NewBtn only without a team and AddBtn only for a leader, so the two are not enabled
  // together.
  newBtn_ = bind("NewBtn", &TeamWnd::AddBtn_OnLButtonUp);
  addBtn_ = bind("AddBtn", &TeamWnd::AddBtn_OnLButtonUp);
  delBtn_ = bind("DelBtn", &TeamWnd::DelBtn_OnLButtonUp);
  leaveBtn_ = bind("LeaveBtn", &TeamWnd::LeaveBtn_OnLButtonUp);
  allow_ = TeamChild<RDWnd2DCheckCL>(this, "AllowCB");
  if (allow_ != nullptr) {
    allow_->AddLButtonUpCB(WndEventCB(this, &TeamWnd::AllowCB_OnLButtonUp));
    // The box shows what the server holds: a click only asks for a change.
    allow_->SetAutoCheck(0);
  }
  leader_ = TeamChild<RDWnd2DEditCL>(this, "LeaderEdit");
  if (leader_ != nullptr) {
    leader_->SetTextColorM(kLeaderColour);
    leader_->SetEnableM(false);
  }
  members_ = TeamChild<RDWnd2DListBoxCL>(this, "MemberLB");
  bar_ = TeamChild<RDWnd2DScrollBarVCL>(this, "VScrollBar");
  if (members_ != nullptr) {
    members_->SetScrollBarImage(0, 0, 0, 0);
    members_->SetColumnCount(2);
    members_->SetColumnPos(0, 0);
    members_->SetColumnPos(1, kSecondColumnX);
    members_->SetOnItemClick(WndEventCB(this, &TeamWnd::MemberLB_OnItemClick));
    // The callbacks capture handles instead of pointers: if the window or list is gone when one
    // runs, the lookup and cast give null and nothing is touched.
    const uint32_t self = GetHandle();
    members_->SetOnWheel([self](const EventDataD&) {
      if (auto* team = dynamic_cast<TeamWnd*>(FromHandle(self)))
        team->AttachBar();
    });
  }
  if (bar_ != nullptr) {
    bar_->SetRange(0, kTeamBarMax);
    bar_->SetStep(kTeamBarStep);
    AttachBar();
    bar_->SetPos(1);
    const uint32_t list = members_ != nullptr ? members_->GetHandle() : 0;
    bar_->SetEventHandler2100([list](const EventDataD& event) {
      if (auto* members = dynamic_cast<RDWnd2DListBoxCL*>(FromHandle(list)))
        members->OnScrollBarEvent(event);
    });
  }
  // Comes after all the lookups, because it skips controls whose pointers are still null. Opening
  // the window announces nothing, hence false.
  Refresh(false);
  SetShowEffect(true);
  RD_CATCH("TeamWnd::TeamWnd")
}

TeamWnd::~TeamWnd() {
  RD_TRY
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseTeamWnd(this);
  RD_CATCH_IN_DESTRUCTOR("TeamWnd::~TeamWnd")
}

void TeamWnd::AttachBar() {
  if (members_ != nullptr && bar_ != nullptr)
    members_->AttachScrollBar(bar_);
}

// Called on a change of the role's properties and also from Refresh, so the box is right from the
// start and not only after the first change.
void TeamWnd::OnRolePropertyChange() {
  RD_TRY
  if (allow_ != nullptr)
    allow_->SetCheckM(Tools::GetSelfTeamSwitch() ? 1 : 0);
  RD_CATCH("TeamWnd::OnRolePropertyChange")
}

void TeamWnd::Refresh(bool notify) {
  RD_TRY
  if (members_ != nullptr)
    members_->ClearM();
  if (leader_ != nullptr)
    leader_->SetTextM("");
  OnRolePropertyChange();
  const TeamInfo& team = CTeamDataMgr::GetInstance()->Team();
  // Without a team only NewBtn is enabled. The return also skips the announcement, whatever notify
  // says.
  if (team.memberCount < 1) {
    EnableTeamButton(newBtn_, true);
    EnableTeamButton(addBtn_, false);
    EnableTeamButton(delBtn_, false);
    EnableTeamButton(leaveBtn_, false);
    return;
  }
  EnableTeamButton(leaveBtn_, true);
  EnableTeamButton(newBtn_, false);
  const std::string leaderName = MailFieldText(team.leaderName);
  if (leader_ != nullptr)
    leader_->SetTextM(leaderName);
  // The leader is told by id here, while the grid below leaves the leader out by name.
  const bool leading = team.leaderId == Tools::GetPlayerSelfGUID();
  EnableTeamButton(addBtn_, leading);
  EnableTeamButton(delBtn_, leading);
  if (notify) {
    if (leading)
      Tools::ShowMessage(kLeaderMessage, nullptr);
    else
      Tools::AddTempSystemInfo("你加入了 " + Tools::PlainMarkupName(leaderName) + " 的队伍!", Tools::kChatTextColour,
                               Tools::kChatSystemBack);
  }
  if (members_ != nullptr) {
    // The record holds 100 entries whatever its count says.
    const uint32_t held = std::min<uint32_t>(team.memberCount, CTeamDataMgr::kTeamRoom);
    // The list fills a row's two columns before it starts the next row.
    for (uint32_t i = 0; i < held; ++i) {
      const std::string name = MailFieldText(team.members[i].name);
      if (name == leaderName)
        continue;
      members_->AddStringM(name);
      // Applies to the row just written to; a row's second cell merely sets the same image again.
      members_->SetRowSelectImage(members_->GetRowCountM() - 1, kRowImage);
    }
  }
  AttachBar();
  RD_CATCH("TeamWnd::Refresh")
}

void TeamWnd::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = ApplyBackImage(*this, id);
  RD_CATCH("TeamWnd::SetImageID")
}

bool TeamWnd::DrawM(ICanvas* canvas) {
  RD_TRY
  // The picture lies under the children, which the base draws.
  DrawBackImage(canvas, imageId_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("TeamWnd::DrawM")
}

void TeamWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseTeamWnd();
  RD_CATCH("TeamWnd::CloseBtn_OnLButtonUp")
}

// Opens a box for one name and keeps no pointer to it. The purpose travels with the box and
// decides what becomes of the entry, so nothing returns to this window. The prompt goes in through
// SetTextM, the prefilled name through SetText.
void TeamWnd::OpenNameBox(int32_t purpose, const char* prompt, const std::string& text) {
  InputBoxCL* box = nullptr;
  try {
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), purpose, 1);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  box->SetMaxTextLength(kNameChars);
  box->SetTextM(prompt);
  if (!text.empty())
    box->SetText(text);
}

void TeamWnd::AddBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenNameBox(InputBoxCL::kTeamInvite, "请输入您想添加进队伍的人的名字", std::string());
  RD_CATCH("TeamWnd::AddBtn_OnLButtonUp")
}

void TeamWnd::DelBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenNameBox(InputBoxCL::kTeamKick, "请输入您想从队伍中删除的人的名字", selected_);
  RD_CATCH("TeamWnd::DelBtn_OnLButtonUp")
}

void TeamWnd::LeaveBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || CTeamDataMgr::GetInstance()->Team().memberCount == 0)
    return;
  CClientCS::TeamLeaveReq leave{};
  CNetMgr::GetInstance()->SendPkg(&leave);
  RD_CATCH("TeamWnd::LeaveBtn_OnLButtonUp")
}

void TeamWnd::AllowCB_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || allow_ == nullptr)
    return;
  CClientGS::TeamSwitchReq request{};
  request.switchKind = kTeamSwitchKindAllow;
  // Asks for the opposite of what is shown: a ticked box sends 0, an empty one 1. This relies on
  // auto-check being off, as otherwise the click would already have flipped the state read here.
  request.switchValue = allow_->GetCheckM() ? 0 : 1;
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("TeamWnd::AllowCB_OnLButtonUp")
}

void TeamWnd::MemberLB_OnItemClick(EventDataD event) {
  // Cleared before any test, so that every early return below leaves no earlier name behind for
  // DelBtn.
  RD_TRY
  selected_.clear();
  RDUIManagerCL* ui = RDGetUIManager();
  if (members_ == nullptr || ui == nullptr || ui->GetCurMouseInWndM() != members_)
    return;
  const RDPoint mouse = ui->GetMousePosM();
  // Turns the screen position into one inside the list: a mouse at (350, 220) over a list at (300,
  // 200) tests (50, 20).
  const RDPoint origin = members_->GetPosInScreenM(0, 0);
  const RDPoint cell = members_->HitTestM(mouse.x - origin.x, mouse.y - origin.y);
  if (cell.x == -1 || cell.y == -1)
    return;
  // The hit gives the column in x and the row in y, while GetItemTextM takes the row first.
  // Swapped, a click on the second name of row 0 would read the first name of row 1.
  selected_ = members_->GetItemTextM(cell.y, cell.x);
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (ChatWindow* chat = hud->GetChatWindow())
      chat->StartPrivateChat(selected_);
  RD_CATCH("TeamWnd::MemberLB_OnItemClick")
}
