// The quest book and the quest accept and finish dialog on a real GL
// canvas, with the game's window pictures: the windows' frames, the
// display areas' text frames and the reward cells' backgrounds show where
// the layouts put them; the NPC dialogue's frames, back pictures and quest
// row icons, and the quest trace's panel and fold button. The pictures are
// saved beside the test program (QuestBook.png, QuestDialog.png,
// NpcTalkSized.png, NpcTalkFixed.png, QuestTrace.png).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kQuestScreenW = 700, kQuestScreenH = 500;

bool QuestNear(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 6)
      return false;
  return true;
}

class QuestWindowPixels : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    ASSERT_TRUE(itemwnd::LoadTables());
    InstallGlTestFont();
    GlSuiteScreen* screen = GlSuiteScreen::Open("window pictures", windowpixels::kScreenW, windowpixels::kScreenH,
                                                windowpixels::SuiteImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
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
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    Seams::InstallItemWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
  }
  std::vector<uint32_t> Present() {
    RDGuiUpDatedataM();
    gl_->BeginFrame(1, 0xFF000000u);
    gl_->SpriteBegin();
    RDGuiRender(gl_);
    gl_->SpriteEnd();
    gl_->EndFrame();
    gl_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kQuestScreenW, kQuestScreenH}, px), Gfx::kOk);
    px.resize(size_t(kQuestScreenW) * kQuestScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kQuestScreenW + x] & 0xFFFFFFu;
  }
  // Presents until every point shows its colour (pictures arrive from their
  // packs on the loader's thread and windows fade in), 20 s at most.
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<uint32_t> px = Present();
      bool all = true;
      for (const auto& [p, colour] : points)
        all = all && QuestNear(At(px, p.x, p.y), colour);
      if (all || std::chrono::steady_clock::now() > deadline)
        return px;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The window and its controls drawn straight, not through their cached
  // images (style 0x40), which this offscreen canvas leaves blank.
  static void DrawStraight(RDWndBaseCL* window) {
    window->SetStyleM(window->GetStyleM() & ~0x40u);
    for (RDWndBaseCL* child : window->GetChildListM())
      DrawStraight(child);
  }
  static RDPoint ScreenOf(RDWnd2DBaseCL* wnd) {
    RDPoint at{0, 0};
    for (RDWndBaseCL* w = wnd; w != nullptr; w = w->GetParentM())
      if (auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(w)) {
        at.x += w2->GetPosM().x;
        at.y += w2->GetPosM().y;
      }
    return at;
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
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
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 8, at.y + 200}, windowpixels::PictureAt(1991010700)},
      {{at.x + 202 + 300, at.y + 123 + 295}, windowpixels::PictureAt(1991010717)},
      {{cellAt.x + 2, cellAt.y + 2}, windowpixels::PictureAt(1903700023)}};
  std::vector<uint32_t> px = PresentUntil(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(QuestNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestBook.png", kQuestScreenW, kQuestScreenH, px.data()));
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
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 8, at.y + 200}, windowpixels::PictureAt(1991010714)},
      {{at.x + 21 + 130, at.y + 89 + 335}, windowpixels::PictureAt(1991010718)},
      {{cellAt.x + 2, cellAt.y + 2}, windowpixels::PictureAt(1903700023)}};
  std::vector<uint32_t> px = PresentUntil(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(QuestNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestDialog.png", kQuestScreenW, kQuestScreenH, px.data()));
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
    const std::vector<std::pair<RDPoint, uint32_t>> points = {
        {{at.x + c.back.x, at.y + c.back.y}, windowpixels::PictureAt(c.backPicture)},
        {{at.x + c.icon.x, at.y + c.icon.y}, windowpixels::PictureAt(NpcTalk::kAcceptIcon)}};
    std::vector<uint32_t> px = PresentUntil(points);
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(QuestNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + c.shot + ".png", kQuestScreenW, kQuestScreenH,
                                   px.data()));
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
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 71, at.y + 190}, windowpixels::PictureAt(1991000070)},
      {{at.x + 131 + 9, at.y + 2 + 9}, windowpixels::PictureAt(TaskWindow::kShownButton)}};
  std::vector<uint32_t> px = PresentUntil(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(QuestNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\QuestTrace.png", kQuestScreenW, kQuestScreenH, px.data()));
}

} // namespace
