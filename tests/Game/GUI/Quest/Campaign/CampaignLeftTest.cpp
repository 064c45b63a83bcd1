// The side panel before leaving: the campaigns the player's level fits with
// their join buttons, the chosen campaign's details, and ESC staying.
#include "Platform/Window/VirtualKey.h"
#include "tests/Game/GUI/Quest/Campaign/CampaignFixture.h"

namespace campaignwnd {
namespace {

// Named as the window it tests: the window is ::CampaignLeft here.
class CampaignLeft : public CampaignTest {
protected:
  static ::CampaignLeft* OpenPanel() {
    Forms()->ShowCampaignLeft();
    Settle();
    return Panel();
  }
  static RDWnd2DListBoxCL* List() { return ListOf(Panel(), "CampaignList"); }
};

// Sixteen fitting names (a full one among them) and two that do not fit.
std::vector<Spec> Evening() {
  std::vector<Spec> specs = {
      {1, "Full", 2, "18:00:00", "20:00:00", 1, 60, 2, 2},
      {2, "Open", 2, "18:30:00", "20:00:00", 1, 60, 0, 5},
      {3, "High", 2, "18:00:00", "20:00:00", 31, 60},
      {4, "Open", 1, "12:02:00", "13:00:00"},
  };
  for (uint32_t id = 10; id < 24; ++id)
    specs.push_back({id, "Later" + std::to_string(id), 1, "21:00:00", "22:00:00"});
  return specs;
}

TEST_F(CampaignLeft, ListsTheFittingCampaignsWithAtMostFourteenJoinButtons) {
  ASSERT_NE(OpenPanel(), nullptr);
  EXPECT_EQ(SentOf("3:19"), std::vector<std::string>{"3:192"});
  EXPECT_EQ(Joins(Panel(), "BtnJoin", 14), "");
  Schedule(Evening());
  const std::vector<std::string> rows = Cells(List());
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
            (std::vector<std::string>{"Full|2/2 次", "Open|0/5 次", "Later23|0/无限制"}));
  EXPECT_EQ(Panel()->GetNameMap().at("Open"), 2u);
  EXPECT_EQ(Panel()->GetVisibleRows(), 14);
  // The full campaign's button stays dark.
  EXPECT_EQ(Joins(Panel(), "BtnJoin", 14), "01000000000000");
  Press(Panel(), "BtnJoin0");
  Press(Panel(), "BtnJoin1");
  EXPECT_EQ(SentOf("3:217"), std::vector<std::string>{"3:217 f1=2"});
  // Scrolled, the buttons stand for the rows beside them.
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(Panel()->TryFindChildM("VScrollBar"));
  ASSERT_NE(bar, nullptr);
  if (List()->GetRowCountM() > List()->GetVisibleRowCountM()) {
    bar->MoveTo(bar->GetPos() + 1);
    EXPECT_EQ(List()->GetTopRowM(), 1);
    EXPECT_EQ(Joins(Panel(), "BtnJoin", 14), "10000000000000");
  }
}

TEST_F(CampaignLeft, DetailsFollowTheChosenRowAndEscStaysInTheGame) {
  ASSERT_NE(OpenPanel(), nullptr);
  Panel()->SetExitMode(1);
  Schedule(Evening());
  Sent();
  ClickRow(List(), 1);
  EXPECT_EQ(SentOf("3:194"), std::vector<std::string>{"3:194 f1=2"});
  Detail(1, "其他", "x", "y");
  EXPECT_EQ(DetailViews(Panel()), (std::vector<std::string>{"", "", ""}));
  Detail(2, "传送员", "报名\\n出发", "奖励");
  EXPECT_EQ(DetailViews(Panel()), (std::vector<std::string>{"传送员", "报名/出发", "奖励"}));

  // ESC closes the panel; nobody leaves.
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  Settle();
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_NE(Hud(), nullptr);
  EXPECT_TRUE(SentOf("3:2 ").empty());
}

} // namespace
} // namespace campaignwnd
