/*
 * Shows one quest to be accepted, followed or handed in, and sends the player's decision to the
 * server. SetQuest fills the dialog's record, and the display area copies it and lays it out top
 * to bottom. Each layout step starts at the cursor the step before it left, and the final y tells
 * the dialog how far its scroll bar must reach. The reward cells hold pointers into the area's own
 * record, so they must be released before that record changes or goes. The chosen optional reward
 * stays in the area until the finish button reads it.
 */
#include "Game/GUI/Quest/TaskOperationDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Window/InputMessage.h"

namespace {

constexpr uint32_t kTaskOpLabelStyle = 0x400000u;
constexpr uint32_t kTaskOpLabelColour = 0xFFFF6F35u;
constexpr uint32_t kTaskOpAmountColour = 0xFF996B4Fu;
constexpr uint32_t kTaskOpNameColour = 0xFFFFB931u;
constexpr int32_t kTaskOpExpColumn = 136;

// Null both when the layout lacks the child and when the child is of another class, so callers
// test the result before use.
template <class T>
T* TaskOpChild(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

void HideTaskOpChild(RDWndBaseCL* window, const std::string& name) {
  if (RDWndBaseCL* child = window->TryFindChildM(name))
    child->SetVisibleM(false);
}

// The 16 bytes hold any int32_t: "Item", at most 11 characters such as -2147483648, and the
// closing zero.
std::string TaskOpCellName(int32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%d", "Item", number);
  return name;
}

void SetUpTaskOpEdit(RDWnd2DBaseCL* edit, uint32_t colour) {
  edit->SetEnableM(false);
  edit->SetStyleM(kTaskOpLabelStyle);
  edit->SetTextColorM(colour);
}

} // namespace

// ---- the display area ----

TaskOpDisplayDlg::TaskOpDisplayDlg(const std::string& name, RDWndBaseCL* parent, const QuestDisplayData& record)
    : RDWnd2DBaseCL(name, parent, 0) {
  record_.CopyFrom(record);
  LoadLayout(name);
  // Comes after LoadLayout because it binds the children, and these exist only once the layout is
  // loaded.
  QuestDisplayAreaDlg::BindWheelForwarding(this, WndEventCB(this, &TaskOpDisplayDlg::ForwardWheel));
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // Handles are kept instead of pointers: UpDatedataM looks them up again each time and skips an
  // edit that no longer resolves.
  if (RDWndBaseCL* description = TryFindChildM("Description"))
    descriptionHandle_ = description->GetHandle();
  if (RDWndBaseCL* goals = TryFindChildM("GoalDescrip"))
    goalsHandle_ = goals->GetHandle();
  // Only the optional cells, Item7 to Item12, get a click handler here; the fixed rewards in Item1
  // to Item6 cannot be chosen.
  for (int32_t i = kFixedCells + 1; i <= kLastCell; ++i)
    if (auto* cell = TaskOpChild<RDWnd2DBaseCL>(this, TaskOpCellName(i).c_str()))
      cell->AddLButtonUpCB(WndEventCB(this, &TaskOpDisplayDlg::OptionalCell_OnLButtonUp));
}

// The cells must let go here: record_ is destroyed right after this body, while the window base
// that the cells belong to is torn down later still.
TaskOpDisplayDlg::~TaskOpDisplayDlg() {
  RD_TRY
  ReleaseCells();
  RD_CATCH_IN_DESTRUCTOR("TaskOpDisplayDlg::~TaskOpDisplayDlg")
}

// Takes the item pointers out of all twelve cells and clears their marks. Call it before any
// change to record_, since LayoutRewards and LayoutOptionalRewards hand out addresses of elements
// in its vectors.
void TaskOpDisplayDlg::ReleaseCells() {
  for (int32_t i = 1; i <= kLastCell; ++i)
    if (auto* cell = TaskOpChild<RDItemCtrlCL>(this, TaskOpCellName(i).c_str())) {
      cell->SetItem(nullptr);
      cell->SetMarkImageID(0);
    }
}

void TaskOpDisplayDlg::SetUpRichEdit(const char* name) {
  auto* rich = TaskOpChild<RDWnd2DRichEditCL>(this, name);
  if (rich == nullptr)
    return;
  const BackFrame& back = GetBackFrame();
  rich->SetStyleM(QuestDisplayAreaDlg::kRichStyle);
  rich->SetEnable(false);
  rich->SetTipFrame(back.pieces[0], back.pieces[1], back.pieces[2], back.pieces[3], back.pieces[4], back.pieces[5],
                    back.pieces[6], back.pieces[7], back.pieces[8]);
  rich->SetLineSpacing(5);
  rich->SetTextLeftBorder(10);
  // The name is compared as a string, not by address. Any name other than "Description" gets the
  // goal text's handler.
  rich->AddLButtonUpCB(std::string(name) == "Description"
                           ? WndEventCB(this, &TaskOpDisplayDlg::Description_OnLButtonUp)
                           : WndEventCB(this, &TaskOpDisplayDlg::GoalDescrip_OnLButtonUp));
}

// Callers add the label's height and a gap of 4 to the cursor themselves once the label is placed.
void TaskOpDisplayDlg::SetUpLabel(const char* name, const char* text) {
  auto* label = TaskOpChild<RDWnd2DBaseCL>(this, name);
  if (label == nullptr)
    return;
  SetUpTaskOpEdit(label, kTaskOpLabelColour);
  PlaceAtCursor(label);
  label->SetTextM(text);
}

// The cells are released first because clearing the record destroys the items they point to. The
// argument must not be this area's own record, which is emptied before the copy is taken. In every
// mode that shows content the description is laid out first, because it sets the cursor's y
// outright while the later steps add to it.
void TaskOpDisplayDlg::ShowQuest(const QuestDisplayData& record) {
  RD_TRY
  ReleaseCells();
  record_.Clear();
  record_.CopyFrom(record);
  SetCursor(0, 0);
  // ReleaseCells has already cleared the marks, so the choice and what the cells show agree again.
  choice_ = -1;
  switch (record_.mode) {
  case QuestDisplayData::kBrief:
    LayoutDescription();
    LayoutGoals();
    LayoutRewards();
    LayoutOptionalRewards();
    break;
  case QuestDisplayData::kAwait:
    LayoutDescription();
    LayoutGoals();
    // The area is reused from quest to quest, so whatever an earlier accept or finish layout left
    // visible has to be hidden by hand.
    for (const char* name : {"Rewards", "CoinEdit", "ExpEdit", "Optional"})
      if (RDWndBaseCL* control = TryFindChildM(name)) {
        control->SetEnableM(false);
        control->SetVisibleM(false);
      }
    for (const char* name : {"Coins", "Exp"})
      if (RDWndBaseCL* control = TryFindChildM(name)) {
        control->SetMsgEnableM(0);
        control->SetVisibleM(false);
      }
    for (int32_t i = 1; i <= kLastCell; ++i)
      HideTaskOpChild(this, TaskOpCellName(i));
    break;
  case QuestDisplayData::kFinish:
    LayoutDescription();
    // The goals are hidden and leave the cursor alone, so the rewards start right below the
    // description, with x still 0 from SetCursor.
    if (RDWndBaseCL* goal = TryFindChildM("Goal")) {
      goal->SetEnableM(false);
      goal->SetVisibleM(false);
    }
    if (auto* goals = TaskOpChild<RDWnd2DRichEditCL>(this, "GoalDescrip")) {
      goals->SetEnable(false);
      goals->SetVisibleM(false);
    }
    LayoutRewards();
    LayoutOptionalRewards();
    break;
  // The cursor stays at 0, so SetQuest reads a content height of 0 and hides the scroll bar.
  default:
    // Modes 1 to 3 only: another shows nothing.
    for (RDWndBaseCL* child : GetChildListM())
      if (child != nullptr && child->GetNameM() != "GUI_2")
        child->SetVisibleM(false);
    break;
  }
  RD_CATCH("TaskOpDisplayDlg::ShowQuest")
}

void TaskOpDisplayDlg::LayoutDescription() {
  SetUpRichEdit("Description");
  auto* edit = TaskOpChild<RDWnd2DRichEditCL>(this, "Description");
  if (edit == nullptr)
    return;
  edit->SetVisibleM(true);
  edit->Clear();
  // An empty text gets the leading break too; a text that brings its own is not given a second
  // one.
  if (record_.text.empty() || record_.text[0] != '\n')
    edit->EndLine(true);
  edit->AppendString(record_.text.c_str());
  // Texts of up to three lines get at least two line heights, then 5 is added. With a line height
  // of 16, a text 18 high gives max(18, 32) + 5 = 37, which becomes both the edit's height and the
  // cursor's y.
  int32_t height = edit->GetTextHeight();
  if (edit->GetLineCount() <= 3)
    height = std::max(height, 2 * edit->GetLineHeight());
  height += 5;
  edit->SetSizeM(edit->GetSizeM().width, height);
  cursorY_ = height;
}

void TaskOpDisplayDlg::LayoutGoals() {
  cursorX_ = 0;
  // Without goals the cursor's y does not move, so the rewards close up to the description.
  if (record_.goalLines.empty()) {
    HideTaskOpChild(this, "Goal");
    HideTaskOpChild(this, "GoalDescrip");
    return;
  }
  if (auto* label = TaskOpChild<RDWnd2DBaseCL>(this, "Goal")) {
    SetUpLabel("Goal", "任务目标：");
    cursorY_ += label->GetSizeM().height + 4;
  }
  SetUpRichEdit("GoalDescrip");
  auto* goals = TaskOpChild<RDWnd2DRichEditCL>(this, "GoalDescrip");
  if (goals == nullptr)
    return;
  // The helper sizes the edit to its text and answers the y below it, which is where the rewards
  // begin.
  cursorY_ = PlaceQuestGoalLines(*goals, record_.goalLines, cursorY_);
}

// Stacks a heading, one row for gold and experience, and one row of fixed items. With the cursor
// at 100, a heading 16 high moves it to 120; icons 24 high move it to 148; a row of cells moves it
// to 188. Parts without content are hidden and take no height.
void TaskOpDisplayDlg::LayoutRewards() {
  const bool any = !record_.rewardItems.empty() || !record_.gold.empty() || !record_.experience.empty();
  if (auto* label = TaskOpChild<RDWnd2DBaseCL>(this, "Rewards")) {
    SetUpTaskOpEdit(label, kTaskOpLabelColour);
    label->SetTextM("固定奖励：");
    label->SetVisibleM(any);
    if (any) {
      label->SetPosM(0, cursorY_);
      cursorY_ += label->GetSizeM().height + 4;
    }
  }
  for (const char* name : {"CoinEdit", "ExpEdit"})
    if (auto* amount = TaskOpChild<RDWnd2DBaseCL>(this, name))
      SetUpTaskOpEdit(amount, kTaskOpAmountColour);
  // Gold and experience share a row, so y moves once, after both. When both are present the height
  // taken from the experience icon is the one used; with neither it stays 0.
  int32_t rowHeight = 0;
  if (!record_.gold.empty()) {
    auto* coins = TaskOpChild<RDWnd2DBaseCL>(this, "Coins");
    PlaceAtCursor(coins);
    if (auto* amount = TaskOpChild<RDWnd2DBaseCL>(this, "CoinEdit")) {
      amount->SetPosM(28, cursorY_ + 5);
      amount->SetTextM(record_.gold);
      amount->SetVisibleM(true);
    }
    // Experience goes to the right of the gold: its icon at x 136 and its amount at 164. Without
    // gold they move to 0 and 28.
    cursorX_ = kTaskOpExpColumn;
    rowHeight = coins != nullptr ? coins->GetSizeM().height + 4 : 4;
  } else {
    HideTaskOpChild(this, "CoinEdit");
    HideTaskOpChild(this, "Coins");
    cursorX_ = 0;
  }
  if (!record_.experience.empty()) {
    auto* exp = TaskOpChild<RDWnd2DBaseCL>(this, "Exp");
    PlaceAtCursor(exp);
    cursorX_ += 28;
    if (auto* amount = TaskOpChild<RDWnd2DBaseCL>(this, "ExpEdit")) {
      amount->SetPosM(cursorX_, cursorY_ + 5);
      amount->SetTextM(record_.experience);
      amount->SetVisibleM(true);
    }
    cursorX_ = 0;
    rowHeight = exp != nullptr ? exp->GetSizeM().height + 4 : 4;
  } else {
    HideTaskOpChild(this, "ExpEdit");
    HideTaskOpChild(this, "Exp");
  }
  cursorY_ += rowHeight;
  // Cells start at x 4 and are 40 apart, so the six stand at 4, 44, 84, 124, 164 and 204, within
  // the area's width of 267. Reward items after the sixth are not shown.
  cursorX_ = 4;
  int32_t placed = 0;
  // Taken by reference because the cell receives the address of the element in record_; a loop
  // copy would be gone after its pass.
  for (ItemGUIDataCL& item : record_.rewardItems) {
    if (placed >= kFixedCells)
      break;
    ++placed;
    if (auto* cell = TaskOpChild<RDItemCtrlCL>(this, TaskOpCellName(placed).c_str())) {
      cell->SetBackImageID(int32_t(QuestDisplayAreaDlg::kCellBackImage));
      cell->SetHoverImageID(int32_t(QuestDisplayAreaDlg::kCellHoverImage));
      PlaceAtCursor(cell);
      cell->SetItem(&item);
      cell->Invalidate();
    }
    // Moves on even when the layout lacks the cell, so the later items keep their columns.
    cursorX_ += 40;
  }
  // Hides the cells this quest does not use: with two rewards, Item3 to Item6.
  for (int32_t i = placed + 1; i <= kFixedCells; ++i)
    HideTaskOpChild(this, TaskOpCellName(i));
  if (placed > 0)
    cursorY_ += 40;
}

// Fills one row of up to six cells from Item7 on, in the order of optionalItems. That order
// matters: a cell's number minus 7 is the position sent to the server as the choice.
void TaskOpDisplayDlg::LayoutOptionalRewards() {
  cursorX_ = 0;
  const bool any = !record_.optionalItems.empty();
  if (any)
    SetUpLabel("Optional", "可选奖励：");
  else
    HideTaskOpChild(this, "Optional");
  if (auto* label = TaskOpChild<RDWnd2DBaseCL>(this, "Optional"); label != nullptr && any)
    cursorY_ += label->GetSizeM().height + 4;
  cursorX_ = 4;
  int32_t number = kFixedCells;
  // The last cell placed closes the content, so its height is added to the cursor at the end; if
  // none was placed, nothing is added.
  RDWnd2DBaseCL* lastCell = nullptr;
  for (ItemGUIDataCL& item : record_.optionalItems) {
    if (number >= kLastCell)
      break;
    ++number;
    if (auto* cell = TaskOpChild<RDItemCtrlCL>(this, TaskOpCellName(number).c_str())) {
      cell->SetBackImageID(int32_t(QuestDisplayAreaDlg::kCellBackImage));
      cell->SetHoverImageID(int32_t(QuestDisplayAreaDlg::kCellHoverImage));
      PlaceAtCursor(cell);
      cell->SetItem(&item);
      cell->Invalidate();
      lastCell = cell;
    }
    cursorX_ += 40;
  }
  for (int32_t i = number + 1; i <= kLastCell; ++i)
    HideTaskOpChild(this, TaskOpCellName(i));
  if (lastCell != nullptr)
    cursorY_ += lastCell->GetSizeM().height;
}

// Sets the mark of every optional cell anew, so at most one carries it. Choice 2 marks Item9, as 9
// - 6 - 1 = 2; choice -1 matches no cell and clears them all.
void TaskOpDisplayDlg::MarkChoice() {
  for (int32_t i = kFixedCells + 1; i <= kLastCell; ++i)
    if (auto* cell = TaskOpChild<RDItemCtrlCL>(this, TaskOpCellName(i).c_str()))
      cell->SetMarkImageID(choice_ == i - kFixedCells - 1 ? int32_t(RDItemCtrlCL::kMarkImage) : 0);
}

void TaskOpDisplayDlg::OptionalCell_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  const std::string& name = event.sender->GetNameM();
  // At least one character must follow "Item" for a number to be read.
  if (name.size() < 5 || name.compare(0, 4, "Item") != 0)
    return;
  // "Item9" gives 9 - 6 - 1 = 2. Text that is no number reads as 0 and gives -7, which the next
  // test rejects.
  const int32_t position = std::atoi(name.c_str() + 4) - kFixedCells - 1;
  // A cell beyond the quest's optional items is ignored too, so a stored choice points at an
  // existing reward.
  if (position < 0 || position >= int32_t(record_.optionalItems.size()) || position >= kLastCell - kFixedCells)
    return;
  choice_ = choice_ == position ? int16_t(-1) : int16_t(position);
  MarkChoice();
  RD_CATCH("TaskOpDisplayDlg::OptionalCell_OnLButtonUp")
}

void TaskOpDisplayDlg::UpDatedataM() {
  RD_TRY
  if (++frames_ > kRedrawPeriod) {
    frames_ = 0;
    for (uint32_t handle : {descriptionHandle_, goalsHandle_})
      if (RDWndBaseCL* edit = FromHandle(handle))
        edit->Invalidate();
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("TaskOpDisplayDlg::UpDatedataM")
}

void TaskOpDisplayDlg::Description_OnLButtonUp(EventDataD) {
  RD_TRY
  if (auto* edit = TaskOpChild<RDWnd2DRichEditCL>(this, "Description"))
    Seams::RoleWindows().HyperLinkHelper_OnLinkClick(edit, this);
  RD_CATCH("TaskOpDisplayDlg::Description_OnLButtonUp")
}

void TaskOpDisplayDlg::GoalDescrip_OnLButtonUp(EventDataD) {
  RD_TRY
  if (auto* edit = TaskOpChild<RDWnd2DRichEditCL>(this, "GoalDescrip"))
    Seams::RoleWindows().HyperLinkHelper_OnLinkClick(edit, this);
  RD_CATCH("TaskOpDisplayDlg::GoalDescrip_OnLButtonUp")
}

// The area has no bar of its own: the event goes up to the dialog, whose MouseWheelM moves the bar
// and then this area's view.
void TaskOpDisplayDlg::ForwardWheel(EventDataD event) {
  RD_TRY
  QuestDisplayAreaDlg::PassWheelToParent(this, event);
  RD_CATCH("TaskOpDisplayDlg::ForwardWheel")
}

// ---- the dialog ----

TaskOperationDlg::TaskOperationDlg(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kTopStyle);
  // The layout's place is the starting value, which GetWndPos may replace through its references.
  // When it answers 0, the dialog goes to 35% of the logical width and 20% of its height: on 1024
  // x 768 that is 358, 153, with fractions cut off.
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, 35, 20, 1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.35);
    y = int32_t(screen.height * 0.2);
  }
  SetPosM(x, y);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // record_ is still empty here; the content arrives with the first SetQuest. The area is a child
  // of this window, and this class does not delete it.
  area_ = new TaskOpDisplayDlg("TaskOpDisplayArea", this, record_);
  area_->SetPosM(kAreaX, kAreaY);
  area_->SetSizeM(kAreaWidth, kAreaHeight);
  area_->SetViewOffset(0, 0);
  area_->SetViewSize(kAreaWidth, kAreaHeight);
  area_->SetStyleM(64);
  for (const char* closer : {"Close", "Cancel"})
    if (auto* button = TaskOpChild<RDWnd2DBaseCL>(this, closer))
      button->AddLButtonUpCB(WndEventCB(this, &TaskOperationDlg::Close_OnLButtonUp));
  if (auto* confirm = TaskOpChild<RDWnd2DBaseCL>(this, "Confirm"))
    confirm->AddLButtonUpCB(WndEventCB(this, &TaskOperationDlg::Confirm_OnLButtonUp));
  if (auto* finish = TaskOpChild<RDWnd2DBaseCL>(this, "Finish"))
    finish->AddLButtonUpCB(WndEventCB(this, &TaskOperationDlg::Finish_OnLButtonUp));
  UpDatedataM();
}

TaskOperationDlg::~TaskOperationDlg() {
  RD_TRY
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseTaskOperationDlg(this);
  RD_CATCH_IN_DESTRUCTOR("TaskOperationDlg::~TaskOperationDlg")
}

// Fills the record and shows it; it can be called again on an open dialog. The mode is set after
// Clear and before BuildDisplayData, which receives the record with the mode in place. The dialog
// keeps its record because Confirm and Finish later read the ids and NPC links from it, while the
// area works on a copy.
void TaskOperationDlg::SetQuest(const QuestDefinition& quest, int32_t mode) {
  RD_TRY
  record_.Clear();
  record_.mode = mode;
  area_->BuildDisplayData(quest, record_);
  if (auto* title = TaskOpChild<RDWnd2DBaseCL>(this, "QuestName")) {
    SetUpTaskOpEdit(title, kTaskOpNameColour);
    title->SetTextM(record_.name);
    title->SetVisibleM(true);
  }
  // Each button is set both ways, not just shown, because the dialog may still carry the buttons
  // of an earlier mode.
  if (RDWndBaseCL* confirm = TryFindChildM("Confirm"))
    confirm->SetVisibleM(mode == QuestDisplayData::kBrief);
  if (RDWndBaseCL* finish = TryFindChildM("Finish"))
    finish->SetVisibleM(mode == QuestDisplayData::kFinish);
  if (RDWndBaseCL* disabled = TryFindChildM("FinishDisable")) {
    disabled->SetVisibleM(mode == QuestDisplayData::kAwait);
    if (mode == QuestDisplayData::kAwait)
      disabled->SetEnableM(false);
  }
  area_->ShowQuest(record_);
  // Each quest starts at the top of its text.
  area_->SetViewOffset(0, 0);
  if (auto* bar = TaskOpChild<RDWnd2DScrollBarVCL>(this, "ScrollBar")) {
    // The bar covers only what does not fit: content 500 high gives a range of 0 to 160, and at
    // 160 the last 340 are in view. Content of 340 or less needs no bar.
    const int32_t height = area_->GetCursorY();
    bar->SetPos(0);
    if (height <= kAreaHeight) {
      bar->SetVisibleM(false);
    } else {
      bar->SetVisibleM(true);
      bar->SetRange(0, height - kAreaHeight);
      bar->SetStep(kScrollStep);
      bar->SetPos(0);
      bar->SetEventHandler2100(WndEventCB(this, &TaskOperationDlg::ScrollBar_OnScroll));
    }
  }
  RD_CATCH("TaskOperationDlg::SetQuest")
}

// WheelScrollBar answers the bar only when its position changed. The scroll handler is then called
// directly with an event built here, whose p1 is the new position, the field it reads.
bool TaskOperationDlg::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  if (RDWnd2DScrollBarVCL* bar = QuestDlg::WheelScrollBar(this, Wnd::WheelDelta(wparam)))
    ScrollBar_OnScroll(EventDataD(bar, bar->GetPos(), 0, 0));
  return false;
  RD_CATCH("TaskOperationDlg::MouseWheelM")
}

void TaskOperationDlg::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseTaskOperationDlg();
  RD_CATCH("TaskOperationDlg::Close_OnLButtonUp")
}

// Sends the quest's id, cut to 16 bits, and closes without waiting for an answer. The id is read
// from record_ before the close, which may end this object.
void TaskOperationDlg::Confirm_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CClientGS::QuestAcceptReq request{};
  request.questId = uint16_t(record_.questId);
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager::GetInstance()->CloseTaskOperationDlg();
  RD_CATCH("TaskOperationDlg::Confirm_OnLButtonUp")
}

void TaskOperationDlg::Finish_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The session step below runs handlers that may close this dialog: what
  // follows it uses copies only.
  const uint32_t next = record_.nextQuestId;
  const std::string nextLink = record_.nextAcceptNpcLink;
  // Compares the NPC that gives the next quest with the one that takes this one, which decides
  // between opening the dialog again and walking.
  const bool sameNpc = record_.nextAcceptNpcLink == record_.finishNpcLink;
  CClientGS::GsReq170 request{};
  request.f1 = uint16_t(record_.questId);
  // Read before the session step, after which area_ may be gone. Item9 sends 2; no choice sends
  // 0xFFFF, which no cell position can equal.
  const int16_t choice = area_->GetOptionalChoice();
  request.f2 = choice < 0 ? TaskOpDisplayDlg::kNoChoice : uint16_t(choice);
  CNetMgr::GetInstance()->SendPkg(&request);
  CNetMgr::GetInstance()->Run();
  if (next != 0) {
    AutoMoveData target;
    target.questId = next;
    target.link = nextLink;
    target.kind = sameNpc ? AutoMoveData::kOpenDialog : AutoMoveData::kWalkToNpc;
    // Stored before the request goes out, so the target is in place when the answer arrives.
    QuestData::GetInstance()->SetNextAutoMoveData(target);
    CClientGS::QuestAcceptableReq ask{};
    CNetMgr::GetInstance()->SendPkg(&ask);
  } else {
    QuestData::GetInstance()->ClearNextAutoMoveData();
  }
  // Goes through the manager rather than a member, since this object may already have been closed
  // during the session step.
  GUIFormManager::GetInstance()->CloseTaskOperationDlg();
  RD_CATCH("TaskOperationDlg::Finish_OnLButtonUp")
}

void TaskOperationDlg::ScrollBar_OnScroll(EventDataD event) {
  // The content moves up as the bar moves down, hence the sign: position 160 gives an offset of
  // -160.
  RD_TRY
  area_->SetViewOffset(0, -event.p1);
  area_->Invalidate();
  RD_CATCH("TaskOperationDlg::ScrollBar_OnScroll")
}
