// The campaign calendar: its two pages built from the schedule, the join
// buttons beside the visible rows, a campaign's details, the server clock,
// the box that stops the automatic opening, and a hostile server's records.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "tests/Game/GUI/Quest/Campaign/CampaignFixture.h"

namespace campaignwnd {
namespace {

// Twenty records of every state at noon for a player of level 30: two
// "Alpha" (in progress, starting soon), two "Delta" (full in progress, then
// joinable starting soon), levels 0-0 and 30-0, a state the store drops,
// two "Omega" (not started, ended) and twelve ended fillers.
std::vector<Spec> Day() {
  std::vector<Spec> specs = {
      {1, "Alpha", 2, "10:00:00", "13:00:00", 1, 60, 1, 3},
      {2, "Alpha", 1, "2026-12-14 12:03:00", "13:00:00"},
      {3, "Beta", 2, "11:00:00", "14:00:00", 0, 0},
      {4, "Gamma", 2, "11:30:00", "14:00:00", 30, 0},
      {5, "Delta", 2, "09:00:00", "15:00:00", 20, 40, 3, 3},
      {6, "Delta", 1, "12:05:00", "13:00:00", 20, 40, 0, 3},
      {7, "Omega", 1, "18:00:00", "19:00:00"},
      {8, "Omega", 3, "08:30:00", "09:00:00"},
      {9, "Zeta", 7, "12:00:00", "13:00:00"},
  };
  for (uint32_t id = 10; id <= 21; ++id) {
    char start[16];
    std::snprintf(start, sizeof start, "%02u:00:00", id - 10);
    specs.push_back({id, "Fill" + std::to_string(id), 3, start, "23:00:00", 1, 100});
  }
  return specs;
}

// Named as the window it tests: the window is ::Campaign here.
class Campaign : public CampaignTest {};

TEST_F(Campaign, OpeningAsksForTheScheduleOnThePageOfItsRoad) {
  // The button's and the hot key's road: the full list, still empty.
  ASSERT_NE(OpenCalendar(), nullptr);
  EXPECT_EQ(Calendar()->GetPage(), 0);
  EXPECT_EQ(SentOf("3:19"), std::vector<std::string>{"3:192"});
  EXPECT_TRUE(Shown(ListOf(Calendar(), "ItemLB1")));
  EXPECT_FALSE(Shown(ListOf(Calendar(), "ItemLB2")));
  EXPECT_TRUE(Cells(ListOf(Calendar(), "ItemLB1")).empty());
  EXPECT_EQ(Joins(Calendar(), "Btn1Join", 14) + Joins(Calendar(), "Btn2Join", 7), "");
  Forms()->CloseCampaign();
  Drop("Campaign");
  EXPECT_EQ(Calendar(), nullptr);

  // Opened by itself after entering the world: the fitting campaigns, and
  // the mark is spent.
  ClientEnvCL::Instance().campaignShown = 1;
  ASSERT_NE(OpenCalendar(), nullptr);
  EXPECT_EQ(Calendar()->GetPage(), 1);
  EXPECT_EQ(ClientEnvCL::Instance().campaignShown, 0);
  EXPECT_TRUE(Shown(ListOf(Calendar(), "ItemLB2")));
  EXPECT_FALSE(Shown(ListOf(Calendar(), "ItemLB1")));
  EXPECT_EQ(SentOf("3:19"), std::vector<std::string>{"3:192"});
  // A page tab shows its list; the other one hides.
  Press(Calendar(), "BtnPageFirst");
  EXPECT_EQ(Calendar()->GetPage(), 0);
  EXPECT_TRUE(Shown(ListOf(Calendar(), "ItemLB1")));
  EXPECT_FALSE(Shown(ListOf(Calendar(), "ItemLB2")));
}

TEST_F(Campaign, OpenedOnEnteringItLiesAboveTheDisplayMadeAfterIt) {
  // Entering the world opens the calendar; the first frame in the world
  // makes the heads-up display after it.
  CloseHud();
  ClientEnvCL::Instance().campaignShown = 1;
  ASSERT_NE(OpenCalendar(), nullptr);
  ASSERT_NE(Open(), nullptr);
  Settle();
  std::vector<RDWndBaseCL*>& desktop = RDGetDeskTop()->GetChildListM();
  const auto calendar = std::find(desktop.begin(), desktop.end(), Calendar());
  const auto display = std::find(desktop.begin(), desktop.end(), Hud());
  ASSERT_NE(calendar, desktop.end());
  ASSERT_NE(display, desktop.end());
  EXPECT_GT(calendar - desktop.begin(), display - desktop.begin()) << "the calendar lies under the display";
  // Its close button, where the mini map stands too, takes the click.
  Press(Calendar(), "CloseBtn");
  Drop("Campaign");
  EXPECT_EQ(Calendar(), nullptr);
}

TEST_F(Campaign, TheDayShowsEveryCampaignOnceAndTheFittingOnesByName) {
  ASSERT_NE(OpenCalendar(), nullptr);
  Schedule(Day());
  const std::vector<std::string> all = Cells(ListOf(Calendar(), "ItemLB1"), true);
  ASSERT_EQ(all.size(), 20u);
  const std::vector<std::string> head = {
      "09:00-15:00|Delta|20-40|进行中 FFFCDC04",  "10:00-13:00|Alpha|1-60|进行中 FFFCDC04",
      "11:00-14:00|Beta||进行中 FFFCDC04",        "11:30-14:00|Gamma|30-0|进行中 FFFCDC04",
      "12:03-13:00|Alpha|1-60|即将开始 FF79FF35", "12:05-13:00|Delta|20-40|即将开始 FF79FF35",
      "18:00-19:00|Omega|1-60|未开始 FF626262",   "00:00-23:00|Fill10|1-100|已结束 FF626262",
  };
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 8), head);
  EXPECT_EQ(all[16], "08:30-09:00|Omega|1-60|已结束 FF626262");
  // Every row carries its campaign; the joinable ones are in the row map.
  EXPECT_EQ(ListOf(Calendar(), "ItemLB1")->GetCellData(4, 0), 2u);
  EXPECT_EQ(Calendar()->GetRowMap(), (std::map<int32_t, uint32_t>{{1, 1}, {4, 2}, {5, 6}}));
  // Fourteen buttons on the full list, lit beside the joinable rows.
  EXPECT_EQ(Joins(Calendar(), "Btn1Join", 14), "01001100000000");

  Press(Calendar(), "BtnPageSecond");
  const std::vector<std::string> fit = Cells(ListOf(Calendar(), "ItemLB2"));
  ASSERT_EQ(fit.size(), 15u);
  EXPECT_EQ(std::vector<std::string>(fit.begin(), fit.begin() + 4),
            (std::vector<std::string>{"Delta|3/3 次", "Alpha|1/3 次", "Omega|0/无限制", "Fill10|0/无限制"}));
  // "Delta" joins with its starting-soon campaign, "Alpha" with the one in
  // progress; neither range 0-0 nor 30-0 holds level 30.
  EXPECT_EQ(Calendar()->GetNameMap().at("Delta"), 6u);
  EXPECT_EQ(Calendar()->GetNameMap().at("Alpha"), 1u);
  EXPECT_EQ(Calendar()->GetNameMap().at("Omega"), 0u);
  EXPECT_EQ(Calendar()->GetNameMap().count("Beta") + Calendar()->GetNameMap().count("Gamma"), 0u);
  EXPECT_EQ(Joins(Calendar(), "Btn2Join", 7), "1100000");
  EXPECT_EQ(Joins(Calendar(), "Btn1Join", 14), "");
  EXPECT_EQ(Calendar()->GetVisibleRows(1), 14);

  // A player of level 0 fits the campaign of levels 0 and 0, never 30-0.
  self_->GetProperty()->GetProp().attributes[RoleAttributeIds::kAttrLevel] = 0;
  Schedule(Day());
  EXPECT_EQ(Cells(ListOf(Calendar(), "ItemLB2")), std::vector<std::string>{"Beta|0/无限制"});
  EXPECT_EQ(Calendar()->GetPage(), 1) << "a new schedule keeps the page";
}

TEST_F(Campaign, JoinButtonsFollowTheScrolledRowsAndJoinTheirCampaign) {
  ASSERT_NE(OpenCalendar(), nullptr);
  Schedule(Day());
  Sent();
  RDWnd2DListBoxCL* all = ListOf(Calendar(), "ItemLB1");
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(Calendar()->TryFindChildM("VScrollBar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_GE(all->GetRowCountM() - all->GetVisibleRowCountM(), 3);
  // Three rows down: button 0 stands for row 3, button 1 for "Alpha" soon.
  bar->MoveTo(bar->GetPos() + 3);
  EXPECT_EQ(all->GetTopRowM(), 3);
  EXPECT_EQ(Joins(Calendar(), "Btn1Join", 14), "01100000000000");
  Press(Calendar(), "Btn1Join0");
  EXPECT_TRUE(SentOf("3:217").empty()) << "a disabled button";
  Press(Calendar(), "Btn1Join1");
  Press(Calendar(), "Btn1Join2");
  EXPECT_EQ(SentOf("3:217"), (std::vector<std::string>{"3:217 f1=2", "3:217 f1=6"}));

  // The fitting page joins through the name map: "Delta" with its
  // joinable campaign, not the full one its row shows.
  Press(Calendar(), "BtnPageSecond");
  Press(Calendar(), "Btn2Join0");
  Press(Calendar(), "Btn2Join2");
  EXPECT_EQ(SentOf("3:217"), std::vector<std::string>{"3:217 f1=6"});
}

TEST_F(Campaign, AChosenRowAsksForItsDetailsAndOnlyItsOwnAnswerFillsTheViews) {
  ASSERT_NE(OpenCalendar(), nullptr);
  Schedule(Day());
  Sent();
  RDWnd2DListBoxCL* all = ListOf(Calendar(), "ItemLB1");
  ClickRow(all, 1);
  EXPECT_EQ(SentOf("3:194"), std::vector<std::string>{"3:194 f1=1"});
  Detail(1, "长老", "第一行\\n第二行", "经验\\n金币");
  EXPECT_EQ(DetailViews(Calendar()), (std::vector<std::string>{"长老", "第一行/第二行", "经验/金币"}));
  // An answer for another campaign is dropped.
  Detail(2, "别人", "x", "y");
  EXPECT_EQ(DetailViews(Calendar())[0], "长老");
  // The next choice empties the views until its answer comes.
  ClickRow(all, 4);
  EXPECT_EQ(DetailViews(Calendar()), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(SentOf("3:194"), std::vector<std::string>{"3:194 f1=2"});
  // A page change clears that page's choice: its details no longer land.
  Press(Calendar(), "BtnPageSecond");
  Detail(2, "别人", "x", "y");
  EXPECT_EQ(DetailViews(Calendar())[0], "");
  Choose(ListOf(Calendar(), "ItemLB2"), 0);
  EXPECT_EQ(SentOf("3:194"), std::vector<std::string>{"3:194 f1=5"});
  Detail(5, "守卫", "满员", "");
  EXPECT_EQ(DetailViews(Calendar())[0], "守卫");
}

TEST_F(Campaign, TheClockTicksFromTheServersTimeOnceAScheduleSetIt) {
  ASSERT_NE(OpenCalendar(), nullptr);
  // No schedule: the clock stands.
  Tick(1001);
  Tick(1001);
  EXPECT_EQ(CampaignDataMgr::GetInstance()->ServerTime(), 0u);
  EXPECT_EQ(Text(Calendar(), "CampaignListTitleEdit"), "");
  Schedule(Day());
  EXPECT_EQ(Text(Calendar(), "CampaignListTitleEdit"), "当前时间 2026 年 12 月 14 日 星期一 12:00:00");
  Tick(1001);
  Tick(1001);
  EXPECT_EQ(CampaignDataMgr::GetInstance()->ServerTime(), kNoon + 2);
  EXPECT_EQ(Text(Calendar(), "CampaignListTitleEdit"), "当前时间 2026 年 12 月 14 日 星期一 12:00:03");
  // Every weekday by its name, the calendar fields from local time.
  const char* names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
  for (uint32_t day = 0; day < 7; ++day)
    EXPECT_NE(::Campaign::FormatCurrentTime(kNoon + day * 86400).find(names[day]), std::string::npos) << day;
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  EXPECT_EQ(::Campaign::FormatCurrentTime(kNoon), "当前时间 2026 年 12 月 14 日 星期一 20:00:00");
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST_F(Campaign, TheBoxStopsTheAutomaticOpeningInTheSettingsFile) {
  // The suite's folder switches the opening off: the box shows it ticked.
  ASSERT_NE(OpenCalendar(), nullptr);
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(Calendar()->TryFindChildM("AutoPopTipCB"));
  ASSERT_NE(box, nullptr);
  const bool startedOn = CGameSettingMgr::Instance()->GetBasicSetting()->m_AutoPopCampaign;
  EXPECT_EQ(box->GetCheckM(), !startedOn);
  const bool initial = box->GetCheckM();
  for (const bool tick : {!initial, initial}) {
    Press(Calendar(), "AutoPopTipCB");
    ASSERT_EQ(box->GetCheckM(), tick);
    // What the file holds, read by a store of its own.
    CGameSettingMgr fresh;
    EXPECT_EQ(fresh.GetBasicSetting()->m_AutoPopCampaign, !tick);
    // The next entry into the world remembers to open the calendar or not.
    Receive("3:1 f2=7");
    EXPECT_EQ(ClientEnvCL::Instance().campaignPop, tick ? 0 : 1);
  }
}

TEST_F(Campaign, HostileRecordsStayInsideTheirFields) {
  ASSERT_NE(OpenCalendar(), nullptr);
  auto record = std::make_unique<CClientGS::CampaignNtf>();
  *record = {};
  record->f1 = 0;
  record->campaignCount = 50;
  for (uint32_t i = 0; i < 50; ++i) {
    CampaignEntry& e = record->campaigns[i];
    e.f1 = i + 1;
    std::memset(e.f2, 'N', sizeof e.f2);
    std::memset(e.f4, '9', sizeof e.f4);
    std::memset(e.f5, ':', sizeof e.f5);
    e.f6 = 0;
    e.f7 = 4294967295u;
    e.f8 = 255;
    e.f9 = 0;
    e.f10 = uint8_t(1 + i % 3);
  }
  Deliver(*record);
  RDWnd2DListBoxCL* all = ListOf(Calendar(), "ItemLB1");
  ASSERT_EQ(all->GetRowCountM(), 50);
  EXPECT_TRUE(Bounded(all->GetItemTextM(0, 1), 'N', 256));
  EXPECT_EQ(all->GetItemTextM(0, 2), "0-4294967295");
  // One name: one row on the fitting page, joinable.
  RDWnd2DListBoxCL* fit = ListOf(Calendar(), "ItemLB2");
  ASSERT_EQ(fit->GetRowCountM(), 1);
  EXPECT_EQ(fit->GetItemTextM(0, 0), all->GetItemTextM(0, 1));
  EXPECT_EQ(fit->GetItemTextM(0, 1), "255/无限制");
  // A schedule without a time shows the local clock's now.
  EXPECT_EQ(Text(Calendar(), "CampaignListTitleEdit"), "当前时间 2026 年 12 月 14 日 星期一 10:00:00");
  Choose(all, 0);
  CClientGS::CampaignInfoNtf detail{};
  detail.campaignId = uint32_t(all->GetCellData(0, 0));
  std::memset(detail.f2, 'P', sizeof detail.f2);
  std::memset(detail.f3, '\\', sizeof detail.f3);
  std::memset(detail.f4, 'n', sizeof detail.f4);
  Deliver(detail);
  EXPECT_TRUE(Bounded(Text(Calendar(), "CampaignNPCEdit"), 'P', 256));
  // No schedule time: the clock does not move.
  Tick(1001);
  EXPECT_EQ(CampaignDataMgr::GetInstance()->ServerTime(), 0u);
}

} // namespace
} // namespace campaignwnd
