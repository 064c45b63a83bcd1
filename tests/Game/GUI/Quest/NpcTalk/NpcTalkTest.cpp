/*
 * Drives the NPC dialogue by direct handler calls and by simulated mouse messages, and checks its
 * layout, the frames it sends and when it closes. Talk shows the dialogue through the form manager
 * and hands it size, NPC, text and quest rows; Press then marks a link as clicked, and the
 * button-up handler acts on that mark. Time moves only where a test calls Step, and a due close is
 * carried out in RDGuiUpDatedataM, so a test that expects a close has to run a frame first.
 * Dialogue, role seams and sent frames are shared through the fixture, which is why several checks
 * count what has been sent so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "tests/Game/GUI/Quest/NpcTalk/NpcTalkFixture.h"

namespace npctalk {
namespace {

using questwnd::kBoars;
using questwnd::kHerbs;
using questwnd::kWolves;

// Two links that differ in what follows the click: Buy sends the command Shop, without the 1 after
// the blank, and lets the dialogue close, while Browse sends OpenShop#1 whole and keeps it open.
const char* const kTwoOptions = "Hello traveller. <@Shop 1 *01*Buy> <@OpenShop#1 *02*Browse>";

TEST_F(NpcTalkTest, SizedAndFixedLayouts) {
  // Sized: the text frame as asked, the list under it sized to its rows.
  NpcTalk* talk = Talk(400, 150, 0, kTwoOptions, {{"Wolf hunt", kWolves, 2}, {"Boar hunt", kBoars, 3}});
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->IsSized());
  ASSERT_NE(talk->GetTaskList(), nullptr);
  // A row takes 25 and the list adds 3, so two rows give 53.
  EXPECT_EQ(talk->GetTaskList()->GetSizeM().height, 2 * 25 + 3);
  // The list begins 10 below the text frame: 150 + 10 = 160.
  EXPECT_EQ(talk->GetTaskList()->GetPosM().y, 160);
  EXPECT_EQ(talk->GetTaskList()->GetRowCountM(), 2);
  EXPECT_EQ(talk->GetTextView()->GetPosM().x, 15);
  EXPECT_EQ(talk->GetSizeM().width, 400);
  // The 20 is the gap of 10 above the list and another 10 under it: 160 + 53 + 10 = 223.
  EXPECT_EQ(talk->GetSizeM().height, 150 + 53 + 20);
  ASSERT_NE(talk->GetBackImage(), nullptr);
  EXPECT_EQ(talk->GetBackImage()->GetDrawMode(), RDWnd2DImageCL::kFrame);
  EXPECT_EQ(talk->GetHeadImage(), nullptr);
  EXPECT_EQ(AllText(talk->GetTextView()).find("Buy") != std::string::npos, true);

  // Fixed: the back picture with or without the list gives the size.
  struct Case {
    std::vector<NpcTalkTaskRecord> rows;
    uint32_t back;
    int32_t width, height, listHeight, listY;
  };
  // The list keeps the 25 per row plus 3 up to three rows, so one row gives 28 and four rows stop
  // at 78 instead of 103. A list lower than 75 is centred in that space, (75 - 28) / 2 + 201 =
  // 224, and the full one starts at 201 itself.
  const Case cases[] = {
      {{}, NpcTalk::kFixedAlone, 620, 200, 0, 0},
      {{{"Wolf hunt", kWolves, 2}}, NpcTalk::kFixedWithList, 620, 290, 28, (75 - 28) / 2 + 201},
      {{{"A", kWolves, 2}, {"B", kBoars, 2}, {"C", kHerbs, 2}, {"D", kWolves, 3}},
       NpcTalk::kFixedWithList,
       620,
       290,
       78,
       201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.size());
    // Talk runs anew for each case and the pointer is taken from it again, so nothing here relies
    // on the dialogue of the case before.
    talk = Talk(0, 0, 0, kTwoOptions, c.rows);
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->IsSized());
    EXPECT_EQ(talk->GetBackImage()->GetImageID(), c.back);
    EXPECT_EQ(talk->GetSizeM().width, c.width);
    EXPECT_EQ(talk->GetSizeM().height, c.height);
    if (c.rows.empty()) {
      EXPECT_EQ(talk->GetTaskList(), nullptr);
      continue;
    }
    ASSERT_NE(talk->GetTaskList(), nullptr);
    EXPECT_EQ(talk->GetTaskList()->GetSizeM().height, c.listHeight);
    EXPECT_EQ(talk->GetTaskList()->GetPosM().y, c.listY);
    // Outside sized mode the rows show the row picture under the mouse.
    EXPECT_EQ(talk->GetTaskList()->GetRows()[0].hoverImage, int32_t(NpcTalk::kRowImage));
  }
}

// The elder of the Npc table with a half-body picture, in the scene (no
// local player: the dialogue is laid out before its first frame).
class NpcTalkHead : public NpcTalkTest {
protected:
  static constexpr uint64_t kNpc = 0x4000000000000007ull;
  static constexpr uint32_t kHalfBody = 1903799001;
  void SetUp() override {
    NpcTalkTest::SetUp();
    // The size has to be known before Talk lays the dialogue out, since the expected head position
    // and window width follow from 180 by 240.
    solid_.sizes[kHalfBody] = {180, 240};
    row_ = CDBManager::Instance()->GetNpcTable()->FindByKey<NpcRecord>(1);
    // A failed assertion leaves SetUp at once and skips the test body, but TearDown still runs;
    // that is why it checks row_ for null.
    ASSERT_NE(row_, nullptr);
    // This changes the row in the shared table itself, so TearDown has to put the 0 back or later
    // tests would see a head picture.
    row_->HalfBody = int32_t(kHalfBody);
    NpcAppearRecord record;
    record.id = kNpc;
    // Ties the scene NPC to the table row with key 1, the one that was just given the picture.
    record.npcId = 1;
    // The string holds a backslash and the letter n, not a newline character; the dialogue has to
    // cut the name at that pair.
    record.name = "长老\\n村口";
    record.cellX = 8;
    record.cellY = 11;
    GameSence::Instance()->OnNPCAppear(record);
    ASSERT_TRUE(GameSence::Instance()->GetNpc(kNpc));
  }
  void TearDown() override {
    GameSence::Instance()->RemoveNpc(kNpc);
    if (row_ != nullptr)
      row_->HalfBody = 0;
    NpcTalkTest::TearDown();
  }
  // Points into the Npc table and is not owned here; null until SetUp has found the row.
  NpcRecord* row_ = nullptr;
};

TEST_F(NpcTalkHead, PictureNameAndHitTestAboveTheWindow) {
  NpcTalk* talk = Talk(400, 150, kNpc, kTwoOptions, {{"Wolf hunt", kWolves, 2}, {"Boar hunt", kBoars, 1}});
  ASSERT_NE(talk, nullptr);
  RDWnd2DImageCL* head = talk->GetHeadImage();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetNameM(), "HeadImage");
  EXPECT_EQ(head->GetSizeM().width, 180);
  // Sized with a list: the head stands on the text frame's lower edge.
  EXPECT_EQ(head->GetPosM().y, 150 - 240);
  // The head adds a column of 200 to the asked 400. The text starts right of it at 200, while the
  // list below goes back to x 0.
  EXPECT_EQ(talk->GetSizeM().width, 400 + 200);
  EXPECT_EQ(talk->GetTextView()->GetPosM().x, 200);
  EXPECT_EQ(talk->GetTextView()->GetPosM().y, 14);
  EXPECT_EQ(talk->GetTaskList()->GetPosM().x, 0);
  EXPECT_EQ(talk->GetTaskList()->GetPosM().y, 160);
  // The name under the picture, cut before its line break.
  RDWndBaseCL* name = head->TryFindChildM("HeadImageEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetTextM(), "长老");
  ASSERT_NE(head->TryFindChildM("HeadImageIcon"), nullptr);
  // Above the window only the picture takes the mouse.
  EXPECT_TRUE(talk->PtInWindowM(20, -50));
  // At y -50 the picture, which spans y -90 to 150, is hit at x 20 but not at x 300, over the
  // text.
  EXPECT_FALSE(talk->PtInWindowM(300, -50));
  // A point inside the window's rectangle can still be refused: x 0 lies in the head's column, x
  // 300 on the text frame.
  EXPECT_FALSE(talk->PtInWindowM(0, 20));
  EXPECT_TRUE(talk->PtInWindowM(300, 20));
}

// Only a row with a name and a state from 1 to 3 is kept. Of the four given, state 0, the empty
// name and state 4 go, which leaves Ready with state 1.
TEST_F(NpcTalkTest, RowsOfUnknownStateOrWithoutNameAreDropped) {
  NpcTalk* talk =
      Talk(0, 0, 0, "Hi", {{"Zero", kWolves, 0}, {"", kBoars, 2}, {"Four", kHerbs, 4}, {"Ready", kWolves, 1}});
  ASSERT_NE(talk, nullptr);
  // Asserted rather than expected because the next lines index element 0.
  ASSERT_EQ(talk->GetTaskRecords().size(), 1u);
  EXPECT_EQ(talk->GetTaskRecords()[0].name, "Ready");
  ASSERT_NE(talk->GetTaskList(), nullptr);
  EXPECT_EQ(talk->GetTaskList()->GetRowCountM(), 1);
  EXPECT_EQ(talk->GetTaskList()->GetCellColor(0, 0), 0xFFFFF000u);
  EXPECT_EQ(talk->GetTaskList()->GetRows()[0].cells[0].image, int32_t(NpcTalk::kFinishIcon));
}

TEST_F(NpcTalkTest, OptionsWithoutNpcSendTheirCommandAndCloseAfter200ms) {
  NpcTalk* talk = Talk(0, 0, 0, kTwoOptions);
  ASSERT_NE(talk, nullptr);
  // The shop command keeps the dialogue open.
  ASSERT_NE(Press(talk->GetTextView(), "Browse"), nullptr);
  // The handler is called directly and takes the link from the edit's click item, so Press has to
  // come first.
  talk->RichEdit_OnLButtonUp(EventDataD(talk->GetTextView(), 0, 0, 0));
  EXPECT_EQ(Commands(166), std::vector<std::string>{"OpenShop#1"});
  EXPECT_FALSE(talk->IsClosePending());
  // A second click within 500 ms does nothing at all.
  Step(499);
  ASSERT_NE(Press(talk->GetTextView(), "Buy"), nullptr);
  talk->RichEdit_OnLButtonUp(EventDataD(talk->GetTextView(), 0, 0, 0));
  EXPECT_EQ(Commands(166).size(), 1u);
  EXPECT_EQ(roles_.clicks.size(), 1u);
  // Brings the time since the accepted click to 501 ms. No new press is needed, because the
  // refused release left Buy as the click item.
  Step(2);
  talk->RichEdit_OnLButtonUp(EventDataD(talk->GetTextView(), 0, 0, 0));
  EXPECT_EQ(Commands(166), (std::vector<std::string>{"OpenShop#1", "Shop"}));
  EXPECT_EQ(roles_.clicks.size(), 2u); // the links' turn after every accepted click
  EXPECT_TRUE(talk->IsClosePending());
  EXPECT_TRUE(Commands(133).empty());
  // A talk without an NPC never closes for distance; the option closes it
  // once more than 200 ms of the logic clock have passed.
  Step(200);
  // At exactly 200 ms the dialogue has to be still there; the single ms added below makes it 201
  // and the next frame closes it.
  RDGuiUpDatedataM();
  ASSERT_EQ(Forms()->GetNpcTalk(), talk);
  Step(1);
  RDGuiUpDatedataM();
  EXPECT_EQ(Forms()->GetNpcTalk(), nullptr);
}

TEST_F(NpcTalkTest, OptionWithNpcSends133AndFarNpcCloses) {
  constexpr uint64_t kNpc = 0x0000000500000077ull;
  NpcTalk* talk = Talk(400, 150, kNpc, kTwoOptions);
  ASSERT_NE(talk, nullptr);
  ASSERT_NE(Press(talk->GetTextView(), "Buy"), nullptr);
  talk->RichEdit_OnLButtonUp(EventDataD(talk->GetTextView(), 0, 0, 0));
  ASSERT_EQ(Sent(133).size(), 1u);
  const std::vector<uint16_t> words = Sent(133)[0];
  // The id goes as four 16-bit words, lowest first: words 0 and 1 give 0x77, words 2 and 3 give
  // the upper half, 5. Commands skips these 8 bytes to reach the text.
  EXPECT_EQ(words[0] | uint32_t(words[1]) << 16, 0x77u);
  EXPECT_EQ(words[2] | uint32_t(words[3]) << 16, 5u);
  EXPECT_EQ(Commands(133), std::vector<std::string>{"Shop"});
  // The NPC is not near (not in the scene at all): closed within a frame.
  RDGuiUpDatedataM();
  // The clock was not stepped since the click, so the 200 ms wait of the option cannot be what
  // closed the dialogue.
  EXPECT_EQ(Forms()->GetNpcTalk(), nullptr);
}

TEST_F(NpcTalkTest, QuestRowsOpenTheDialogInTheirModeAndClose) {
  struct Case {
    uint16_t quest;
    uint8_t state;
    int32_t mode; // 0: no dialog
  };
  // The row's state chooses the dialog's mode: 1 gives 3, 2 gives 1 and 3 gives 2. Quest 999 opens
  // no dialog, yet the talk is still set to close.
  const Case cases[] = {{kWolves, 1, 3}, {kBoars, 2, 1}, {kHerbs, 3, 2}, {999, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quest);
    // Removes the dialog of the case before, which would otherwise satisfy the check for a new one
    // or break the check for none.
    Forms()->CloseTaskOperationDlg();
    Drop("TaskOperationDlg");
    NpcTalk* talk = Talk(0, 0, 0, "Hi", {{"Row", c.quest, c.state}});
    ASSERT_NE(talk, nullptr);
    talk->ListBox_OnSelectChange(EventDataD(talk->GetTaskList(), 0, 0, 0));
    EXPECT_TRUE(talk->IsClosePending());
    TaskOperationDlg* dialog = Forms()->GetTaskOperationDlg();
    if (c.mode == 0) {
      EXPECT_EQ(dialog, nullptr);
      continue;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRecord().mode, c.mode);
  }
  // A press and release on a row through the toolkit picks that row.
  Forms()->CloseTaskOperationDlg();
  Drop("TaskOperationDlg");
  NpcTalk* talk = Talk(0, 0, 0, "Hi", {{"Wolf hunt", kWolves, 2}, {"Boar hunt", kBoars, 2}});
  ASSERT_NE(talk, nullptr);
  RDGuiUpDatedataM();
  NpcTaskList* list = talk->GetTaskList();
  const RDPoint at = ScreenOf(list);
  // One row of 25 plus 12 lands in the middle of the second row, index 1.
  const int32_t x = at.x + 100, y = at.y + 25 + 12;
  Mouse(Wnd::kMsgMouseMove, x, y);
  Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
  // The press only marks the row; the release opens the dialog and sets the mark back to -1.
  EXPECT_EQ(list->GetPressedRow(), 1);
  Mouse(Wnd::kMsgLButtonUp, x, y);
  ASSERT_NE(Forms()->GetTaskOperationDlg(), nullptr);
  EXPECT_EQ(Forms()->GetTaskOperationDlg()->GetRecord().mode, 1);
  EXPECT_EQ(list->GetPressedRow(), -1);
}

TEST_F(NpcTalkTest, TextEndingInBackslashNGetsNoExtraLine) {
  NpcTalk* plain = Talk(0, 0, 0, "Hi");
  ASSERT_NE(plain, nullptr);
  const int32_t lines = plain->GetTextView()->GetLineCount();
  // Here the text ends in a backslash and an n, two characters, and in the next case in a real
  // newline; both must give the line count of the bare Hi.
  plain = Talk(0, 0, 0, "Hi\\n");
  EXPECT_EQ(plain->GetTextView()->GetLineCount(), lines);
  plain = Talk(0, 0, 0, "Hi\n");
  EXPECT_EQ(plain->GetTextView()->GetLineCount(), lines);
}

TEST_F(NpcTalkTest, PressOnPlainTextStartsNoDragAndRaisesNothing) {
  NpcTalk* talk = Talk(0, 0, 0, std::string(kTwoOptions));
  ASSERT_NE(talk, nullptr);
  RDGuiUpDatedataM();
  const RDPoint before = talk->GetPosM();
  const RDPoint text = ScreenOf(talk->GetTextView());
  // The point 4, 6 falls on the opening words, before the first link. The pointer then moves 56 by
  // 34 with the button held, enough to show a drag of the window or a selection if one began.
  Mouse(Wnd::kMsgMouseMove, text.x + 4, text.y + 6);
  Mouse(Wnd::kMsgLButtonDown, text.x + 4, text.y + 6, Wnd::kMkLButton);
  Mouse(Wnd::kMsgMouseMove, text.x + 60, text.y + 40, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, text.x + 60, text.y + 40);
  RDGuiUpDatedataM();
  EXPECT_EQ(talk->GetPosM().x, before.x);
  EXPECT_EQ(talk->GetPosM().y, before.y);
  EXPECT_TRUE(Sent(166).empty());
  EXPECT_EQ(talk->GetTextView()->GetSelectItem(), nullptr);
  EXPECT_EQ(talk->GetTextView()->GetClickItem(), nullptr);
}

TEST_F(NpcTalkTest, HostileSizesAndRowsStayBounded) {
  // Unbounded, 200 rows would make a list of 200 * 25 + 3 = 5003; it has to stop at kListHeight.
  std::vector<NpcTalkTaskRecord> rows(200, NpcTalkTaskRecord{"Row", kWolves, 2});
  NpcTalk* talk = Talk(65535, 65535, 0, std::string(9000, 'a') + "<@x *1*y>", rows);
  ASSERT_NE(talk, nullptr);
  RDGuiUpDatedataM();
  EXPECT_LE(talk->GetSizeM().width, 1024);
  EXPECT_LE(talk->GetSizeM().height, 768);
  EXPECT_LE(talk->GetBackImage()->GetSizeM().width, 1024);
  EXPECT_LE(talk->GetBackImage()->GetSizeM().height, 768);
  EXPECT_EQ(talk->GetTaskList()->GetSizeM().height, NpcTalk::kListHeight);
  // A negative or zero request is fixed mode.
  talk = Talk(-5, 300, 0, "x");
  EXPECT_FALSE(talk->IsSized());
}

TEST_F(NpcTalkTest, RefreshRedrawsTheHeldRows) {
  NpcTalk* talk = Talk(0, 0, 0, "Hi", {{"Wolf hunt", kWolves, 2}});
  ASSERT_NE(talk, nullptr);
  // Empties only the list control. The dialogue still holds its records, and the refresh has to
  // fill the list from them without a new SetTalkInfo.
  talk->GetTaskList()->ClearM();
  Seams::RoleWindows().NpcTalk_RefreshQuestEntries(talk);
  EXPECT_EQ(talk->GetTaskList()->GetRowCountM(), 1);
}

} // namespace
} // namespace npctalk
