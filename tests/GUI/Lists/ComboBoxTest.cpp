// The combo box: choosing rows (SetCurSelect, the wheel, clicks in the
// open list) and 1300, opening on the button and on a read-only field,
// ResetContent, the list following the field, and the parentless list's
// life: destroyed with the combo box, replaced by SetImageID.
#include <gtest/gtest.h>

#include "ListFixture.h"

namespace {

class ComboBox : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    ListTest::Open();
  }
  // At (100, 50) on `parent` (the desktop by default): a 160 x 20 field with
  // the scroll bar's down arrow as its button and a 90-pixel list, rows
  // "r0" .. with values 100, 101, ...
  RDWnd2DComboBoxCL* MakeCombo(int32_t rows, uint32_t style = 0, RDWnd2DBaseCL* parent = nullptr) {
    auto* combo = new RDWnd2DComboBoxCL("combo", parent != nullptr ? parent : Desktop(), ids::kScrollDown, 100, 50, 160,
                                        20, 90, 0, style);
    for (int32_t i = 0; i < rows; ++i)
      combo->AddString("r" + std::to_string(i), uintptr_t(100 + i));
    Step();
    Step();
    return combo;
  }
  static RDWnd2DListBoxCL* Shown() { return static_cast<RDWnd2DListBoxCL*>(Manager()->GetDragDownBox()); }
};

TEST_F(ComboBox, SetCurSelectChoosesRowsInRangeOnly) {
  RDWnd2DComboBoxCL* combo = MakeCombo(5);
  Log(combo, {GuiEvent::kComboSelect});
  combo->SetCurSelect(5);
  combo->SetCurSelect(-1);
  EXPECT_EQ(combo->GetCurSelect(), 0);
  EXPECT_EQ(combo->GetTextM(), "");
  EXPECT_TRUE(TakeLog().empty());
  combo->SetCurSelect(4);
  EXPECT_EQ(combo->GetCurSelect(), 4);
  EXPECT_EQ(combo->GetTextM(), "r4");
  EXPECT_EQ(combo->GetCurSelectID(), 104u);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1300 0,0,0"});
  combo->SetCurSelect(4);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(combo->GetEdit()->GetCaretPos(), 0);
}

TEST_F(ComboBox, TheWheelOnAClosedComboBoxStepsThroughTheRows) {
  RDWnd2DComboBoxCL* combo = MakeCombo(3);
  combo->SetCurSelect(1);
  Log(combo, {GuiEvent::kComboSelect});
  struct Step {
    bool down;
    int32_t index;
    bool event;
  };
  const Step steps[] = {{true, 2, true}, {true, 2, false}, {false, 1, true}, {false, 0, true}, {false, 0, false}};
  for (const Step& s : steps) {
    combo->MouseWheelM(s.down ? WheelDown() : WheelUp(), nullptr);
    EXPECT_EQ(combo->GetCurSelect(), s.index);
    EXPECT_EQ(combo->GetTextM(), "r" + std::to_string(s.index));
    EXPECT_EQ(TakeLog().size(), s.event ? 1u : 0u) << s.index;
  }
  EXPECT_EQ(Shown(), nullptr);
  // The wheel over the field reaches the combo box too, through the edit.
  Move(150, 60);
  Post(Wnd::kMsgMouseWheel, WheelDown(), Wnd::MakePointParam(150, 60));
  EXPECT_EQ(combo->GetCurSelect(), 1);
  // An empty list ignores the wheel.
  RDWnd2DComboBoxCL* empty = MakeCombo(0);
  empty->SetNameM("empty");
  empty->MouseWheelM(WheelDown(), nullptr);
  EXPECT_EQ(empty->GetCurSelect(), 0);
}

TEST_F(ComboBox, TheButtonOrAReadOnlyFieldOpensTheListAndARowIsPicked) {
  RDWnd2DComboBoxCL* combo = MakeCombo(3);
  RDWnd2DButtonCL* button = combo->GetButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetPosM(), (RDPoint{160 - 16, 2}));
  EXPECT_EQ(combo->GetEdit()->GetSizeM(), (RDSize{144, 20}));
  Log(combo, {GuiEvent::kComboSelect});
  // Button: opens under the field; again: closes.
  Click(100 + 150, 60);
  ASSERT_EQ(Shown(), combo->GetList());
  EXPECT_EQ(combo->GetList()->GetPosM(), (RDPoint{100, 70}));
  Click(100 + 150, 60);
  EXPECT_EQ(Shown(), nullptr);
  // The text of a field without style 0x100000 opens it as well.
  Click(120, 60);
  ASSERT_EQ(Shown(), combo->GetList());
  // A click elsewhere closes it; the next click on the field opens it again.
  Click(600, 500);
  EXPECT_EQ(Shown(), nullptr);
  Click(120, 60);
  ASSERT_EQ(Shown(), combo->GetList());
  // A row: its text in the field, 1300, the list closed.
  Click(150, 70 + 18 + 9);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(combo->GetCurSelect(), 1);
  EXPECT_EQ(combo->GetTextM(), "r1");
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1300 0,0,0"});
  // The row already chosen closes the list without an event.
  Click(120, 60);
  Click(150, 70 + 18 + 9);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_TRUE(TakeLog().empty());
  // Typing into the read-only field does nothing.
  Click(120, 60);
  Click(600, 500);
  Manager()->SetKeyFocusWndM(combo->GetEdit());
  Post(Wnd::kMsgChar, 'z', 1);
  EXPECT_EQ(combo->GetTextM(), "r1");
  // A disabled combo box does not open.
  combo->SetEnableM(false);
  Click(100 + 150, 60);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(ComboBox, AnEditableFieldTakesTextAndOpensOnlyFromTheButton) {
  RDWnd2DComboBoxCL* combo = MakeCombo(3, RDWnd2DComboBoxCL::kStyleEditable);
  Click(120, 60);
  EXPECT_EQ(Shown(), nullptr);
  Manager()->SetKeyFocusWndM(combo->GetEdit());
  Post(Wnd::kMsgChar, 'z', 1);
  EXPECT_EQ(combo->GetTextM(), "z");
  Click(100 + 150, 60);
  EXPECT_EQ(Shown(), combo->GetList());
}

TEST_F(ComboBox, ResetContentEmptiesTheRowsAndKeepsTheIndex) {
  RDWnd2DComboBoxCL* combo = MakeCombo(4);
  combo->SetCurSelect(2);
  combo->ResetContent();
  EXPECT_EQ(combo->GetCurSelect(), 2);
  EXPECT_EQ(combo->GetCurSelectID(), 0u);
  EXPECT_EQ(combo->GetTextM(), "");
  EXPECT_EQ(combo->GetList()->GetRowCountM(), 0);
  // A click into the empty open list settles (nothing is chosen).
  Click(250, 60);
  ASSERT_EQ(Shown(), combo->GetList());
  Click(150, 80);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(combo->GetCurSelect(), 2);
  // Selecting a row of the empty list from outside settles as well.
  combo->GetList()->SetCurSelM(0, 0);
  EXPECT_EQ(combo->GetCurSelect(), 2);
}

TEST_F(ComboBox, TheOpenListFollowsTheFieldWhenAnAncestorMoves) {
  auto* panel = new RDWnd2DBaseCL("panel", Desktop(), 0);
  panel->SetPosM(10, 10);
  panel->SetSizeM(400, 300);
  panel->SetDragable();
  RDWnd2DComboBoxCL* combo = MakeCombo(3, 0, panel);
  Click(10 + 250, 10 + 60);
  ASSERT_EQ(Shown(), combo->GetList());
  EXPECT_EQ(combo->GetList()->GetPosM(), (RDPoint{110, 80}));
  // The panel moves 30 right and 20 down (as a script or a drag moves it).
  panel->SetPosM(40, 30);
  panel->WindowsMovedM();
  EXPECT_EQ(Shown(), combo->GetList());
  EXPECT_EQ(combo->GetList()->GetPosM(), (RDPoint{140, 100}));
}

TEST_F(ComboBox, TheParentlessListGoesWithTheComboBoxAndWithSetImageID) {
  RDWnd2DComboBoxCL* combo = MakeCombo(3);
  Click(250, 60);
  RDWnd2DListBoxCL* first = combo->GetList();
  ASSERT_EQ(Shown(), first);
  const uint32_t firstHandle = first->GetHandle();
  // A new button image rebuilds the parts: the open list is no longer shown
  // and is released; the new one is empty and closed.
  combo->SetImageID(ids::kScrollUp);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(firstHandle), nullptr);
  ASSERT_NE(combo->GetList(), nullptr);
  EXPECT_NE(combo->GetList()->GetHandle(), firstHandle);
  Step();
  EXPECT_EQ(combo->FindChildM(RDWnd2DComboBoxCL::kEditName), combo->GetEdit());
  EXPECT_EQ(combo->GetChildCountM(), 2);
  EXPECT_EQ(combo->GetButton()->GetImageID(), ids::kScrollUp);
  combo->AddString("again", 7);
  Click(250, 60);
  ASSERT_EQ(Shown(), combo->GetList());
  const uint32_t listHandle = combo->GetList()->GetHandle();
  // Destroyed while open: the manager has no drag-down box afterwards.
  combo->Release();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(listHandle), nullptr);
  Frame();
  Click(150, 80);
}

} // namespace
