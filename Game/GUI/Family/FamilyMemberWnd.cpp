/*
 * Lets the player browse the family's members by title or by search and act on a chosen one. A
 * title row or a search leads to RequestMemberPage, which empties the list and sends a query;
 * RefreshMemberList draws what the store then holds. A click turns the cell under the mouse into a
 * name, Choose keeps that name with the player's id, and the buttons and menu actions find the
 * member again through GetSelectedMember. cellNames_ must match the list cell for cell, so the two
 * are cleared and filled together.
 */
#include "Game/GUI/Family/FamilyMemberWnd.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "Core/Canvas/IRDFont.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyMemberInfoWnd.h"
#include "Game/GUI/Family/FamilyMemberWndMenu.h"
#include "Game/GUI/Family/FamilyTitleWnd.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/NameMenuActions.h"

namespace {

// Holders of either title may manage the family. The first alone is kept from quitting.
constexpr uint8_t kMemberLeaderTitle = 1;
constexpr uint8_t kMemberViceTitle = 2;

// Accepts a null window, so a lookup on the page's parent needs no test of its own.
template <class T>
T* MemberPageChild(RDWndBaseCL* window, const char* name) {
  return window != nullptr ? dynamic_cast<T*>(window->TryFindChildM(name)) : nullptr;
}

// What a cell shows of a member's name: up to its first NUL, at most 31
// bytes, never half a character.
std::string MemberCellText(const std::string& name) {
  // When a two-byte character takes bytes 31 and 32, the limit would split it, so only 30 bytes
  // are shown.
  const size_t length = std::min(name.size(), FamilyMemberWnd::kNameShown);
  return name.substr(0, SafeCutLength(name.data(), length));
}

} // namespace

FamilyMemberWnd::FamilyMemberWnd(const std::string& name, RDWndBaseCL* parent) : FamilyPage(name, parent) {
  RD_TRY
  if (auto* label = MemberPageChild<RDWnd2DStaticCL>(this, "SearchStatic"))
    label->SetText("成员搜索:");
  searchEdit_ = MemberPageChild<RDWnd2DEditCL>(this, "SearchStrEdit");
  if (searchEdit_ != nullptr)
    searchEdit_->SetMaxCharNum(kSearchChars);

  // Ties each button's name to its handler and, where later code enables or disables the button,
  // to the field that keeps it. The search button is not touched again, so it has no field.
  const struct {
    const char* name;
    void (FamilyMemberWnd::*handler)(EventDataD);
    RDWnd2DBaseCL** kept;
  } buttons[] = {
      {"SearchMemberBtn", &FamilyMemberWnd::SearchMemberBtn_OnLButtonUp, nullptr},
      {"AddMemberBtn", &FamilyMemberWnd::AddMemberBtn_OnLButtonUp, &addMember_},
      {"DelMemberBtn", &FamilyMemberWnd::DelMemberBtn_OnLButtonUp, &delMember_},
      {"QuitMemberBtn", &FamilyMemberWnd::QuitMemberBtn_OnLButtonUp, &quit_},
      {"TitleResetBtn", &FamilyMemberWnd::TitleResetBtn_OnLButtonUp, &titleReset_},
      {"TitleEditBtn", &FamilyMemberWnd::TitleEditBtn_OnLButtonUp, &titleEdit_},
      {"TitleSetBtn", &FamilyMemberWnd::TitleSetBtn_OnLButtonUp, &titleSet_},
      {"PrevBtn", &FamilyMemberWnd::PrevBtn_OnLButtonUp, &prev_},
      {"NextBtn", &FamilyMemberWnd::NextBtn_OnLButtonUp, &next_},
  };
  for (const auto& b : buttons) {
    auto* button = MemberPageChild<RDWnd2DBaseCL>(this, b.name);
    // Written even when the child is missing: the field is then null and later code skips that
    // button.
    if (b.kept != nullptr)
      *b.kept = button;
    if (button != nullptr)
      button->AddLButtonUpCB(WndEventCB(this, b.handler));
  }
  // The applicant button sits on the family window, under the page.
  if (RDWnd2DBaseCL* apply = ApplyListButton())
    apply->AddLButtonUpCB(WndEventCB(this, &FamilyMemberWnd::ApplyListBtn_OnLButtonUp));

  titles_ = MemberPageChild<RDWnd2DListBoxCL>(this, "TitlesLB");
  if (titles_ != nullptr)
    titles_->SetOnItemClick(WndEventCB(this, &FamilyMemberWnd::TitlesLB_OnSelect));
  SetUpMemberList();
  SetUpView("InfoRE", "InfoVScrBar");

  memberCount_ = MemberPageChild<RDWnd2DEditCL>(this, "MemberNumEdit");
  if (memberCount_ != nullptr)
    memberCount_->SetEnableM(false);
  for (RDWnd2DBaseCL* button : {prev_, next_})
    if (button != nullptr)
      button->SetEnableM(false);
  pageEdit_ = MemberPageChild<RDWnd2DEditCL>(this, "PageEdit");
  if (pageEdit_ != nullptr) {
    pageEdit_->SetEnableM(false);
    pageEdit_->SetStyleM(kPageEditStyle);
    pageEdit_->SetTextM("0/0");
  }

  // The details window is a child of the family window, not of this page, and its x is that
  // window's width, so it stands directly at the right edge. With no such parent there is no
  // details window, and a click only chooses a member.
  if (auto* family = dynamic_cast<RDWnd2DBaseCL*>(parent)) {
    auto* info = new FamilyMemberInfoWnd(kInfoName, family);
    info->SetPosM(family->GetSizeM().width, 0);
    info->SetVisibleM(false);
    infoHandle_ = info->GetHandle();
  }
  auto* menu = new FamilyMemberWndMenu(kMenuName);
  menuHandle_ = menu->GetHandle();

  // Needs the button fields filled above, so it cannot move further up.
  RefreshCountAndButtons();
  UpDatedataM();
  RD_CATCH("FamilyMemberWnd::FamilyMemberWnd")
}

FamilyMemberWnd::~FamilyMemberWnd() {
  RD_TRY
  // The menu has no parent: it goes with the page (after a choice it is
  // raising, when one runs).
  if (FamilyMemberWndMenu* menu = GetMenu()) {
    // The menu is taken from the UI manager before its release, so that the manager does not go on
    // holding a popup that is about to vanish.
    if (RDUIManagerCL* ui = RDGetUIManager(); ui != nullptr && ui->GetPopupMenu() == menu)
      ui->SetPopupMenu(nullptr, false);
    menu->ReleaseWhenIdle();
  }
  RD_CATCH_IN_DESTRUCTOR("FamilyMemberWnd::~FamilyMemberWnd")
}

void FamilyMemberWnd::SetUpMemberList() {
  members_ = MemberPageChild<RDWnd2DListBoxCL>(this, "MembersLB");
  if (members_ == nullptr)
    return;
  members_->SetScrollBarImage(0, 0, 0, 0);
  members_->SetColumnCount(kColumns);
  // Each column starts where its marker of the layout stands; the markers
  // themselves are not shown.
  const int32_t listX = members_->GetPosM().x;
  for (int32_t i = 0; i < kColumns; ++i) {
    const std::string marker = "LBSplit" + std::to_string(i);
    auto* split = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(marker));
    if (split != nullptr)
      split->SetVisibleM(false);
    members_->SetColumnFormat(i, kColumnFormat);
    // Marker and list are both placed in the page, so their difference is the column's start
    // inside the list; a missing marker gives 0.
    members_->SetColumnPos(i, split != nullptr ? split->GetPosM().x - listX : 0);
  }
  // Six rows fill the list's height.
  IRDFont* font = members_->GetFontM();
  // The font's height is taken off because spacing is added to the text line: a list 125 high with
  // six rows and a font of 12 gives 125 / 6 - 12 = 8, and the 5 pixels lost in the division stay
  // free at the bottom.
  members_->SetRowSpacingM(font != nullptr ? members_->GetSizeM().height / kRows - font->GetHeight()
                                           : kRowSpacingWithoutFont);
  members_->SetTextMarginM(0);
  // Mouse releases are used instead of a selection event, so that a click on an empty cell arrives
  // too and drops the choice.
  members_->AddLButtonUpCB(WndEventCB(this, &FamilyMemberWnd::MembersLB_OnLButtonUp));
  members_->AddRButtonUpCB(WndEventCB(this, &FamilyMemberWnd::MembersLB_OnRButtonUp));
}

FamilyMemberInfoWnd* FamilyMemberWnd::GetInfoWnd() const {
  return dynamic_cast<FamilyMemberInfoWnd*>(FromHandle(infoHandle_));
}

FamilyMemberWndMenu* FamilyMemberWnd::GetMenu() const {
  return dynamic_cast<FamilyMemberWndMenu*>(FromHandle(menuHandle_));
}

// Looked up on each call because the button belongs to the family window; the result may be null.
RDWnd2DBaseCL* FamilyMemberWnd::ApplyListButton() {
  return MemberPageChild<RDWnd2DBaseCL>(GetParentM(), "ApplyListBtn");
}

// Decides which buttons are enabled. The title counts only together with a family: title 1 with
// family id 0 gives false.
bool FamilyMemberWnd::MayManage() const {
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  const uint8_t title = store->GetMyTitleId();
  return store->GetFamilyId() != 0 && (title == kMemberLeaderTitle || title == kMemberViceTitle);
}

// The three buttons share one state; UpDatedataM tests titleSet_ alone and takes it for all of
// them.
void FamilyMemberWnd::SetTitleButtonsEnabled(bool on) {
  for (RDWnd2DBaseCL* button : {titleSet_, titleEdit_, titleReset_})
    if (button != nullptr)
      button->SetEnableM(on);
}

void FamilyMemberWnd::HideInfo() {
  if (FamilyMemberInfoWnd* info = GetInfoWnd())
    info->SetVisibleM(false);
}

// Keeps a copy of id and name instead of the pointer, so the choice does not depend on the store
// leaving its record in place. Null drops the choice.
void FamilyMemberWnd::Choose(const FamilyMemberInfo* member) {
  if (member == nullptr) {
    chosen_.reset();
    return;
  }
  chosen_ = ChosenMember{member->playerId, std::string(member->name, strnlen(member->name, sizeof member->name))};
}

const FamilyMemberInfo* FamilyMemberWnd::GetSelectedMember() const {
  if (!chosen_)
    return nullptr;
  // The name finds the record and the id confirms it: if "A" was chosen with id 7 and the store
  // now has an "A" with id 9, nothing counts as selected. The result points into the store and is
  // meant for use at once.
  const FamilyMemberInfo* member = CFamilyDataMgr::GetInstance()->FindMember(chosen_->name);
  return member != nullptr && member->playerId == chosen_->id ? member : nullptr;
}

// Gives the whole name, not the shortened cell text, and an empty string once the chosen member is
// no longer in the store.
std::string FamilyMemberWnd::SelectedName() const {
  return GetSelectedMember() != nullptr ? chosen_->name : std::string();
}

// Choice, cell names and cells go together; a name left behind would make a later click find the
// wrong member.
void FamilyMemberWnd::ClearMembers() {
  chosen_.reset();
  cellNames_.clear();
  if (members_ != nullptr)
    members_->ClearM();
}

void FamilyMemberWnd::OnShowPage() {
  RD_TRY
  for (RDWnd2DBaseCL* button : {prev_, next_})
    if (button != nullptr)
      button->SetEnableM(false);
  if (pageEdit_ != nullptr)
    pageEdit_->SetTextM("0/0");
  if (RDWnd2DBaseCL* apply = ApplyListButton())
    apply->SetVisibleM(true);
  // Only the titles are asked for here. Their arrival leads to RefreshTitles, whose choice of the
  // last row raises TitlesLB_OnSelect, and that requests the first page of members.
  CFamilyDataMgr::GetInstance()->SendFamilyCmd(kCmdTitles);
  RD_CATCH("FamilyMemberWnd::OnShowPage")
}

void FamilyMemberWnd::RefreshCountAndButtons() {
  RD_TRY
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  if (memberCount_ != nullptr)
    memberCount_->SetTextM("成员数量: " + std::to_string(store->GetFamilyInfo().memberCount));
  const bool inFamily = store->GetFamilyId() != 0;
  const bool manage = MayManage();
  for (RDWnd2DBaseCL* button : {titleSet_, titleEdit_, titleReset_, addMember_, delMember_, ApplyListButton()})
    if (button != nullptr)
      button->SetEnableM(manage);
  // A member with title 0 or 2 may quit; the leader may not, and without a family the button is
  // off as well.
  if (quit_ != nullptr)
    quit_->SetEnableM(inFamily && store->GetMyTitleId() != kMemberLeaderTitle);
  RD_CATCH("FamilyMemberWnd::RefreshCountAndButtons")
}

void FamilyMemberWnd::UpDatedataM() {
  RD_TRY
  // The title and applicant windows hold their buttons while open; the
  // rights decide again once they closed.
  if (MayManage()) {
    GUIFormManager* forms = GUIFormManager::GetInstance();
    // The enabled state is tested first, so the buttons are switched once after the title window
    // has gone and not on every update.
    if (forms->GetFamilyTitleWnd() == nullptr && titleSet_ != nullptr && !titleSet_->IsEnableM())
      SetTitleButtonsEnabled(true);
    RDWnd2DBaseCL* apply = ApplyListButton();
    if (forms->GetFamilyApplierWnd() == nullptr && apply != nullptr && !apply->IsEnableM())
      apply->SetEnableM(true);
  }
  // The base class's update stands behind the catch, so it still runs when the check above fails.
  RD_CATCH("FamilyMemberWnd::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

void FamilyMemberWnd::RefreshTitles() {
  RD_TRY
  RefreshCountAndButtons();
  if (titles_ == nullptr)
    return;
  titles_->ClearM();
  // The map is sorted by id and the order of the rows rests on that: ids 0, 1, 2, 3 become the
  // rows 1, 2, 3, 0, and the last row, chosen below, is the ordinary members' title.
  const std::map<uint8_t, std::string> titles = CFamilyDataMgr::GetInstance()->CopyTitles();
  // The ordinary members' title (the lowest id) comes last; a family has
  // at least the four fixed titles, fewer is no list yet.
  if (titles.size() >= 4) {
    for (auto it = std::next(titles.begin()); it != titles.end(); ++it)
      titles_->AddStringM(it->second);
    titles_->AddStringM(titles.begin()->second);
  }
  // Choosing the last row asks for its members (a new choice raises the
  // list's event); without rows nothing is asked.
  titles_->SetCurSelM(titles_->GetRowCountM() - 1, 0);
  RD_CATCH("FamilyMemberWnd::RefreshTitles")
}

// An empty result means that no title row is chosen, which RequestMemberPage takes as a reason to
// send nothing.
std::string FamilyMemberWnd::GetSelectedTitleText() {
  if (titles_ == nullptr)
    return std::string();
  const int32_t row = titles_->GetCurSelM().y;
  return row >= 0 && row < titles_->GetRowCountM() ? titles_->GetRowTextM(row) : std::string();
}

void FamilyMemberWnd::TitlesLB_OnSelect(EventDataD) {
  RD_TRY
  HideInfo();
  chosen_.reset();
  paging_.SetPage(0);
  RequestMemberPage(0, std::string());
  RD_CATCH("FamilyMemberWnd::TitlesLB_OnSelect")
}

// With a search text the query goes by name and titleId keeps its default; with an empty one it
// goes by the chosen title. The page is set first because the request's start is read from
// paging_. When no title is chosen the list stays empty and nothing is sent.
void FamilyMemberWnd::RequestMemberPage(int32_t page, const std::string& search) {
  RD_TRY
  paging_.SetPage(page);
  // The names shown go: so does a choice among them.
  ClearMembers();
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  CFamilyDataMgr::FamilyCmdArgs args;
  if (search.empty()) {
    const std::string title = GetSelectedTitleText();
    if (title.empty())
      return;
    // The rows hold text only, so the id is found again through the title's name.
    args.titleId = store->GetTitleIdByName(title);
  }
  args.start = paging_.GetRequestStart();
  args.count = kPageSize;
  args.name = search;
  // The check box sits on the family window; when it is missing, online and offline members are
  // both asked for.
  auto* online = MemberPageChild<RDWnd2DCheckCL>(GetParentM(), "ShowOnlineCB");
  store->SendFamilyCmd(online != nullptr && online->GetCheckM() ? kCmdOnlineMembers : kCmdMembers, args);
  RD_CATCH("FamilyMemberWnd::RequestMemberPage")
}

void FamilyMemberWnd::RefreshMemberList() {
  RD_TRY
  ClearMembers();
  const CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  if (members_ != nullptr)
    for (const FamilyMemberInfo& member : store->GetMemberList()) {
      // The whole name is kept beside the shortened cell text, because FindMember is later asked
      // with it.
      std::string name(member.name, strnlen(member.name, sizeof member.name));
      // Any flag but 1 counts as offline.
      members_->AddColorStringM(MemberCellText(name), member.online == 1 ? kOnlineColour : kOfflineColour);
      // One name for each cell, in the same order, is what lets GetMemberAtCursor use the cell
      // number as an index. The move comes last, since the cell's text is made from the name
      // first.
      cellNames_.push_back(std::move(name));
    }
  // The new total goes in before Show, which displays the page text and sets the two paging
  // buttons.
  paging_.OnAnswer(store->GetMemberTotal());
  paging_.Show(pageEdit_, prev_, next_);
  RD_CATCH("FamilyMemberWnd::RefreshMemberList")
}

const FamilyMemberInfo* FamilyMemberWnd::GetMemberAtCursor() {
  RDUIManagerCL* ui = RDGetUIManager();
  if (members_ == nullptr || ui == nullptr || ui->GetCurMouseInWndM() != members_)
    return nullptr;
  const RDPoint mouse = ui->GetMousePosM();
  const RDPoint at = members_->ChangeScreenToClientM(mouse.x, mouse.y);
  const RDPoint cell = members_->HitTestM(at.x, at.y);
  // HitTestM gives the column in x and the row in y, while GetItemTextM takes the row first. Empty
  // cells of the last row count as no member.
  if (cell.x < 0 || cell.y < 0 || members_->GetItemTextM(cell.y, cell.x).empty())
    return nullptr;
  // Cells are numbered row by row: with three columns, row 2 and column 1 would be cell 2 * 3 + 1
  // = 7.
  const int64_t index = int64_t(cell.y) * kColumns + cell.x;
  if (index >= int64_t(cellNames_.size()))
    return nullptr;
  return CFamilyDataMgr::GetInstance()->FindMember(cellNames_[size_t(index)]);
}

void FamilyMemberWnd::MembersLB_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const FamilyMemberInfo* member = GetMemberAtCursor();
  // Chosen before the details window is looked up, so that the buttons have a member to work on
  // even without that window.
  Choose(member);
  FamilyMemberInfoWnd* info = GetInfoWnd();
  if (info == nullptr)
    return;
  // A click while details are visible only hides them, even on another member: click A shows A,
  // click B hides the window and chooses B, and a second click on B shows B.
  if (info->IsVisibleM() || member == nullptr)
    info->SetVisibleM(false);
  else
    info->SetMember(*member);
  RD_CATCH("FamilyMemberWnd::MembersLB_OnLButtonUp")
}

void FamilyMemberWnd::MembersLB_OnRButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const FamilyMemberInfo* member = GetMemberAtCursor();
  // Must come before the menu opens, as the menu's actions work on the chosen member. A right
  // click beside the names drops the choice and opens nothing.
  Choose(member);
  if (member != nullptr)
    if (FamilyMemberWndMenu* menu = GetMenu())
      menu->ShowPopupMenu(true);
  RD_CATCH("FamilyMemberWnd::MembersLB_OnRButtonUp")
}

void FamilyMemberWnd::SearchMemberBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The length below is in bytes: "a" has 1 and is refused, while "ab" or a single Chinese
  // character has at least 2 and passes.
  const std::string text = searchEdit_ != nullptr ? searchEdit_->GetTextM() : std::string();
  // One Chinese character or two letters at least.
  if (text.size() <= 1) {
    Tools::ShowErroeMessageBox("输入的关键字不能少于1个汉字或者两个英文字母!");
    return;
  }
  HideInfo();
  chosen_.reset();
  paging_.SetPage(0);
  RequestMemberPage(0, text);
  RD_CATCH("FamilyMemberWnd::SearchMemberBtn_OnLButtonUp")
}

void FamilyMemberWnd::PrevBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    RequestMemberPage(paging_.GetPreviousPage(), std::string());
  RD_CATCH("FamilyMemberWnd::PrevBtn_OnLButtonUp")
}

void FamilyMemberWnd::NextBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    RequestMemberPage(paging_.GetNextPage(), std::string());
  RD_CATCH("FamilyMemberWnd::NextBtn_OnLButtonUp")
}

void FamilyMemberWnd::AddMemberBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  InputBoxCL* box = nullptr;
  try {
    // If the constructor throws, new returns the memory itself, so there is nothing to free before
    // leaving.
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), InputBoxCL::kFamilyInvite, 1);
  } catch (...) {
    // Its layout is missing: the toolkit has said so already.
    return;
  }
  box->SetMaxTextLength(kInviteChars);
  box->SetTextM("待加入行会的玩家:");
  RD_CATCH("FamilyMemberWnd::AddMemberBtn_OnLButtonUp")
}

void FamilyMemberWnd::DelMemberBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const FamilyMemberInfo* member = GetSelectedMember();
  if (member == nullptr) {
    Tools::ShowMessage(kMsgNoSelection, nullptr);
    return;
  }
  // Leaving the family oneself goes through the quit button, which has its own rule for the
  // leader.
  if (member->playerId == Tools::GetPlayerSelfGUID()) {
    Tools::ShowMessage(kMsgKickSelf, nullptr);
    return;
  }
  CFamilyDataMgr::GetInstance()->KickMember(member->playerId);
  HideInfo();
  // Sent after the kick, so that the same page is asked for again; this also drops the choice, and
  // member is not used any more.
  RequestMemberPage(paging_.GetPage(), std::string());
  RD_CATCH("FamilyMemberWnd::DelMemberBtn_OnLButtonUp")
}

void FamilyMemberWnd::QuitMemberBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CFamilyDataMgr::GetInstance()->QuitFamily();
  RD_CATCH("FamilyMemberWnd::QuitMemberBtn_OnLButtonUp")
}

void FamilyMemberWnd::ApplyListBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Disabled while the applicant window is open. UpDatedataM enables it again when that window is
  // gone, which also covers a window that did not open.
  if (RDWnd2DBaseCL* apply = ApplyListButton())
    apply->SetEnableM(false);
  GUIFormManager::GetInstance()->ShowFamilyApplierWnd();
  RD_CATCH("FamilyMemberWnd::ApplyListBtn_OnLButtonUp")
}

// False when the form manager has no title window even after being asked to show one; callers then
// leave their buttons enabled. The member may be null, as it is for editing the titles.
bool FamilyMemberWnd::OpenTitleWindow(int32_t mode, const FamilyMemberInfo* member) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowFamilyTitleWnd();
  FamilyTitleWnd* window = forms->GetFamilyTitleWnd();
  if (window == nullptr)
    return false;
  window->SetMode(mode, member);
  return true;
}

void FamilyMemberWnd::TitleSetBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const FamilyMemberInfo* member = GetSelectedMember();
  if (member == nullptr) {
    Tools::ShowMessage(kMsgNoTitleMember, nullptr);
    return;
  }
  // Opening the window runs other code while the record lies in the store, so a copy is passed on.
  // Its address is good only during the call.
  const FamilyMemberInfo copy = *member;
  if (OpenTitleWindow(kAssignTitle, &copy))
    SetTitleButtonsEnabled(false);
  RD_CATCH("FamilyMemberWnd::TitleSetBtn_OnLButtonUp")
}

void FamilyMemberWnd::TitleEditBtn_OnLButtonUp(EventDataD event) {
  // The test for a proper click comes first, so a release outside the button opens nothing.
  RD_TRY
  if (ReleasedInsideSender(event) && OpenTitleWindow(kEditTitles, nullptr))
    SetTitleButtonsEnabled(false);
  RD_CATCH("FamilyMemberWnd::TitleEditBtn_OnLButtonUp")
}

void FamilyMemberWnd::TitleResetBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Titles 0 and 1 pass through below without a message or a request; from 2 upwards the title is
  // reset by player id.
  const FamilyMemberInfo* member = GetSelectedMember();
  if (member == nullptr) {
    Tools::ShowErroeMessageBox("先选择一个成员,再撤销封号!");
    return;
  }
  // The leader's and the ordinary members' titles are not revoked.
  if (member->titleIndex > kMemberLeaderTitle)
    CFamilyDataMgr::GetInstance()->SetMemberTitle(member->playerId);
  RD_CATCH("FamilyMemberWnd::TitleResetBtn_OnLButtonUp")
}

// This and the menu actions below look the member up when the entry is picked, not when the menu
// opened, so the name is empty if the member has left the store meanwhile.
void FamilyMemberWnd::Menu_AddFriend() { NameMenuActions::AddFriend(SelectedName()); }

void FamilyMemberWnd::Menu_InviteTeam() { NameMenuActions::InviteToTeam(SelectedName()); }

void FamilyMemberWnd::Menu_PrivateChat() { NameMenuActions::Whisper(SelectedName()); }

void FamilyMemberWnd::Menu_CopyName() { NameMenuActions::CopyName(SelectedName()); }

void FamilyMemberWnd::Menu_AddToEnemyList() { NameMenuActions::BlackList(SelectedName()); }

void FamilyMemberWnd::Menu_ViewInfo() {
  const std::string name = SelectedName();
  // Picking the entry on the player's own name does nothing.
  if (name != Tools::GetPlayerSelfName())
    NameMenuActions::ViewDetails(name);
}
