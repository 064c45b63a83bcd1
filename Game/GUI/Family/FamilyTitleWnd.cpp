/*
 * Lists the family's titles and either gives the chosen one to a member or lets the titles be
 * created, renamed and deleted. The opener calls SetMode after construction, which stores the mode
 * and the member and shows the buttons that fit. The handlers find the title through the selected
 * row's text and the family store. Giving a title sends a request from here, deleting goes through
 * the store, and creating or renaming opens an input box.
 */
#include "Game/GUI/Family/FamilyTitleWnd.h"

#include <iterator>
#include <map>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyDialogFrame.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CNetMgr.h"

namespace {

constexpr uint32_t kCmdLeaderChanged = 132;

template <class T>
T* TitleChild(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

// A title prompt on the desktop; null when its layout is missing (the
// toolkit has said so).
InputBoxCL* OpenTitleInput(int32_t purpose, const char* prompt) {
  InputBoxCL* box = nullptr;
  try {
    box = new InputBoxCL(InputBoxCL::kLayout, RDGetDeskTop(), purpose, 1);
  } catch (...) {
    // A failed constructor ends here as null, so callers that go on to use the box must test it.
    return nullptr;
  }
  box->SetMaxTextLength(FamilyTitleWnd::kTitleChars);
  box->SetTextM(prompt);
  return box;
}

} // namespace

FamilyTitleWnd::FamilyTitleWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  FamilyDialogFrame::Open(this);
  if (auto* close = TitleChild<RDWnd2DBaseCL>(this, "CloseBtn"))
    close->AddLButtonUpCB(WndEventCB(this, &FamilyTitleWnd::CloseBtn_OnLButtonUp));
  titles_ = TitleChild<RDWnd2DListBoxCL>(this, "TitlesLB");
  RefreshTitles();
  // Each entry refers to the member pointer itself, so the loop below both binds the button and
  // stores it; a button the layout lacks stays null and is skipped later.
  struct Binding {
    RDWnd2DBaseCL*& button;
    const char* name;
    void (FamilyTitleWnd::*handler)(EventDataD);
  } bindings[] = {
      {setBtn_, "SetBtn", &FamilyTitleWnd::SetBtn_OnLButtonUp},
      {createBtn_, "CreateBtn", &FamilyTitleWnd::CreateBtn_OnLButtonUp},
      {editBtn_, "EditBtn", &FamilyTitleWnd::EditBtn_OnLButtonUp},
      {delBtn_, "DelBtn", &FamilyTitleWnd::DelBtn_OnLButtonUp},
      {cancelBtn_, "CancelBtn", &FamilyTitleWnd::CloseBtn_OnLButtonUp},
  };
  for (Binding& b : bindings) {
    b.button = TitleChild<RDWnd2DBaseCL>(this, b.name);
    if (b.button != nullptr)
      b.button->AddLButtonUpCB(WndEventCB(this, b.handler));
  }
  RD_CATCH("FamilyTitleWnd::FamilyTitleWnd")
}

FamilyTitleWnd::~FamilyTitleWnd() {
  RD_TRY
  FamilyDialogFrame::Close(this);
  // Frees the form manager's slot, which would otherwise keep pointing at this window.
  GUIFormManager::GetInstance()->ReleaseFamilyTitleWnd(this);
  RD_CATCH_IN_DESTRUCTOR("FamilyTitleWnd::~FamilyTitleWnd")
}

void FamilyTitleWnd::SetMode(int32_t mode, const FamilyMemberInfo* member) {
  RD_TRY
  mode_ = mode;
  // A copy, since the store may replace its page of members while this window is open. Without a
  // member the id should read 0, which SetBtn_OnLButtonUp takes as nobody to give a title to.
  member_ = member != nullptr ? *member : FamilyMemberInfo{};
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2")) {
    if (mode == kAssignMode)
      frame->SetImageID(kAssignImage);
    else if (mode == kEditMode)
      frame->SetImageID(kEditImage);
  }
  ApplyMode();
  RD_CATCH("FamilyTitleWnd::SetMode")
}

// Hides all five before showing any, so a change of mode leaves no button of the old one.
// "CloseBtn" is not among them and keeps its state; a mode that is neither of the two shows none
// of the five.
void FamilyTitleWnd::ApplyMode() {
  RD_TRY
  for (RDWnd2DBaseCL* button : {setBtn_, createBtn_, editBtn_, delBtn_, cancelBtn_})
    if (button != nullptr)
      button->SetVisibleM(false);
  if (mode_ == kAssignMode && setBtn_ != nullptr)
    setBtn_->SetVisibleM(true);
  if (mode_ == kEditMode)
    for (RDWnd2DBaseCL* button : {createBtn_, editBtn_, delBtn_, cancelBtn_})
      if (button != nullptr)
        button->SetVisibleM(true);
  RD_CATCH("FamilyTitleWnd::ApplyMode")
}

void FamilyTitleWnd::RefreshTitles() {
  RD_TRY
  if (titles_ == nullptr)
    return;
  // Cleared before the size test, so too few titles leave an empty list, not a stale one.
  titles_->ClearM();
  const std::map<uint8_t, std::string> titles = CFamilyDataMgr::GetInstance()->CopyTitles();
  if (titles.size() < kFewestTitlesListed)
    return;
  // The map runs by id, and the smallest goes last: ids 0, 1, 2, 3, 7 are listed as 1, 2, 3, 7, 0.
  // std::next needs an entry to step over, so kFewestTitlesListed must stay at least 1.
  for (auto it = std::next(titles.begin()); it != titles.end(); ++it)
    titles_->AddStringM(it->second);
  titles_->AddStringM(titles.begin()->second);
  RD_CATCH("FamilyTitleWnd::RefreshTitles")
}

std::string FamilyTitleWnd::GetSelectedTitleText() {
  if (titles_ == nullptr)
    return std::string();
  // The row is checked against the present count, so no selection or a row out of range reads as
  // an empty text.
  const int32_t row = titles_->GetCurSelM().y;
  if (row < 0 || row >= titles_->GetRowCountM())
    return std::string();
  return titles_->GetRowTextM(row);
}

// Asks the store by name because a row number is not an id: with titles 0 to 3 listed, row 0 is
// title 1 and row 3 is title 0.
uint8_t FamilyTitleWnd::GetSelectedTitleID() {
  const std::string text = GetSelectedTitleText();
  return text.empty() ? kNoTitle : CFamilyDataMgr::GetInstance()->GetTitleIdByName(text);
}

// Runs the member page's own selection handler with an empty event, so the page asks for the first
// page of whatever title is selected there, not in this window. Nothing happens when the family
// window is closed.
void FamilyTitleWnd::AskMembersAgain() {
  FamilyWnd* family = GUIFormManager::GetInstance()->GetFamilyWnd();
  if (family == nullptr)
    return;
  if (FamilyMemberWnd* page = family->GetFamilyMemberWnd())
    page->TitlesLB_OnSelect(EventDataD());
}

// With no member or no row selected the window stays open. A selected text the store has no id for
// sends nothing, yet still closes it.
void FamilyTitleWnd::SetBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || member_.playerId == 0)
    return;
  if (GetSelectedTitleText().empty())
    return;
  const uint8_t title = GetSelectedTitleID();
  if (title != kNoTitle) {
    CClientCS::FamilyMemberTitleReq request{};
    request.memberId = member_.playerId;
    request.titleIndex = title;
    CNetMgr::GetInstance()->SendPkg(&request);
    // Only for handing over the leader's title, and after the request that does so.
    if (title == kLeaderTitle)
      CFamilyDataMgr::GetInstance()->SendFamilyCmd(kCmdLeaderChanged);
    // Asked after the title request has been sent, so the list is not requested ahead of the
    // change.
    AskMembersAgain();
  }
  CloseM();
  RD_CATCH("FamilyTitleWnd::SetBtn_OnLButtonUp")
}

void FamilyTitleWnd::CreateBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OpenTitleInput(InputBoxCL::kTitleAdd, "请输入新封号:");
  RD_CATCH("FamilyTitleWnd::CreateBtn_OnLButtonUp")
}

void FamilyTitleWnd::EditBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const std::string text = GetSelectedTitleText();
  const uint8_t title = GetSelectedTitleID();
  // Covers both no selection and a text the store does not know.
  if (text.empty() || title == kNoTitle) {
    Tools::ShowMessage(kMsgNoTitleToEdit, nullptr);
    return;
  }
  // The box may be null. It starts with the present text and carries the title's id, so the new
  // text can be matched to the title it replaces.
  if (InputBoxCL* box = OpenTitleInput(InputBoxCL::kTitleEdit, "待编辑的封号:")) {
    box->SetText(text);
    box->SetParam(title);
  }
  RD_CATCH("FamilyTitleWnd::EditBtn_OnLButtonUp")
}

void FamilyTitleWnd::DelBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const uint8_t title = GetSelectedTitleID();
  // Tested first, so that kNoTitle is never compared as a real id. After that title 7 is deleted,
  // while 2 gets the message, and so does 0, which cannot exceed an unsigned bound.
  if (title == kNoTitle)
    Tools::ShowMessage(kMsgNoTitleToDelete, nullptr);
  else if (title > kLastFixedTitle)
    CFamilyDataMgr::GetInstance()->DeleteTitle(title);
  else
    Tools::ShowMessage(kMsgFixedTitle, nullptr);
  RD_CATCH("FamilyTitleWnd::DelBtn_OnLButtonUp")
}

// Serves both "CloseBtn" and "CancelBtn"; a release outside the button leaves the window open.
void FamilyTitleWnd::CloseBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("FamilyTitleWnd::CloseBtn_OnLButtonUp")
}
