/*
 * Lays out two overlapping pages of team portraits in one container and slides that container in
 * and out of view. The constructor makes all the controls, RefreshMembers hands member ids to the
 * portraits, and UpDatedataM decides each frame what is visible. The click handlers only change
 * the page or start a slide; the frame update carries it through. A portrait whose memberId is 0
 * is unused and stays hidden.
 */
#include "Game/GUI/Hud/TeamMemberWindow.h"

#include <algorithm>
#include <cstdio>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Hud/TeamRoleHeadInfo.h"
#include "Game/Lua/LuaHelp.h"

namespace {

constexpr int32_t kTeamPages = 2;
// One place of the team is the player's own, which gets no portrait.
constexpr int32_t kMaxTeamRows = int32_t(CTeamDataMgr::kTeamRoom) - 1;

void ShowTeamPart(RDWndBaseCL* wnd, bool visible) {
  // Only a change: a show raises its event every time.
  if (wnd != nullptr && wnd->IsVisibleM() != visible)
    wnd->SetVisibleM(visible);
}

} // namespace

TeamMemberWindow::TeamMemberWindow(const std::string& name, RDWnd2DBaseCL* parent) : BubbleImageWindow(name, parent) {
  RD_TRY
  hidden_ = ClientEnvCL::Instance().teamPanelShown == 0 ? 1 : 0;
  cols_ = LuaHelp::GetLuaGlobal<int>("TeamMemberWindowCols", 2);
  // A script's row count is kept to what a team can fill: one row at
  // least, and no more rows than a team has other members.
  rows_ = std::clamp(LuaHelp::GetLuaGlobal<int>("TeamMemberWindowRows", 5), 1, kMaxTeamRows);
  if (cols_ != kTeamPages) {
    // Static, so the message is logged once per process even though the panel can be built many
    // times.
    static bool told = false;
    if (!told) {
      told = true;
      RDLogCL::Instance()->LogF("TeamMemberWindowCols %d: the team panel has two pages", cols_);
    }
  }
  // Two pages of rows are made, whatever the script says of the columns.
  portraitCount_ = kTeamPages * rows_;
  portraits_ = std::make_unique<TeamRoleHeadInfo*[]>(size_t(portraitCount_));
  for (int32_t i = 0; i < portraitCount_; ++i)
    portraits_[i] = nullptr;

  hideBtn_ = new RDWnd2DButtonCL("HideBtn", this, kHideImage, 0, 0, RDWnd2DButtonCL::kImageSize,
                                 RDWnd2DButtonCL::kImageSize, 0);
  hideBtn_->SetVisibleM(hidden_ == 0);
  hideBtn_->SetHint("隐藏组队面板");
  hideBtn_->AddLButtonUpCB(WndEventCB(this, &TeamMemberWindow::OnHide));
  showBtn_ = new RDWnd2DButtonCL("ShowBtn", this, kShowImage, 0, 0, RDWnd2DButtonCL::kImageSize,
                                 RDWnd2DButtonCL::kImageSize, 0);
  showBtn_->SetVisibleM(hidden_ != 0);
  showBtn_->SetHint("显示组队面板");
  showBtn_->AddLButtonUpCB(WndEventCB(this, &TeamMemberWindow::OnShow));

  container_ = new RDWnd2DBaseCL("TeamMemberWindow_Empty", this, 0);
  // The slide moves only this container. The hide and show buttons are children of the panel
  // itself, so they stay in place and can be clicked while the column is out.
  container_->SetPosM(0, hideBtn_->GetSizeM().height);
  int32_t y = 0;
  for (int32_t i = 0; i < rows_; ++i) {
    // Both portraits of a pair stand at the same y, because the pages share the column and
    // UpDatedataM shows only one of them at a time.
    TeamRoleHeadInfo* pair[kTeamPages] = {};
    for (int32_t page = 0; page < kTeamPages; ++page) {
      char portraitName[24];
      std::snprintf(portraitName, sizeof portraitName, "TEAMROLE_%d", page * rows_ + i);
      pair[page] = new TeamRoleHeadInfo(portraitName, container_);
      pair[page]->SetPosM(0, y);
      pair[page]->SetVisibleM(false);
      portraits_[page * rows_ + i] = pair[page];
    }
    y += pair[0]->GetSizeM().height + kRowGap;
    pitch_ = pair[0]->GetSizeM().height + kRowGap;
  }
  // At x = -slideWidth_ the whole column lies left of the panel's edge, with five pixels to spare.
  slideWidth_ = portraits_[0]->GetSizeM().width + 5;
  leftBtn_ = new RDWnd2DButtonCL("LeftBtn", container_, kLeftImage, 0, y, RDWnd2DButtonCL::kImageSize,
                                 RDWnd2DButtonCL::kImageSize, 0);
  leftBtn_->SetVisibleM(false);
  leftBtn_->AddLButtonUpCB(WndEventCB(this, &TeamMemberWindow::OnLeft));
  rightBtn_ = new RDWnd2DButtonCL("RightBtn", container_, kRightImage, 0, y, RDWnd2DButtonCL::kImageSize,
                                  RDWnd2DButtonCL::kImageSize, 0);
  rightBtn_->SetVisibleM(false);
  rightBtn_->AddLButtonUpCB(WndEventCB(this, &TeamMemberWindow::OnRight));
  // A display rebuilt while the panel was hidden starts in the end position of the slide, without
  // playing it.
  if (hidden_ != 0) {
    container_->SetPosM(-slideWidth_, container_->GetPosM().y);
    container_->SetVisibleM(false);
  }
  CalSize();
  KeepLayoutSize();
  // Stays hidden until RefreshMembers finds an entry in the team store.
  SetVisibleM(false);
  RD_CATCH("TeamMemberWindow::TeamMemberWindow")
}

TeamMemberWindow::~TeamMemberWindow() = default;

TeamRoleHeadInfo* TeamMemberWindow::GetPortrait(int32_t index) const {
  return index >= 0 && index < portraitCount_ ? portraits_[index] : nullptr;
}

int32_t TeamMemberWindow::OtherMemberCount() const {
  const TeamInfo& team = CTeamDataMgr::GetInstance()->Team();
  // The store's count is cut to the size of the member array, so callers can index up to it.
  return int32_t(std::min<uint32_t>(team.memberCount, std::size(team.members)));
}

void TeamMemberWindow::RefreshMembers() {
  RD_TRY
  const TeamInfo& team = CTeamDataMgr::GetInstance()->Team();
  const uint64_t self = Tools::GetPlayerSelfGUID();
  // This covers the whole member list, from which the loop below skips the player's own entry;
  // hence count - 1 in the comparisons. With five rows, six entries fit on one page and seven need
  // the second.
  const int32_t count = OtherMemberCount();
  // The right button is the last control the constructor makes, so once it is set, the container,
  // the portraits and the other buttons exist too.
  if (rightBtn_ == nullptr)
    return; // not built: its layout is missing and the toolkit has said so
  if (count == 0) {
    SetVisibleM(false);
    return;
  }
  ShowTeamPart(this, true);
  leftBtn_->SetVisibleM(false);
  rightBtn_->SetVisibleM(false);
  if (count - 1 > rows_)
    (firstPage_ != 0 ? rightBtn_ : leftBtn_)->SetVisibleM(true);
  else
    firstPage_ = 1;
  // Members are packed without gaps: skipping the player's own entry does not use up a portrait.
  // Members beyond both pages are not shown.
  int32_t next = 0;
  for (int32_t i = 0; i < count && next < portraitCount_; ++i) {
    if (team.members[i].playerId == self)
      continue;
    portraits_[next++]->memberId = team.members[i].playerId;
  }
  // Leftover portraits are reset, or a member who has left would still be shown.
  for (; next < portraitCount_; ++next)
    portraits_[next]->memberId = 0;
  UpDatedataM();
  RD_CATCH("TeamMemberWindow::RefreshMembers")
}

void TeamMemberWindow::UpDatedataM() {
  RD_TRY
  if (rightBtn_ == nullptr)
    return;
  // A slide moves ten pixels per update and is clamped at its end. With a width of 125, the
  // twelfth step out reaches -120 and the thirteenth -130, which is set back to -125. Only then is
  // the container hidden, so the column stays visible while it moves.
  if (step_ != 0) {
    int32_t x = container_->GetPosM().x + step_;
    if (step_ < 0 && x <= -slideWidth_) {
      x = -slideWidth_;
      step_ = 0;
      container_->SetVisibleM(false);
    } else if (step_ > 0 && x >= 0) {
      x = 0;
      step_ = 0;
      ShowTeamPart(container_, true);
    }
    container_->SetPosM(x, container_->GetPosM().y);
  }
  for (int32_t i = 0; i < rows_; ++i) {
    ShowTeamPart(portraits_[i], firstPage_ != 0 && portraits_[i]->memberId != 0);
    ShowTeamPart(portraits_[rows_ + i], firstPage_ == 0 && portraits_[rows_ + i]->memberId != 0);
  }
  const int32_t count = OtherMemberCount();
  if (count - 1 > rows_) {
    // The page button sits right below the last portrait of the page on show. With five rows and
    // seven others it is at 5 × pitch on the first page and at 2 × pitch on the second.
    const int32_t y = firstPage_ != 0 ? rows_ * pitch_ : (count - 1 - rows_) * pitch_;
    leftBtn_->SetPosM(0, y);
    rightBtn_->SetPosM(0, y);
    ShowTeamPart(leftBtn_, firstPage_ == 0);
    ShowTeamPart(rightBtn_, firstPage_ != 0);
  } else {
    ShowTeamPart(leftBtn_, false);
    ShowTeamPart(rightBtn_, false);
  }
  BubbleImageWindow::UpDatedataM();
  RD_CATCH("TeamMemberWindow::UpDatedataM")
}

void TeamMemberWindow::OnHide(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || step_ != 0)
    return;
  // A click during a slide is ignored above, so a slide always starts from a resting position. The
  // flag in the client environment changes at once and not at the end of the slide, so a display
  // rebuilt halfway comes up in the final state.
  step_ = -kSlideStep;
  container_->SetPosM(0, container_->GetPosM().y);
  ShowTeamPart(container_, true);
  hidden_ = 1;
  ClientEnvCL::Instance().teamPanelShown = 0;
  hideBtn_->SetVisibleM(false);
  showBtn_->SetVisibleM(true);
  RD_CATCH("TeamMemberWindow::OnHide")
}

void TeamMemberWindow::OnShow(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || step_ != 0)
    return;
  step_ = kSlideStep;
  // Placed at the far left and made visible before the first step, as the end of the last slide
  // out had hidden the container.
  container_->SetPosM(-slideWidth_, container_->GetPosM().y);
  ShowTeamPart(container_, true);
  hidden_ = 0;
  ClientEnvCL::Instance().teamPanelShown = 1;
  hideBtn_->SetVisibleM(true);
  showBtn_->SetVisibleM(false);
  RD_CATCH("TeamMemberWindow::OnShow")
}

void TeamMemberWindow::OnLeft(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || step_ != 0)
    return;
  // Only the page and its buttons change here; the next UpDatedataM swaps the portraits. The left
  // button belongs to the second page and leads back to the first.
  firstPage_ = 1;
  leftBtn_->SetVisibleM(false);
  rightBtn_->SetVisibleM(true);
  RD_CATCH("TeamMemberWindow::OnLeft")
}

void TeamMemberWindow::OnRight(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || step_ != 0)
    return;
  // The way to the second page, with the buttons swapped the other way round.
  firstPage_ = 0;
  leftBtn_->SetVisibleM(true);
  rightBtn_->SetVisibleM(false);
  RD_CATCH("TeamMemberWindow::OnRight")
}
