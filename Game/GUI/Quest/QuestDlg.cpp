/*
 * Runs the quest book window: a tree of quests in three categories, two pages (accepted and
 * acceptable), and a scrolling area with the chosen quest's details. A tree click or SelectQuest
 * turns a quest id into a definition, and ShowInArea has the area fill its record and lay it out
 * downwards from a cursor. The final cursor height decides whether the scroll bar appears. Wheel
 * events over the area go to the book, which moves the bar and shifts the area's view. page_
 * decides where ids are looked up; chosenQuest_ holds the accepted quest that a drop request
 * names.
 */
#include "Game/GUI/Quest/QuestDlg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"

namespace {

// One top-level row of the quest tree. AddQuestNode matches type against a quest's type and then
// finds the row by name; caption is the text shown and expanded the row's state after each
// rebuild.
struct QuestCategory {
  int32_t type;
  const char* name;
  const char* caption;
  bool expanded;
};
// Table order is row order in the tree. The names begin with a letter, so NodeQuestId reads them
// as 0 and a click on a category is never taken for a quest.
constexpr QuestCategory kQuestCategories[] = {
    {1, "MainQuest", "主线任务", true}, {2, "SubQuest", "支线任务", false}, {3, "OtherQuest", "其它任务", false}};

// Gives null both when the child is absent and when it has another type, so a layout that lacks a
// control costs only that control; callers test the result before use.
template <class T>
T* QuestChild(RDWndBaseCL* window, const char* name) {
  return dynamic_cast<T*>(window->TryFindChildM(name));
}

void HideQuestChild(RDWndBaseCL* window, const std::string& name) {
  if (RDWndBaseCL* child = window->TryFindChildM(name))
    child->SetVisibleM(false);
}

// Builds the layout's cell names, such as "Item7" for 7. Sixteen bytes hold even the longest
// int32_t: four letters, eleven characters and the terminator.
std::string CellName(int32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%d", "Item", number);
  return name;
}

// The decimal number at the start of a node's name; 0 for a category.
uint32_t NodeQuestId(const std::string& name) {
  uint32_t id = 0;
  for (char c : name) {
    // The size test comes before the multiplication, so the result cannot overflow: 1048575 may
    // still take a digit and become 10485759, after which the loop stops. "123456789" therefore
    // ends as 1234567, which KnownQuest refuses as out of range.
    if (c < '0' || c > '9' || id > 0xFFFFFu)
      break;
    id = id * 10 + uint32_t(c - '0');
  }
  return id;
}

// The pointer leads to an element of the quest list itself, so callers use it at once and keep
// only the id in chosenQuest_.
const QuestDefinition* AcceptedQuest(uint32_t id) {
  for (const QuestDefinition& quest : QuestData::GetInstance()->GetAcceptedQuests())
    if (quest.id == id)
      return &quest;
  return nullptr;
}

// The definition the table holds for the id, without inserting one.
const QuestDefinition* KnownQuest(uint32_t id) {
  QuestDefinitionTable* table = QuestDefinitionTable::Instance();
  // The table's key is 16 bits wide. Without the upper bound, 65537 would narrow to 1 and find
  // another quest.
  if (table == nullptr || id == 0 || id > 0xFFFF)
    return nullptr;
  const auto& quests = table->Quests();
  const auto it = quests.find(uint16_t(id));
  return it != quests.end() ? &it->second : nullptr;
}

// A null control, or one that is not a 2D window, counts as height 0, so a layout row with a
// missing control adds only its margin.
int32_t ControlHeight(RDWndBaseCL* control) {
  auto* window = dynamic_cast<RDWnd2DBaseCL*>(control);
  return window != nullptr ? window->GetSizeM().height : 0;
}

} // namespace

// ---- the display area ----

QuestDisplayAreaDlg::QuestDisplayAreaDlg(const std::string& name, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout(name);
  CalSize();
  // Comes after LoadLayout because it walks the child list, which must already hold the layout's
  // controls.
  BindWheelForwarding(this, WndEventCB(this, &QuestDisplayAreaDlg::ForwardWheel));
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  const BackFrame& back = GetBackFrame();
  for (const char* richName : {"Edit", "GoalEdit"})
    if (auto* rich = QuestChild<RDWnd2DRichEditCL>(this, richName)) {
      rich->SetStyleM(kRichStyle);
      rich->SetEnable(false);
      rich->SetTipFrame(back.pieces[0], back.pieces[1], back.pieces[2], back.pieces[3], back.pieces[4], back.pieces[5],
                        back.pieces[6], back.pieces[7], back.pieces[8]);
      rich->SetLineSpacing(5);
      rich->SetTextLeftBorder(10);
      // Controls start hidden; the layout steps show those that the current quest needs.
      rich->SetVisibleM(false);
    }
  for (const auto& [labelName, text] : {std::pair{"Accept", "任务领取："}, std::pair{"Finish", "任务完成："}})
    if (auto* label = QuestChild<RDWnd2DRichEditCL>(this, labelName)) {
      label->SetStyleM(kRichStyle);
      label->SetEnable(false);
      label->SetDefaultTextColor(kLabelColour);
      label->AppendString(text);
      label->SetVisibleM(false);
    }
  for (const char* linkName : {"FromNPC", "ToNPC"})
    if (auto* link = QuestChild<RDWnd2DRichEditCL>(this, linkName)) {
      link->SetStyleM(kRichStyle);
      link->SetEnable(false);
      link->SetDefaultTextColor(kLinkColour);
      link->SetVisibleM(false);
    }
  if (auto* from = QuestChild<RDWnd2DBaseCL>(this, "FromNPC"))
    from->AddLButtonUpCB(WndEventCB(this, &QuestDisplayAreaDlg::FromNPC_OnLButtonUp));
  if (auto* to = QuestChild<RDWnd2DBaseCL>(this, "ToNPC"))
    to->AddLButtonUpCB(WndEventCB(this, &QuestDisplayAreaDlg::ToNPC_OnLButtonUp));
  if (auto* goals = QuestChild<RDWnd2DBaseCL>(this, "GoalEdit"))
    goals->AddLButtonUpCB(WndEventCB(this, &QuestDisplayAreaDlg::GoalEdit_OnLButtonUp));
  for (const auto& [labelName, text] :
       {std::pair{"Goal", "任务目标："}, std::pair{"Awards", "固定奖励："}, std::pair{"Optional", "可选奖励："}})
    if (auto* label = QuestChild<RDWnd2DEditCL>(this, labelName)) {
      label->SetEnableM(false);
      label->SetTextColorM(kLabelColour);
      label->SetTextM(text);
      label->SetVisibleM(false);
    }
  for (const char* icon : {"Coins", "Exp"})
    if (RDWndBaseCL* image = TryFindChildM(icon)) {
      image->SetMsgEnableM(0);
      image->SetVisibleM(false);
    }
  for (const char* amountName : {"CoinEdit", "ExpEdit"})
    if (auto* amount = QuestChild<RDWnd2DEditCL>(this, amountName)) {
      amount->SetEnableM(false);
      amount->SetStyleM(kAmountStyle);
      amount->SetTextColorM(kAmountColour);
      amount->SetVisibleM(false);
    }
  for (int32_t i = 1; i <= kLastCell; ++i)
    if (auto* cell = QuestChild<RDWnd2DItemCtrl>(this, CellName(i).c_str())) {
      cell->SetBackImageID(int32_t(kCellBackImage));
      cell->SetHoverImageID(int32_t(kCellHoverImage));
      cell->SetVisibleM(false);
    }
}

// The cells were handed addresses of items inside record_, so they are emptied here, in the
// destructor's body, while those items still exist.
QuestDisplayAreaDlg::~QuestDisplayAreaDlg() {
  RD_TRY
  ReleaseCells();
  RD_CATCH_IN_DESTRUCTOR("QuestDisplayAreaDlg::~QuestDisplayAreaDlg")
}

// Registers one wheel handler on an area and on each of its direct children, so that the wheel
// works wherever the pointer rests. Children added later are not covered.
void QuestDisplayAreaDlg::BindWheelForwarding(RDWnd2DBaseCL* area, EventCallback callback) {
  // The layout's controls join the child list now, not at the next update.
  area->MoveTempChildLstToChildLst();
  for (RDWndBaseCL* child : area->GetChildListM())
    if (child != nullptr)
      child->RegistEventM(GuiEvent::kMouseWheel, callback);
  // The area itself comes last because the callback is moved from here, while the loop above still
  // needed to copy it.
  area->RegistEventM(GuiEvent::kMouseWheel, std::move(callback));
}

// Hands the packed wheel value to the parent's MouseWheelM. The step through uint32_t keeps a
// negative p1 from being sign-extended in a 64-bit uintptr_t: 0xFF880000 arrives as just that.
void QuestDisplayAreaDlg::PassWheelToParent(RDWnd2DBaseCL* area, const EventDataD& event) {
  if (auto* parent = dynamic_cast<RDWnd2DBaseCL*>(area->GetParentM()))
    parent->MouseWheelM(uintptr_t(uint32_t(event.p1)), nullptr);
}

void QuestDisplayAreaDlg::ForwardWheel(EventDataD event) {
  RD_TRY
  PassWheelToParent(this, event);
  RD_CATCH("QuestDisplayAreaDlg::ForwardWheel")
}

// Detaches each cell from its reward item. It must run before record_'s item lists are cleared or
// destroyed, as SetItem was given pointers into them.
void QuestDisplayAreaDlg::ReleaseCells() {
  for (int32_t i = 1; i <= kLastCell; ++i)
    if (auto* cell = QuestChild<RDItemCtrlCL>(this, CellName(i).c_str()))
      cell->SetItem(nullptr);
}

// Rebuilds the whole area for one quest. Cells are released before the record is cleared, and the
// record is cleared before it is refilled. The layout steps then run in screen order, since each
// starts at the height the one before left in cursorY_; afterwards GetCursorY gives the content's
// full height.
void QuestDisplayAreaDlg::ShowQuest(const QuestDefinition& quest) {
  RD_TRY
  ReleaseCells();
  record_.Clear();
  record_.mode = QuestDisplayData::kDescription;
  BuildDisplayData(quest, record_);
  SetCursor(0, 0);
  LayoutDescription();
  LayoutNpcRow();
  LayoutGoals();
  LayoutRewards();
  LayoutOptionalRewards();
  RD_CATCH("QuestDisplayAreaDlg::ShowQuest")
}

// Changes visibility only. The record and the cells keep their contents until the next ShowQuest
// or the destructor releases them.
void QuestDisplayAreaDlg::HideAll() {
  RD_TRY
  for (const char* name : {"Edit", "GoalEdit", "Goal", "Accept", "Finish", "FromNPC", "ToNPC", "Awards", "Coins", "Exp",
                           "CoinEdit", "ExpEdit", "Optional"})
    HideQuestChild(this, name);
  for (int32_t i = 1; i <= 12; ++i)
    HideQuestChild(this, CellName(i));
  RD_CATCH("QuestDisplayAreaDlg::HideAll")
}

// Puts markup straight into the description control, without touching record_ or the cursor;
// QuestDlg uses it for the test file's text.
void QuestDisplayAreaDlg::ShowText(const std::string& markup) {
  RD_TRY
  if (auto* edit = QuestChild<RDWnd2DRichEditCL>(this, "Edit")) {
    edit->Clear();
    edit->AppendString(markup.c_str());
    edit->SetVisibleM(true);
  }
  RD_CATCH("QuestDisplayAreaDlg::ShowText")
}

// Common end of the three link handlers: the clicked rich edit goes to the hyperlink helper
// together with this area.
void QuestDisplayAreaDlg::RunLink(const char* child) {
  if (auto* edit = QuestChild<RDWnd2DRichEditCL>(this, child))
    Seams::RoleWindows().HyperLinkHelper_OnLinkClick(edit, this);
}

void QuestDisplayAreaDlg::FromNPC_OnLButtonUp(EventDataD) {
  RD_TRY
  RunLink("FromNPC");
  RD_CATCH("QuestDisplayAreaDlg::FromNPC_OnLButtonUp")
}

void QuestDisplayAreaDlg::ToNPC_OnLButtonUp(EventDataD) {
  RD_TRY
  RunLink("ToNPC");
  RD_CATCH("QuestDisplayAreaDlg::ToNPC_OnLButtonUp")
}

void QuestDisplayAreaDlg::GoalEdit_OnLButtonUp(EventDataD) {
  RD_TRY
  RunLink("GoalEdit");
  RD_CATCH("QuestDisplayAreaDlg::GoalEdit_OnLButtonUp")
}

// Must be the first layout step, because it sets cursorY_ outright instead of adding to it.
void QuestDisplayAreaDlg::LayoutDescription() {
  auto* edit = QuestChild<RDWnd2DRichEditCL>(this, "Edit");
  if (edit == nullptr)
    return;
  edit->Clear();
  // The text should start below a line end. If it brings its own leading line feed, none is added,
  // which avoids a double gap.
  if (record_.text.empty() || record_.text[0] != '\n')
    edit->EndLine(true);
  edit->AppendString(record_.text.c_str());
  edit->SetVisibleM(true);
  int32_t height = edit->GetTextHeight();
  // Short texts get room for at least two lines. With a line height and text height of 16, the
  // height becomes 32, the control 37 tall and the next row starts at 45.
  if (edit->GetLineCount() <= 2)
    height = std::max(height, 2 * edit->GetLineHeight());
  height += 5;
  edit->SetSizeM(edit->GetSizeM().width, height);
  cursorY_ = height + 8;
}

// Places two label and link pairs on one row, each link 83 to the right of its label. The labels
// pass a null link because their text was set once in the constructor; the links are refilled for
// each quest.
void QuestDisplayAreaDlg::LayoutNpcRow() {
  RDWndBaseCL* last = nullptr;
  const auto place = [&](const char* name, int32_t x, const std::string* link) {
    auto* control = QuestChild<RDWnd2DBaseCL>(this, name);
    if (control == nullptr)
      return;
    if (link != nullptr)
      if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(control)) {
        rich->Clear();
        rich->AppendString(link->c_str());
      }
    control->SetPosM(x, cursorY_);
    control->SetVisibleM(true);
    last = control;
  };
  place("Accept", 0, nullptr);
  place("FromNPC", 83, &record_.acceptNpcLink);
  place("Finish", 232, nullptr);
  place("ToNPC", 315, &record_.finishNpcLink);
  // The row's height is that of the last control that was actually placed. If none exists, the
  // cursor stays and the row takes no space.
  if (last != nullptr)
    cursorY_ += ControlHeight(last) + 4;
}

// Resets the horizontal cursor before anything else, also when there are no goals, because
// LayoutRewards places its first icon at cursorX_.
void QuestDisplayAreaDlg::LayoutGoals() {
  cursorX_ = 0;
  auto* label = QuestChild<RDWnd2DBaseCL>(this, "Goal");
  auto* goals = QuestChild<RDWnd2DRichEditCL>(this, "GoalEdit");
  if (record_.goalLines.empty()) {
    HideQuestChild(this, "Goal");
    HideQuestChild(this, "GoalEdit");
    return;
  }
  if (label != nullptr) {
    label->SetPosM(0, cursorY_);
    label->SetVisibleM(true);
    cursorY_ += label->GetSizeM().height;
  }
  if (goals == nullptr)
    return;
  cursorY_ = PlaceQuestGoalLines(*goals, record_.goalLines, cursorY_);
}

// Fills the goal control at height y, sizes it to its text and returns where the next row starts.
// For y 100 and a text height of 60 the control is 65 tall and the result is 169, four below its
// lower edge.
int32_t PlaceQuestGoalLines(RDWnd2DRichEditCL& goals, const std::vector<std::string>& lines, int32_t y) {
  goals.Clear();
  // The same leading line end as in the description, left out when the first goal line already
  // begins with one. The empty tests guard the access to its first character.
  if (lines.empty() || lines.front().empty() || lines.front()[0] != '\n')
    goals.EndLine(true);
  for (const std::string& line : lines)
    goals.AppendString(line.c_str());
  goals.SetPosM(0, y);
  goals.SetVisibleM(true);
  const int32_t height = goals.GetTextHeight();
  goals.SetSizeM(goals.GetSizeM().width, height + 5);
  return y + height + 9;
}

// Lays out the fixed rewards: a heading if there is any reward, then gold and experience on one
// row, then the item cells. The amounts are decimal texts, and an empty one means that its icon
// and text are hidden.
void QuestDisplayAreaDlg::LayoutRewards() {
  const bool any = !record_.rewardItems.empty() || !record_.gold.empty() || !record_.experience.empty();
  if (auto* label = QuestChild<RDWnd2DBaseCL>(this, "Awards")) {
    label->SetVisibleM(any);
    if (any) {
      label->SetPosM(0, cursorY_);
      cursorY_ += label->GetSizeM().height + 4;
    }
  }
  int32_t rowHeight = 0;
  if (!record_.gold.empty()) {
    auto* coins = QuestChild<RDWnd2DBaseCL>(this, "Coins");
    PlaceAtCursor(coins);
    if (auto* amount = QuestChild<RDWnd2DBaseCL>(this, "CoinEdit")) {
      amount->SetPosM(28, cursorY_ + 5);
      amount->SetTextM(record_.gold);
      amount->SetVisibleM(true);
    }
    // Moves experience to the right of the gold. Its icon then stands at 146 and its amount at
    // 174; without gold they stand at 0 and 28.
    cursorX_ = 146;
    rowHeight = ControlHeight(coins) + 4;
  } else {
    HideQuestChild(this, "CoinEdit");
    HideQuestChild(this, "Coins");
    cursorX_ = 0;
  }
  if (!record_.experience.empty()) {
    auto* exp = QuestChild<RDWnd2DBaseCL>(this, "Exp");
    PlaceAtCursor(exp);
    cursorX_ += 28;
    if (auto* amount = QuestChild<RDWnd2DBaseCL>(this, "ExpEdit")) {
      amount->SetPosM(cursorX_, cursorY_ + 5);
      amount->SetTextM(record_.experience);
      amount->SetVisibleM(true);
    }
    cursorX_ = 0;
    rowHeight = ControlHeight(exp) + 4;
  } else {
    HideQuestChild(this, "ExpEdit");
    HideQuestChild(this, "Exp");
  }
  // Gold and experience share a row, so the height is added once. When both are present, the Exp
  // icon's height is the one used; with neither, it is 0.
  cursorY_ += rowHeight;
  cursorX_ = 4;
  int32_t placed = 0;
  // Iterates by reference because the address given to SetItem must be that of the record's own
  // item, not of a loop copy. Cells stand 40 apart from 4, so the third is at 84; items beyond
  // kFixedCells are not shown.
  for (ItemGUIDataCL& item : record_.rewardItems) {
    if (placed >= kFixedCells)
      break;
    ++placed;
    if (auto* cell = QuestChild<RDItemCtrlCL>(this, CellName(placed).c_str())) {
      PlaceAtCursor(cell);
      cell->SetItem(&item);
      cell->Invalidate();
    }
    cursorX_ += 40;
  }
  // Hides the cells this quest does not fill, which an earlier quest with more rewards may have
  // left visible.
  for (int32_t i = placed + 1; i <= kFixedCells; ++i)
    HideQuestChild(this, CellName(i));
  if (placed > 0)
    cursorY_ += 40;
}

// The last layout step. Optional items use the cells after the fixed ones, from kFixedCells + 1 to
// kLastCell, so the two groups never share a cell; items beyond that are not shown.
void QuestDisplayAreaDlg::LayoutOptionalRewards() {
  cursorX_ = 0;
  if (auto* label = QuestChild<RDWnd2DBaseCL>(this, "Optional")) {
    const bool any = !record_.optionalItems.empty();
    label->SetVisibleM(any);
    if (any) {
      label->SetPosM(0, cursorY_);
      cursorY_ += label->GetSizeM().height + 4;
    }
  }
  cursorX_ = 4;
  int32_t number = kFixedCells;
  RDWnd2DBaseCL* lastCell = nullptr;
  for (ItemGUIDataCL& item : record_.optionalItems) {
    if (number >= kLastCell)
      break;
    ++number;
    if (auto* cell = QuestChild<RDItemCtrlCL>(this, CellName(number).c_str())) {
      PlaceAtCursor(cell);
      cell->SetItem(&item);
      cell->Invalidate();
      lastCell = cell;
    }
    cursorX_ += 40;
  }
  for (int32_t i = number + 1; i <= kLastCell; ++i)
    HideQuestChild(this, CellName(i));
  // Adds the cell row to the total, so that cursorY_ ends below the last control and the book can
  // size its scroll range by it.
  if (lastCell != nullptr)
    cursorY_ += lastCell->GetSizeM().height;
}

// ---- the quest book ----

QuestDlg::QuestDlg(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kTopStyle);
  int32_t x = GetPosM().x;
  int32_t y = GetPosM().y;
  const RDSize size = GetSizeM();
  // When GetWndPos returns 0, the window goes 15 percent in from the left and top of the logical
  // screen: at 150, 120 on a screen of 1000 by 800.
  if (WndPosMgr::GetInstance()->GetWndPos(GetNameM(), x, y, size.width, size.height, 15, 15, 1) == 0) {
    const LogicalScreen screen = LogicalScreen::Get();
    x = int32_t(screen.width * 0.15);
    y = int32_t(screen.height * 0.15);
  }
  SetPosM(x, y);
  if (auto* close = QuestChild<RDWnd2DBaseCL>(this, "Close"))
    close->AddLButtonUpCB(WndEventCB(this, &QuestDlg::Close_OnLButtonUp));
  if (RDWnd2DTreeCtrlCL* tree = Tree()) {
    tree->SetOnNodeClick(WndEventCB(this, &QuestDlg::Tree_OnNodeClick));
    tree->SetShowRoot(false);
    if (TreeNode* root = tree->GetRoot()) {
      // This single category is replaced as soon as BuildAcceptedTree resets the tree. It remains
      // only when the test file is shown, as the tree is not built then.
      auto* main = new TreeNode(root);
      main->SetName(kQuestCategories[0].name);
      main->SetText(kQuestCategories[0].caption);
      main->colour = kCategoryColour;
      main->SetExpand(true);
      root->children.push_back(main);
    }
  }
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  if (auto* title = QuestChild<RDWnd2DEditCL>(this, "QuestName")) {
    title->SetEnableM(false);
    title->SetStyleM(kNameStyle);
    title->SetCanEdit(0);
    title->SetTextColorM(kNameColour);
  }
  // Created before ShowTestFile and BuildAcceptedTree, since the first uses area_ without a null
  // test. The handle is kept beside the pointer so that closing can look the window up again.
  area_ = new QuestDisplayAreaDlg("TaskDisplayArea", this);
  areaHandle_ = area_->GetHandle();
  area_->SetPosM(kAreaX, kAreaY);
  area_->SetSizeM(kAreaWidth, kAreaHeight);
  area_->SetViewOffset(0, 0);
  area_->SetViewSize(kAreaWidth, kAreaHeight);
  area_->SetStyleM(64);
  if (RDWnd2DScrollBarVCL* bar = Bar()) {
    bar->SetVisibleM(false);
    bar->SetStep(kScrollStep);
    bar->SetEventHandler2100(WndEventCB(this, &QuestDlg::ScrollBar_OnScroll));
  }
  if (!ShowTestFile())
    BuildAcceptedTree();
  page_ = kAcceptedPage;
  for (int32_t i = 0; i < 2; ++i)
    if (auto* button = QuestChild<RDWnd2DButtonCL>(this, i == 0 ? "QuestBtn0" : "QuestBtn1")) {
      button->SetIsActivePageBtn(i == 0);
      // The page number travels in the button's parameter, so both buttons share one handler and
      // OnPageButton tells them apart by it.
      button->SetParam(uint32_t(i));
      button->AddLButtonUpCB(WndEventCB(this, &QuestDlg::QuestBtn_OnLButtonUp));
    }
  if (auto* drop = QuestChild<RDWnd2DBaseCL>(this, "DropQuest"))
    drop->AddLButtonUpCB(WndEventCB(this, &QuestDlg::DropQuest_OnLButtonUp));
  UpDatedataM();
  SetShowEffect(true);
}

QuestDlg::~QuestDlg() {
  RD_TRY
  FireLuaEvent(LuaEvent::kQuestDlgClosed);
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  // Close_OnLButtonUp may have closed the area already, so it is looked up by handle and a null
  // result is skipped.
  if (RDWndBaseCL* area = FromHandle(areaHandle_))
    area->CloseM();
  area_ = nullptr;
  GUIFormManager::GetInstance()->ReleaseQuestDlg(this);
  RD_CATCH_IN_DESTRUCTOR("QuestDlg::~QuestDlg")
}

// Shows the contents of a file beside the executable in place of the quest list. True means that
// the text was shown, even an empty one; false lets the constructor build the accepted tree.
bool QuestDlg::ShowTestFile() {
  std::ifstream file(Os::ToSystemPath(Os::ExecutableDirectory() + "\\" + kTestFile), std::ios::binary);
  if (!file)
    return false;
  std::string text(kTestFileLimit, '\0');
  file.read(text.data(), std::streamsize(kTestFileLimit));
  const size_t got = size_t(file.gcount());
  // A read that fills the whole buffer may have been cut off, so such a file is refused; only
  // files shorter than the limit are shown.
  if (got >= kTestFileLimit)
    return false;
  text.resize(got);
  area_->ShowText(text);
  return true;
}

RDWnd2DTreeCtrlCL* QuestDlg::Tree() { return QuestChild<RDWnd2DTreeCtrlCL>(this, "Tree"); }
RDWnd2DScrollBarVCL* QuestDlg::Bar() { return QuestChild<RDWnd2DScrollBarVCL>(this, "ScrollBar"); }

// Drops all nodes and creates the three empty categories anew. Both tree builders call it first,
// because AddQuestNode only finds categories and does not create them.
void QuestDlg::ResetTree() {
  RDWnd2DTreeCtrlCL* tree = Tree();
  if (tree == nullptr || tree->GetRoot() == nullptr)
    return;
  TreeNode* root = tree->GetRoot();
  root->DeleteAllChild();
  for (const QuestCategory& category : kQuestCategories) {
    auto* node = new TreeNode(root);
    node->SetName(category.name);
    node->SetText(category.caption);
    node->colour = kCategoryColour;
    node->SetExpand(category.expanded);
    root->children.push_back(node);
  }
}

// Adds a quest under the category of its type. The node's name is the decimal id, from which
// NodeQuestId later recovers it. Id 0 is refused because it stands for a category there, and a
// quest whose type is not in the table gets no row.
void QuestDlg::AddQuestNode(const QuestDefinition& quest) {
  RDWnd2DTreeCtrlCL* tree = Tree();
  if (tree == nullptr || tree->GetRoot() == nullptr || quest.id == 0)
    return;
  const QuestCategory* category = nullptr;
  for (const QuestCategory& each : kQuestCategories)
    if (each.type == quest.type)
      category = &each;
  if (category == nullptr)
    return;
  TreeNode* parent = tree->GetRoot()->FindNode(category->name);
  if (parent == nullptr)
    return;
  const std::string name = std::to_string(quest.id);
  // A quest offered twice in one list gets one row.
  for (const TreeNode* child : parent->children)
    if (child->name == name)
      return;
  auto* node = new TreeNode(parent);
  node->SetName(name);
  node->SetText(quest.name);
  node->SetShowIcon(false);
  parent->children.push_back(node);
}

void QuestDlg::SetQuestName(const std::string& text) {
  if (auto* title = QuestChild<RDWnd2DBaseCL>(this, "QuestName"))
    title->SetTextM(text);
}

void QuestDlg::BuildAcceptedTree() {
  RD_TRY
  ResetTree();
  if (area_ != nullptr)
    area_->HideAll();
  for (const QuestDefinition& quest : QuestData::GetInstance()->GetAcceptedQuests())
    AddQuestNode(quest);
  RD_CATCH("QuestDlg::BuildAcceptedTree")
}

// Lists the quests the role may accept. Only ids are stored for these, so each is looked up in the
// definition table; unknown ids and definitions not marked visible are left out. A negative id
// becomes a huge unsigned one and fails KnownQuest's range test.
void QuestDlg::BuildAcceptableTree() {
  RD_TRY
  ResetTree();
  SetQuestName("");
  if (area_ != nullptr)
    area_->HideAll();
  for (int32_t id : QuestData::GetInstance()->GetAcceptableQuests())
    if (const QuestDefinition* quest = KnownQuest(uint32_t(id)); quest != nullptr && quest->visible)
      AddQuestNode(*quest);
  RD_CATCH("QuestDlg::BuildAcceptableTree")
}

// Rebuilds only while the acceptable page is open; on the accepted page it must not replace the
// tree. Opening the page later builds it anyway.
void QuestDlg::RefreshAcceptablePage() {
  RD_TRY
  if (page_ == kAcceptablePage)
    BuildAcceptableTree();
  RD_CATCH("QuestDlg::RefreshAcceptablePage")
}

void QuestDlg::ShowInArea(const QuestDefinition& quest) {
  if (area_ == nullptr)
    return;
  area_->ShowQuest(quest);
  const int32_t height = area_->GetCursorY();
  if (RDWnd2DScrollBarVCL* bar = Bar()) {
    // Only the part that does not fit can be scrolled: content 50 taller than the area gives the
    // range 0 to 50. Content that fits hides the bar, which also makes WheelScrollBar ignore the
    // wheel.
    if (height > kAreaHeight) {
      bar->SetRange(0, height - kAreaHeight);
      bar->SetVisibleM(true);
    } else {
      bar->SetVisibleM(false);
    }
    bar->MoveTo(0);
  }
  // Set directly as well as through the bar, so that a new quest starts at its top even if the bar
  // is missing or reports no change.
  area_->SetViewOffset(0, 0);
}

// Opens an accepted quest from code instead of a click. It switches to the accepted page first,
// rebuilding the tree only when the other page was open.
void QuestDlg::SelectQuest(uint32_t questId) {
  RD_TRY
  if (auto* first = QuestChild<RDWnd2DButtonCL>(this, "QuestBtn0"))
    first->SetIsActivePageBtn(true);
  if (auto* second = QuestChild<RDWnd2DButtonCL>(this, "QuestBtn1"))
    second->SetIsActivePageBtn(false);
  if (page_ == kAcceptablePage) {
    page_ = kAcceptedPage;
    BuildAcceptedTree();
  }
  // Cleared before the lookup, so an id that is not among the accepted quests leaves nothing
  // chosen for the drop button to send.
  chosenQuest_ = 0;
  const QuestDefinition* quest = AcceptedQuest(questId);
  if (quest == nullptr)
    return;
  chosenQuest_ = questId;
  SetQuestName(quest->name);
  ShowInArea(*quest);
  RD_CATCH("QuestDlg::SelectQuest")
}

// Moves a window's bar by one step and returns it only if its position changed. It gives null for
// a missing or hidden bar, a zero delta or a move without effect, so the caller updates the view
// only when needed.
RDWnd2DScrollBarVCL* QuestDlg::WheelScrollBar(RDWndBaseCL* window, int32_t delta) {
  auto* bar = QuestChild<RDWnd2DScrollBarVCL>(window, "ScrollBar");
  if (bar == nullptr || !bar->IsVisibleM() || delta == 0)
    return nullptr;
  const int32_t before = bar->GetPos();
  // A negative delta scrolls down: from position 20 with step 10 the bar goes to 30, and with a
  // positive delta to 10.
  bar->MoveTo(delta < 0 ? before + bar->GetStep() : before - bar->GetStep());
  return bar->GetPos() != before ? bar : nullptr;
}

bool QuestDlg::OnMouseWheel(int32_t delta) {
  RD_TRY
  // A bar without a thumb reports nothing: the view follows its position
  // here as well.
  if (RDWnd2DScrollBarVCL* bar = WheelScrollBar(this, delta))
    ScrollBar_OnScroll(EventDataD(bar, bar->GetPos(), 0, 0));
  return false;
  RD_CATCH("QuestDlg::OnMouseWheel")
}

// Receives the wheel both for the book itself and from the display area, whose PassWheelToParent
// calls it with the packed value.
bool QuestDlg::MouseWheelM(uintptr_t wparam, RDPoint*) { return OnMouseWheel(Wnd::WheelDelta(wparam)); }

void QuestDlg::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (RDWndBaseCL* area = FromHandle(areaHandle_))
    area->CloseM();
  // Cleared along with closing the area, so that handlers still running before the book is gone
  // find null and skip it.
  area_ = nullptr;
  GUIFormManager::GetInstance()->CloseQuestDlg();
  RD_CATCH("QuestDlg::Close_OnLButtonUp")
}

void QuestDlg::Tree_OnNodeClick(EventDataD) {
  RD_TRY
  if (RDWnd2DTreeCtrlCL* tree = Tree())
    OnNodeChosen(tree->GetSelectText());
  RD_CATCH("QuestDlg::Tree_OnNodeClick")
}

// Shows the quest behind a tree node, or empties the title and area for a category. The accepted
// page searches the role's own quests and records the choice for DropQuest; the acceptable page
// searches the definition table and leaves chosenQuest_ alone.
void QuestDlg::OnNodeChosen(const std::string& nodeName) {
  RD_TRY
  const uint32_t id = NodeQuestId(nodeName);
  if (page_ == kAcceptedPage) {
    if (id != 0) {
      chosenQuest_ = 0;
      if (const QuestDefinition* quest = AcceptedQuest(id)) {
        chosenQuest_ = id;
        SetQuestName(quest->name);
        ShowInArea(*quest);
      }
      return;
    }
    SetQuestName("");
    if (area_ != nullptr)
      area_->HideAll();
    chosenQuest_ = 0;
    return;
  }
  const QuestDefinition* quest = id > 0 ? KnownQuest(id) : nullptr;
  if (quest != nullptr) {
    SetQuestName(quest->name);
    ShowInArea(*quest);
    return;
  }
  SetQuestName("");
  if (area_ != nullptr)
    area_->HideAll();
  RD_CATCH("QuestDlg::OnNodeChosen")
}

void QuestDlg::ScrollBar_OnScroll(EventDataD event) {
  RD_TRY
  if (area_ == nullptr)
    return;
  // The bar's position becomes an upward shift of the view: position 30 gives the offset -30.
  area_->SetViewOffset(0, -event.p1);
  area_->Invalidate();
  RD_CATCH("QuestDlg::ScrollBar_OnScroll")
}

void QuestDlg::QuestBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    OnPageButton(event.sender);
  RD_CATCH("QuestDlg::QuestBtn_OnLButtonUp")
}

// Switches pages. Both buttons are first made inactive and the drop button, title and area
// cleared; the branch for the pressed page then restores what belongs to it, so DropQuest is
// visible only on the accepted page.
void QuestDlg::OnPageButton(RDWndBaseCL* button) {
  RD_TRY
  if (button == nullptr)
    return;
  auto* first = QuestChild<RDWnd2DButtonCL>(this, "QuestBtn0");
  auto* second = QuestChild<RDWnd2DButtonCL>(this, "QuestBtn1");
  if (first != nullptr)
    first->SetIsActivePageBtn(false);
  if (second != nullptr)
    second->SetIsActivePageBtn(false);
  HideQuestChild(this, "DropQuest");
  SetQuestName("");
  if (area_ != nullptr)
    area_->HideAll();
  if (button->GetParam() == kAcceptablePage) {
    if (second != nullptr)
      second->SetIsActivePageBtn(true);
    // Sent on every press, even if the page is already open, to ask for the current list. The tree
    // is meanwhile built from the ids already held, and RefreshAcceptablePage can rebuild it
    // later.
    CClientGS::QuestAcceptableReq request{};
    CNetMgr::GetInstance()->SendPkg(&request);
    if (page_ != kAcceptablePage) {
      page_ = kAcceptablePage;
      BuildAcceptableTree();
    }
  } else if (button->GetParam() == kAcceptedPage) {
    if (first != nullptr)
      first->SetIsActivePageBtn(true);
    if (RDWndBaseCL* drop = TryFindChildM("DropQuest"))
      drop->SetVisibleM(true);
    if (page_ != kAcceptedPage) {
      page_ = kAcceptedPage;
      chosenQuest_ = 0;
      BuildAcceptedTree();
    }
  }
  RD_CATCH("QuestDlg::OnPageButton")
}

// Only sends the request for the chosen quest; the local quest list and the tree are not changed
// here. With nothing chosen, nothing is sent.
void QuestDlg::DropQuest_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || chosenQuest_ == 0)
    return;
  CClientGS::GsReq176 request{};
  request.questId = uint16_t(chosenQuest_);
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("QuestDlg::DropQuest_OnLButtonUp")
}
