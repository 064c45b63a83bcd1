// The quest accept and finish dialog: what each mode shows, taking and
// handing in (the session step, the walk to the next quest's NPC), the
// optional reward's choice, the scroll rule and the links.
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"

namespace {

using namespace questwnd;

using Frames = std::vector<std::vector<uint16_t>>;

class QuestDialog : public QuestWindowTest {
protected:
  // Gives an empty string when the child is missing or is not a rich edit, so a search in the text
  // then fails instead of crashing.
  static std::string Text(RDWndBaseCL* window, const char* name) {
    auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(Child(window, name));
    std::string text;
    if (rich != nullptr)
      rich->GetAllText(text);
    return text;
  }
  static AutoMoveData Target() {
    AutoMoveData target;
    QuestData::GetInstance()->GetNextAutoMoveData(target);
    return target;
  }
};

// Runs the modes in the order 1, 2, 3, 0, 4 without closing the dialog in between, so modes 0 and
// 4 also prove that the buttons, texts and rewards of the earlier modes are hidden again. Only the
// name and Cancel are expected in all five.
TEST_F(QuestDialog, EachModeShowsItsButtonTextAndRows) {
  struct Case {
    int32_t mode;
    bool confirm, finish, disabled;
    const char* text;
    bool goals, rewards;
  };
  const Case cases[] = {
      {1, true, false, false, "brief", true, true},    {2, false, false, true, "await", true, false},
      {3, false, true, false, "finish", false, true},  {0, false, false, false, nullptr, false, false},
      {4, false, false, false, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TaskOperationDlg* dialog = OpenDialog(kWolves, c.mode);
    ASSERT_NE(dialog, nullptr);
    TaskOpDisplayDlg* area = dialog->GetDisplayArea();
    EXPECT_EQ(Child(dialog, "QuestName")->GetTextM(), "Wolf hunt");
    EXPECT_EQ(Shown(dialog, "Confirm"), c.confirm);
    EXPECT_EQ(Shown(dialog, "Finish"), c.finish);
    EXPECT_EQ(Shown(dialog, "FinishDisable"), c.disabled);
    if (c.disabled) {
      EXPECT_FALSE(Child(dialog, "FinishDisable")->IsEnableM());
    }
    EXPECT_TRUE(Shown(dialog, "Cancel"));
    EXPECT_EQ(Shown(area, "Description"), c.text != nullptr);
    if (c.text != nullptr) {
      EXPECT_NE(Text(area, "Description").find(c.text), std::string::npos);
    }
    EXPECT_EQ(Shown(area, "GoalDescrip"), c.goals);
    EXPECT_EQ(Shown(area, "Goal"), c.goals);
    EXPECT_EQ(Shown(area, "Rewards"), c.rewards);
    EXPECT_EQ(Shown(area, "CoinEdit"), c.rewards);
    EXPECT_EQ(Shown(area, "Optional"), c.rewards);
    EXPECT_EQ(Shown(area, "Item7"), c.rewards);
    EXPECT_EQ(Shown(area, "Item8"), c.rewards);
    // The wolf hunt has two optional rewards, which fill Item7 and Item8; a third cell must stay
    // hidden.
    EXPECT_FALSE(Shown(area, "Item9"));
    if (c.rewards) {
      EXPECT_EQ(Child(area, "Rewards")->GetTextM(), "固定奖励：");
      EXPECT_EQ(Child(area, "CoinEdit")->GetTextM(), "50");
      // The experience field is expected at 136 + 28 = 164.
      EXPECT_EQ(At(area, "ExpEdit").x, 136 + 28);
    }
  }
  // Showing the dialog in any of these modes must send neither the accept (168) nor the hand-in
  // (170).
  EXPECT_TRUE(Sent(168).empty());
  EXPECT_TRUE(Sent(170).empty());
}

TEST_F(QuestDialog, ConfirmTakesTheQuestAndCloses) {
  TaskOperationDlg* dialog = OpenDialog(kWolves, 1);
  ASSERT_NE(dialog, nullptr);
  Click(Child(dialog, "Confirm"));
  // Exactly one frame, whose single word is the quest id 301.
  EXPECT_EQ(Sent(168), (Frames{{kWolves}}));
  // The form manager lets go of the dialog at once, without waiting for the fade-out.
  EXPECT_EQ(Forms()->GetTaskOperationDlg(), nullptr);
}

TEST_F(QuestDialog, FinishHandsInRunsTheSessionOnceAndPreparesTheNextWalk) {
  struct Case {
    uint16_t quest;
    int32_t kind; // of the stored target; 2: none
    uint16_t next;
  };
  // The same NPC gives the next quest: its dialog opens when the list
  // comes; another NPC: the walk to it; no next quest: no target, no 178.
  const Case cases[] = {{kWolves, AutoMoveData::kOpenDialog, kBoars},
                        {kToHermit, AutoMoveData::kWalkToNpc, kHerbs},
                        {kBoars, AutoMoveData::kNone, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quest);
    // A leftover target is stored first. The boar hunt, which has no successor, must wipe it, and
    // the other two must replace it; without it, a finish that never touched the target could pass
    // the last case.
    AutoMoveData stale;
    stale.questId = 77;
    stale.kind = AutoMoveData::kWalkToNpc;
    QuestData::GetInstance()->SetNextAutoMoveData(stale);
    // Frames pile up over the cases, so they are cleared for Sent to see this hand-in alone.
    counting_.frames.clear();
    TaskOperationDlg* dialog = OpenDialog(c.quest, 3);
    ASSERT_NE(dialog, nullptr);
    // Read after the dialog is open, so the difference of one belongs to the click on Finish.
    const int pumps = counting_.pumps;
    Click(Child(dialog, "Finish"));
    // 0xFFFF is the choice -1 cut to 16 bits: no optional reward was picked.
    EXPECT_EQ(Sent(170), (Frames{{c.quest, 0xFFFF}}));
    EXPECT_EQ(counting_.pumps, pumps + 1);
    EXPECT_EQ(Sent(178).size(), c.next != 0 ? 1u : 0u);
    const AutoMoveData target = Target();
    EXPECT_EQ(target.kind, c.kind);
    if (c.next != 0) {
      EXPECT_EQ(target.questId, c.next);
      // The link must name the NPC who gives the next quest: the elder for 302 after the wolf
      // hunt, the hermit for 303 after the errand.
      EXPECT_NE(target.link.find("NPCKEYNAME:" + std::string(c.quest == kWolves ? "elder" : "hermit")),
                std::string::npos);
    }
    EXPECT_EQ(Forms()->GetTaskOperationDlg(), nullptr);
    // Waits until the fading window has left the desktop, so the next case does not start beside
    // it.
    Drop("TaskOperationDlg");
  }
}

// The next quest's dialog comes up while the handed-in one still fades
// out: the old one going leaves the new one open.
TEST_F(QuestDialog, TheDialogOpenedWhileTheLastFadesOutStays) {
  TaskOperationDlg* old = OpenDialog(kWolves, 3);
  ASSERT_NE(old, nullptr);
  Click(Child(old, "Finish"));
  TaskOperationDlg* next = OpenDialog(kBoars, 1);
  ASSERT_NE(next, nullptr);
  // Both dialogs exist at this point, so comparing the pointers shows that a new window was made
  // and the fading one was not used again.
  ASSERT_NE(next, old);
  // Runs a fixed number of frames, because both windows share one name and a lookup by name, as in
  // Drop, could not tell when the old one is gone.
  for (int i = 0; i < 200; ++i) {
    RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
    RDGuiUpDatedataM();
  }
  // The release of the old dialog must not clear the form manager's pointer to the new one.
  EXPECT_EQ(Forms()->GetTaskOperationDlg(), next);
  ASSERT_NE(RDGetDeskTop()->TryFindChildM("TaskOperationDlg"), nullptr);
  EXPECT_TRUE(RDGetDeskTop()->TryFindChildM("TaskOperationDlg")->IsVisibleM());
}

// The choice is an index into the optional rewards: Item7 is 0, Item8 is 1 and -1 means none.
// Clicking another cell moves the choice and its mark, and clicking the chosen cell again clears
// it. The index goes out as the second word of the hand-in.
TEST_F(QuestDialog, AnOptionalRewardIsChosenByItsCellAndSentWithTheFinish) {
  TaskOperationDlg* dialog = OpenDialog(kWolves, 3);
  ASSERT_NE(dialog, nullptr);
  TaskOpDisplayDlg* area = dialog->GetDisplayArea();
  EXPECT_EQ(area->GetOptionalChoice(), -1);
  Click(Child(area, "Item8"));
  EXPECT_EQ(area->GetOptionalChoice(), 1);
  EXPECT_NE(dynamic_cast<RDItemCtrlCL*>(Child(area, "Item8"))->GetMarkImageID(), 0);
  Click(Child(area, "Item7"));
  EXPECT_EQ(area->GetOptionalChoice(), 0);
  EXPECT_EQ(dynamic_cast<RDItemCtrlCL*>(Child(area, "Item8"))->GetMarkImageID(), 0);
  Click(Child(area, "Item7"));
  EXPECT_EQ(area->GetOptionalChoice(), -1) << "a second click clears the choice";
  Click(Child(area, "Item8"));
  Click(Child(dialog, "Finish"));
  EXPECT_EQ(Sent(170), (Frames{{kWolves, 1}}));
}

TEST_F(QuestDialog, TheBarShowsPast340AndEachQuestStartsAtTheTop) {
  TaskOperationDlg* dialog = OpenDialog(kWolves, 1);
  ASSERT_NE(dialog, nullptr);
  TaskOpDisplayDlg* area = dialog->GetDisplayArea();
  auto* label = dynamic_cast<RDWnd2DBaseCL*>(Child(area, "Rewards"));
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(Child(dialog, "ScrollBar"));
  ASSERT_NE(bar, nullptr);
  // The content height and the label height are measured once, before the loop, so each round
  // works from the same start and not from the label stretched in the round before.
  const int32_t base = area->GetCursorY();
  const int32_t labelHeight = label->GetSizeM().height;
  for (int32_t height : {340, 341, 400}) {
    SCOPED_TRACE(height);
    // Stretches one label by just the missing amount. With a content height of 300 and a label of
    // 20, reaching 400 takes a label of 120.
    label->SetSizeM(label->GetSizeM().width, labelHeight + height - base);
    dialog->SetQuest(Def(kWolves), 1);
    ASSERT_EQ(area->GetCursorY(), height);
    EXPECT_EQ(bar->IsVisibleM(), height > 340);
    int32_t low = -1, high = -1;
    bar->GetRange(&low, &high);
    if (height > 340) {
      // The range is what does not fit: 1 for a height of 341, 60 for 400.
      EXPECT_EQ(high, height - 340);
    }
  }
  // Relies on the loop ending at 400: a range of 60 leaves room for the notch's 10 steps, where
  // 341 would allow just 1.
  Wheel(Child(area, "Description"), -120);
  EXPECT_EQ(bar->GetPos(), 10);
  EXPECT_EQ(area->GetViewOffset().y, -10);
  // Makes a choice while the area is scrolled, so that setting the quest again has both a scroll
  // position and a choice to reset.
  Click(Child(area, "Item8"));
  dialog->SetQuest(Def(kWolves), 1);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_EQ(area->GetViewOffset().y, 0);
  EXPECT_EQ(area->GetOptionalChoice(), -1);
}

TEST_F(QuestDialog, LinksRunWithTheAreaAsOwnerAndTheTextsRedrawEvery21stUpdate) {
  TaskOperationDlg* dialog = OpenDialog(kWolves, 1);
  ASSERT_NE(dialog, nullptr);
  TaskOpDisplayDlg* area = dialog->GetDisplayArea();
  Click(Child(area, "Description"));
  Click(Child(area, "GoalDescrip"));
  ASSERT_EQ(roles_.clicks.size(), 2u);
  EXPECT_EQ(roles_.clicks[0].edit, "Description");
  EXPECT_EQ(roles_.clicks[1].edit, "GoalDescrip");
  EXPECT_EQ(roles_.clicks[0].owner, area);
  // Read here and not taken as 0, because opening the dialog and clicking have already run
  // updates. After 21 direct updates the counter must be back at this value, whatever it was.
  const int32_t start = area->GetFrameCounter();
  for (int i = 0; i < 21; ++i)
    area->UpDatedataM();
  EXPECT_EQ(area->GetFrameCounter(), start);
}

} // namespace
