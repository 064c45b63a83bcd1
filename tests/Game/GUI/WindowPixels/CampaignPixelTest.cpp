// The campaign calendar and the side panel before leaving on a real GL
// canvas with the game's window pictures: the frame, the page tabs, the
// clock line in its green, the campaign rows with the state in its colour
// and the join buttons beside the joinable rows; the panel's fitting
// campaigns with their join buttons and its exit button. The pictures are
// saved beside the test program (Campaign.png, CampaignLeft.png).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Quest/Campaign.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

class CampaignPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"Campaign", "CampaignLeft"}, nullptr));
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->GetProperty()->GetProp().attributes[RoleAttributeIds::kAttrLevel] = 20;
    GameSence::Instance()->SetPlayerSelf(self_.get());
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    CampaignDataMgr::GetInstance()->ClearData();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
  }
  // In progress and open to level 20, then one that is not, then one ended.
  static void Schedule() {
    auto record = std::make_unique<CClientGS::CampaignNtf>();
    *record = {};
    record->f1 = 1797249600; // 2026-12-14 12:00:00 UTC
    record->campaignCount = 3;
    const struct {
      const char* name;
      uint8_t state;
      const char* start;
      uint32_t minLevel;
    } specs[] = {{"Wolf Watch", 2, "10:00:00", 1}, {"Deep Dive", 2, "11:00:00", 40}, {"Dawn Run", 3, "06:00:00", 1}};
    for (uint32_t i = 0; i < 3; ++i) {
      CampaignEntry& e = record->campaigns[i];
      e.f1 = 501 + i;
      std::strcpy(e.f2, specs[i].name);
      std::strcpy(e.f4, specs[i].start);
      std::strcpy(e.f5, "23:00:00");
      e.f6 = specs[i].minLevel;
      e.f7 = 60;
      e.f9 = 3;
      e.f10 = specs[i].state;
    }
    CampaignDataMgr::GetInstance()->OnCampaignList(*record);
  }

  RDSmartPtr<CPlayerSelf> self_;
};

TEST_F(CampaignPixels, TheDaysCampaignsWithTheirStatesClockAndJoinButtons) {
  auto* window = new Campaign("Campaign");
  window->SetPosM(4, 2);
  Schedule();
  window->RefreshCampaignList();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const RDPoint join = ScreenOf(window->TryFindChildM("Btn1Join0"));
  // The tab of the page not shown; the shown page's tab is drawn pressed.
  const RDPoint tab = ScreenOf(window->TryFindChildM("BtnPageSecond"));
  const Points points = {
      {{at.x + 6, at.y + 300}, PictureAt(1990198000)},
      {{join.x + 4, join.y + 4}, PictureAt(1990198040)},
      {{tab.x + 4, tab.y + 4}, PictureAt(1990198012)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(window->TryFindChildM("ItemLB1"));
  ASSERT_NE(list, nullptr);
  const RDPoint rows = ScreenOf(list);
  const int32_t row = list->GetRowHeightM();
  // The state column: in progress in yellow on the first two rows, ended in
  // grey on the third.
  EXPECT_GT(Count(px, {rows.x + 314, rows.y}, 70, row * 2, 0xFFFCDC04), 10);
  EXPECT_GT(Count(px, {rows.x + 314, rows.y + row * 2}, 70, row, 0xFF626262), 10);
  EXPECT_EQ(Count(px, {rows.x + 314, rows.y + row * 2}, 70, row, 0xFFFCDC04), 0);
  // Three buttons beside three rows; the clock line in green, whole.
  EXPECT_TRUE(window->TryFindChildM("Btn1Join2")->IsVisibleM());
  EXPECT_FALSE(window->TryFindChildM("Btn1Join3")->IsVisibleM());
  const RDPoint clock = ScreenOf(window->TryFindChildM("CampaignListTitleEdit"));
  EXPECT_GT(Count(px, clock, 480, 24, 0xFF5B8C39), 40);
  EXPECT_GT(Count(px, {clock.x + 300, clock.y}, 180, 24, 0xFF5B8C39), 10) << "the time at the line's end";
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\Campaign.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  window->CloseM();
  RDGuiUpDatedataM();
}

TEST_F(CampaignPixels, TheLeavePanelListsTheFittingCampaignsWithTheirButtons) {
  auto* panel = new CampaignLeft("CampaignLeft");
  panel->SetPosM(90, 0);
  panel->SetExitMode(1);
  Schedule();
  panel->RefreshCampaignList();
  RDGuiUpDatedataM();
  DrawStraight(panel);
  const RDPoint at = ScreenOf(panel);
  const RDPoint join = ScreenOf(panel->TryFindChildM("BtnJoin0"));
  const RDPoint exit = ScreenOf(panel->TryFindChildM("ExitGame"));
  const Points points = {
      {{at.x + 6, at.y + 300}, PictureAt(1991000550)},
      {{join.x + 4, join.y + 4}, PictureAt(1990198116)},
      {{exit.x + 4, exit.y + 4}, PictureAt(1904700002)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(panel->TryFindChildM("CampaignList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRowCountM(), 2) << "level 20 fits two of the three";
  const RDPoint rows = ScreenOf(list);
  EXPECT_GT(Count(px, rows, 150, list->GetRowHeightM() * 2, 0xFFFFFFFF), 20);
  EXPECT_TRUE(panel->TryFindChildM("BtnJoin1")->IsVisibleM());
  EXPECT_FALSE(panel->TryFindChildM("BtnJoin2")->IsVisibleM());
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\CampaignLeft.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  panel->CloseM();
  RDGuiUpDatedataM();
}

} // namespace
