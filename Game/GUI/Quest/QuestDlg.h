#pragma once
// The quest book: two pages, the quests the role has taken (0) and those it
// may take (1), each a tree of three categories (main, side, other quests)
// under a hidden root. Choosing a quest shows it in the display area below
// the tree: its dialogue text, the NPCs that give and take it, its goals
// with progress counts and its rewards; "DropQuest" abandons the chosen
// taken quest (176). Page 1 asks the server for the takeable quests (178)
// on every click of its button; the answer (179) refreshes it.
//
// The display area (QuestDisplayAreaDlg) is a child of 444 x 305 whose
// content scrolls under the window's "ScrollBar" (step 10); the wheel over
// the area or any of its controls moves that bar while it shows.
//
// A "TestQuestLayout.txt" of under 4096 bytes in the program folder is
// shown as markup in the area instead of the taken quests (a designer's
// check of the layout); a longer one is ignored.
//
// Made by the form manager ("QuestDlg"); its destructor raises Lua event
// 43, stores its place and frees the manager's slot. Controls the layout
// lacks are skipped. Game thread only; failures follow the catch-all
// convention ("QuestDlg::<operation>").
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Quest/QuestDisplay.h"

class QuestDefinition;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;
class RDWnd2DTreeCtrlCL;

// Both quest windows' goal lines: written into the rich edit (a line
// break first unless the first line starts with one), the edit shown at y
// and sized to its text; answers the y below it.
int32_t PlaceQuestGoalLines(RDWnd2DRichEditCL& goals, const std::vector<std::string>& lines, int32_t y);

// The quest book's display area (layout "TaskDisplayArea").
class QuestDisplayAreaDlg : public RDWnd2DBaseCL, public QuestDisplay {
public:
  static constexpr int32_t kFixedCells = 6;
  static constexpr int32_t kLastCell = 18;
  static constexpr uint32_t kCellBackImage = 1903700023u;
  static constexpr uint32_t kCellHoverImage = 1903700024u;
  static constexpr uint32_t kLabelColour = 0xFFFF6F35u;
  static constexpr uint32_t kLinkColour = 0xFFFFC731u;
  static constexpr uint32_t kAmountColour = 0xFF996B4Fu;
  static constexpr uint32_t kAmountStyle = 0x400000u;
  static constexpr uint32_t kRichStyle = 64;

  QuestDisplayAreaDlg(const std::string& name, RDWndBaseCL* parent);
  ~QuestDisplayAreaDlg() override;

  // Builds the quest's record in mode 0 and lays it out from the top; the
  // cursor's y then holds the content's height.
  void ShowQuest(const QuestDefinition& quest);
  void HideAll();
  // "Edit" holds just the markup (the layout test file).
  void ShowText(const std::string& markup);
  const QuestDisplayData& GetRecord() const { return record_; }

  void FromNPC_OnLButtonUp(EventDataD event);
  void ToNPC_OnLButtonUp(EventDataD event);
  void GoalEdit_OnLButtonUp(EventDataD event);
  // Hands a wheel event of the area or a child to the parent's wheel.
  void ForwardWheel(EventDataD event);

  // Binds ForwardWheel on the window and every child; shared with the
  // accept and finish dialog's area.
  static void BindWheelForwarding(RDWnd2DBaseCL* area, EventCallback callback);
  // The parent's wheel operation with a wheel event's delta.
  static void PassWheelToParent(RDWnd2DBaseCL* area, const EventDataD& event);

protected:
  void LayoutDescription() override;
  void LayoutNpcRow() override;
  void LayoutGoals() override;
  void LayoutRewards() override;
  void LayoutOptionalRewards() override;

private:
  void RunLink(const char* child);
  // Unbinds every cell from the record before it changes.
  void ReleaseCells();

  QuestDisplayData record_;
};

class QuestDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kAcceptedPage = 0;
  static constexpr int32_t kAcceptablePage = 1;
  static constexpr int32_t kAreaX = 202;
  static constexpr int32_t kAreaY = 123;
  static constexpr int32_t kAreaWidth = 444;
  static constexpr int32_t kAreaHeight = 305;
  static constexpr int32_t kScrollStep = 10;
  static constexpr uint32_t kTopStyle = 256;
  static constexpr uint32_t kCategoryColour = 0xFF996B4Fu;
  static constexpr uint32_t kNameColour = 0xFFFFB931u;
  static constexpr uint32_t kNameStyle = 0x400000u;
  static constexpr size_t kTestFileLimit = 4096;
  static constexpr const char* kTestFile = "TestQuestLayout.txt";

  explicit QuestDlg(const std::string& name);
  ~QuestDlg() override;

  void BuildAcceptedTree();
  void BuildAcceptableTree();
  // Page 1 only: the takeable quests again.
  void RefreshAcceptablePage();
  // Page 0 and the taken quest of that id shown; an id not taken leaves
  // the display.
  void SelectQuest(uint32_t questId);
  // Moves "ScrollBar" by its step while it shows (down for a negative
  // delta); false.
  bool OnMouseWheel(int32_t delta);
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;

  void Close_OnLButtonUp(EventDataD event);
  void Tree_OnNodeClick(EventDataD event);
  // The node of that name was chosen (the tree's click names it).
  void OnNodeChosen(const std::string& nodeName);
  void ScrollBar_OnScroll(EventDataD event);
  void QuestBtn_OnLButtonUp(EventDataD event);
  // A page button pressed (its parameter names the page); the script's
  // first-page call comes here without a release point.
  void OnPageButton(RDWndBaseCL* button);
  void DropQuest_OnLButtonUp(EventDataD event);

  int32_t GetPage() const { return page_; }
  uint32_t GetChosenQuest() const { return chosenQuest_; }
  QuestDisplayAreaDlg* GetDisplayArea() const { return area_; }

  // Moves a dialog's "ScrollBar" by its step for a wheel delta while it
  // shows; the bar when its position changed, else null. Shared with the
  // accept and finish dialog.
  static RDWnd2DScrollBarVCL* WheelScrollBar(RDWndBaseCL* window, int32_t delta);

private:
  RDWnd2DTreeCtrlCL* Tree();
  RDWnd2DScrollBarVCL* Bar();
  void ResetTree();
  void AddQuestNode(const QuestDefinition& quest);
  void SetQuestName(const std::string& text);
  void ShowInArea(const QuestDefinition& quest);
  bool ShowTestFile();

  QuestDisplayAreaDlg* area_ = nullptr;
  uint32_t areaHandle_ = 0;
  int32_t page_ = kAcceptedPage;
  uint32_t chosenQuest_ = 0;
};
