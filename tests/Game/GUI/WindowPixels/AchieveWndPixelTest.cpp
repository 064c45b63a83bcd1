// The achievement window on a real GL canvas with the game's window
// pictures and the item window fixture's Achievement rows: the frame, the
// first page's type buttons (the first pressed, its caption in two lines),
// the first type's rows in the colours of their states, and the claim button
// enabled for the unclaimed achievement chosen. The picture is saved beside
// the test program (AchieveWnd.png).
#include <gtest/gtest.h>

#include <memory>

#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/GUI/Role/AchieveWnd.h"
#include "Game/GUI/Role/RDWnd2DButtonCLEx.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace achievepixels {

using windowpixels::PictureAt;

class AchievePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"AchieveWnd"}, nullptr));
    CAchieveDataMgr::GetInstance()->ClearData();
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    CAchieveDataMgr::GetInstance()->ClearData();
  }
};

TEST_F(AchievePixels, TypeButtonsRowsByStateAndTheClaimButton) {
  auto* window = new AchieveWnd("AchieveWnd");
  window->SetPosM(10, 10);
  auto list = std::make_unique<CClientGS::AchieveNtf>();
  *list = {};
  list->achievementCount = 2;
  list->achievements[0] = AchieveEntry{101, 2, 0};
  list->achievements[1] = AchieveEntry{102, 1, 0};
  CAchieveDataMgr::GetInstance()->OnAchieveList(*list);
  // The store refreshes the window the form manager holds; this one is the
  // test's own.
  window->RefreshList();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  // The frame, the pressed first type button (its third picture), a plain
  // one and the enabled claim button.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 200}, PictureAt(1990470000)},
      {{at.x + 12 + 2, at.y + 36 + 2}, PictureAt(1990470022)},
      {{at.x + 62 + 2, at.y + 36 + 2}, PictureAt(1990470020)},
      {{at.x + 310 + 4, at.y + 396 + 4}, PictureAt(1990470044)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The type buttons' captions in their colour; the unclaimed row in
  // yellow, the unfinished one in red below it.
  const RDPoint typeButton = ScreenOf(window->GetTypeButton(0));
  EXPECT_GT(Count(px, typeButton, 46, 40, AchieveWnd::kTypeButtonColour), 3);
  const RDPoint rows = ScreenOf(window->TryFindChildM("AchieveListLB"));
  EXPECT_GT(Count(px, rows, 180, 18, AchieveWnd::LookOfState(2).colour), 3);
  EXPECT_GT(Count(px, {rows.x, rows.y + 18}, 180, 18, AchieveWnd::LookOfState(1).colour), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\AchieveWnd.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace achievepixels
