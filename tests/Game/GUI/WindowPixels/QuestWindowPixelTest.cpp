// The quest book and the quest accept and finish dialog on a real GL
// canvas, with the game's window pictures: the windows' frames, the
// display areas' text frames and the reward cells' backgrounds show where
// the layouts put them; the NPC dialogue's frames, back pictures and quest
// row icons, and the quest trace's panel and fold button. The pictures are
// saved beside the test program (QuestBook.png, QuestDialog.png,
// NpcTalkSized.png, NpcTalkFixed.png, QuestTrace.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "GUI/GlGuiSupport.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

class QuestWindowPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"QuestDlg", "TaskDisplayArea", "TaskOperationDlg", "TaskOpDisplayArea", "NpcTalk", "TaskWindow"}, nullptr));
    QuestDefinitionTable::Create();
    QuestDefinitionTable::Instance()->Clear();
    QuestDefinition& quest = QuestDefinitionTable::Instance()->Get(301);
    quest.id = 301;
    quest.type = 1;
    quest.name = "Wolf hunt";
    quest.description = "Two wolves trouble the elder's sheep.";
    quest.brief = "Will you hunt them?";
    quest.progressingText = "Hunt the wolves";
    quest.rewards = {{4, 50}, {0, 100}};
    quest.awards = {{5, 1, 0}, {6, 1, 0}};
    quest.optionals = {{5, 2, 0}};
    QuestData::GetInstance()->ResetForTest();
    QuestData::GetInstance()->AddQuestRecord(quest);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    QuestData::GetInstance()->ResetForTest();
    QuestDefinitionTable::Instance()->Clear();
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(QuestWindowPixels, QuestBook) {
  auto* book = new QuestDlg("QuestDlg");
  book->SetPosM(10, 10);
  book->SelectQuest(301);
  DrawStraight(book);
  const RDPoint at = book->GetPosM();
  auto* cell = dynamic_cast<RDWnd2DBaseCL*>(book->GetDisplayArea()->TryFindChildM("Item2"));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->IsVisibleM());
  const RDPoint cellAt = ScreenOf(cell);
  // The window's frame left of the tree; the display area's own frame in
  // its empty lower part; the second reward cell's background.
  const Points points = {{{at.x + 8, at.y + 200}, windowpixels::PictureAt(1991010700)},
                         {{at.x + 202 + 300, at.y + 123 + 295}, windowpixels::PictureAt(1991010717)},
                         {{cellAt.x + 2, cellAt.y + 2}, windowpixels::PictureAt(1903700023)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestBook.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(QuestWindowPixels, QuestDialog) {
  auto* dialog = new TaskOperationDlg("TaskOperationDlg");
  dialog->SetPosM(10, 10);
  dialog->SetQuest(QuestDefinitionTable::Instance()->Get(301), 1);
  DrawStraight(dialog);
  const RDPoint at = dialog->GetPosM();
  auto* cell = dynamic_cast<RDWnd2DBaseCL*>(dialog->GetDisplayArea()->TryFindChildM("Item7"));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->IsVisibleM());
  const RDPoint cellAt = ScreenOf(cell);
  const Points points = {{{at.x + 8, at.y + 200}, windowpixels::PictureAt(1991010714)},
                         {{at.x + 21 + 130, at.y + 89 + 335}, windowpixels::PictureAt(1991010718)},
                         {{cellAt.x + 2, cellAt.y + 2}, windowpixels::PictureAt(1903700023)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestDialog.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(QuestWindowPixels, NpcTalkSizedAndFixed) {
  struct Case {
    const char* shot;
    int32_t width, height;
    RDPoint back;
    uint32_t backPicture;
    RDPoint icon;
  };
  // The sized frame's centre piece is its fifth argument (1903700039); the
  // one quest row's icon stands at the list's left margin.
  const Case cases[] = {{"NpcTalkSized", 300, 150, {150, 120}, 1903700039, {50, 160 + 12}},
                        {"NpcTalkFixed", 0, 0, {300, 150}, 1903700044, {50, 224 + 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    auto* talk = new NpcTalk("NpcTalk");
    talk->SetTalkInfo(c.width, c.height, 0, "Welcome. <@Shop 1 *1*Buy>", {{"Wolf hunt", 301, 2}});
    talk->SetPosM(20, 60);
    DrawStraight(talk);
    const RDPoint at = talk->GetPosM();
    const Points points = {{{at.x + c.back.x, at.y + c.back.y}, windowpixels::PictureAt(c.backPicture)},
                           {{at.x + c.icon.x, at.y + c.icon.y}, windowpixels::PictureAt(NpcTalk::kAcceptIcon)}};
    std::vector<uint32_t> px = PresentUntil(points);
    Check(px, points);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + c.shot + ".png", windowpixels::kScreenW,
                                   windowpixels::kScreenH, px.data()));
    // Closed, faded out and released before the next.
    talk->CloseM();
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM("NpcTalk") != nullptr; ++i)
      Present();
  }
}

TEST_F(QuestWindowPixels, QuestTrace) {
  auto* trace = new TaskWindow("TaskWindow", RDGetDeskTop());
  trace->SetPosM(40, 40);
  DrawStraight(trace);
  const RDPoint at = trace->GetPosM();
  // The panel's body under the short frame and the fold button.
  const Points points = {{{at.x + 71, at.y + 190}, windowpixels::PictureAt(1991000070)},
                         {{at.x + 131 + 9, at.y + 2 + 9}, windowpixels::PictureAt(TaskWindow::kShownButton)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestTrace.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
