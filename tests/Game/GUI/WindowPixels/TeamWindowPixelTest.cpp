// The team panel on a real GL canvas with the game's window pictures: the
// frame and its buttons, the leader's name in orange, the members two to a
// row with the chosen row's plate behind them, and the team switch's tick.
// The picture is saved beside the test program (TeamWindow.png).
#include <gtest/gtest.h>

#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Social/TeamWnd.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

constexpr int kTeamSwitchSlot = 191;

class TeamWindowPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"TeamWnd"}, nullptr));
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->SetRoleName("Me");
    self_->SetID(7);
    self_->GetProperty()->GetProp().attributes[kTeamSwitchSlot] = 1;
    GameSence::Instance()->SetPlayerSelf(self_.get());
    GameSence::Instance()->SetPlayerSelfID(7);
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    CTeamDataMgr::GetInstance()->ClearTeam();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self_ = nullptr;
  }

  RDSmartPtr<CPlayerSelf> self_;
};

TEST_F(TeamWindowPixels, TheLeaderTheMembersAndTheSwitch) {
  auto team = std::make_unique<TeamInfo>();
  team->leaderId = 7;
  CopyTextField(team->leaderName, sizeof team->leaderName, "Me");
  const char* names[] = {"Me", "Ann", "Bo", "Cy"};
  team->memberCount = 4;
  for (uint32_t i = 0; i < 4; ++i) {
    team->members[i].playerId = i == 0 ? 7 : 20 + i;
    CopyTextField(team->members[i].name, sizeof team->members[i].name, names[i]);
  }
  CTeamDataMgr::GetInstance()->OnTeamInfo(*team);
  auto* window = new TeamWnd("TeamWnd");
  window->SetPosM(20, 20);
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(window->TryFindChildM("MemberLB"));
  ASSERT_NE(list, nullptr);
  list->SetCurSelM(0, 0);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const RDPoint grid = ScreenOf(list);
  const Points points = {
      {{at.x + 6, at.y + 150}, PictureAt(1901101000)},
      {{at.x + 74 + 27, at.y + 258 + 14}, PictureAt(1901101008)},
      {{at.x + 194 + 27, at.y + 258 + 14}, PictureAt(1901101016)},
      {{grid.x + 5 + 85, grid.y + 12}, PictureAt(1901101040)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The leader in orange; "Ann" (over the chosen row's plate) and "Bo" in
  // white on the first row, "Cy" alone on the second.
  EXPECT_GT(Count(px, ScreenOf(window->TryFindChildM("LeaderEdit")), 60, 20, TeamWnd::kLeaderColour), 6);
  const int32_t row = list->GetRowHeightM();
  EXPECT_GT(Count(px, {grid.x, grid.y}, 60, row, 0xFFFFFFFFu), 6) << "over the row plate";
  EXPECT_GT(Count(px, {grid.x + TeamWnd::kSecondColumnX, grid.y}, 60, row, 0xFFFFFFFFu), 6);
  EXPECT_GT(Count(px, {grid.x, grid.y + row}, 60, row, 0xFFFFFFFFu), 6);
  EXPECT_EQ(Count(px, {grid.x + TeamWnd::kSecondColumnX, grid.y + row}, 60, row, 0xFFFFFFFFu), 0);
  // The box is ticked: its checked picture, not the empty one.
  auto* allow = dynamic_cast<RDWnd2DCheckCL*>(window->TryFindChildM("AllowCB"));
  ASSERT_NE(allow, nullptr);
  EXPECT_TRUE(allow->GetCheckM());
  const RDPoint box = ScreenOf(allow);
  EXPECT_TRUE(NearRgb(At(px, box.x + 8, box.y + 8), PictureAt(1991000321))) << std::hex << At(px, box.x + 8, box.y + 8);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\TeamWindow.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  window->CloseM();
  RDGuiUpDatedataM();
}

} // namespace
