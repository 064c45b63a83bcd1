// The achievement window on the item window fixture's Achievement rows
// (twelve types; the first with three achievements and rewards), the real
// achievement store fed the server's lists, the game's seams, and the type
// buttons drawn with the fixture's font of fixed advances.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Role/AchieveWnd.h"
#include "Game/GUI/Role/RDWnd2DButtonCLEx.h"
#include "tests/Game/GUI/Role/RoleWindowFixture.h"

namespace achievewnd {

using Window = ::AchieveWnd;

class AchieveWnd : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    CAchieveDataMgr::GetInstance()->ClearData();
  }
  void TearDown() override {
    CAchieveDataMgr::GetInstance()->ClearData();
    RoleWindowTest::TearDown();
  }

  static Window* Open() {
    GUIFormManager::GetInstance()->ShowAchieveWnd();
    return GUIFormManager::GetInstance()->GetAchieveWnd();
  }
  // The server's full list of states (3:250) through the store.
  static void States(const std::vector<std::pair<uint16_t, uint8_t>>& entries) {
    auto list = std::make_unique<CClientGS::AchieveNtf>();
    *list = {};
    list->achievementCount = uint16_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      list->achievements[i] = AchieveEntry{entries[i].first, entries[i].second, 0};
    CAchieveDataMgr::GetInstance()->OnAchieveList(*list);
  }
  static RDWnd2DListBoxCL* List(Window* w) { return dynamic_cast<RDWnd2DListBoxCL*>(w->FindChildM("AchieveListLB")); }
  static std::vector<std::string> Rows(Window* w) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < List(w)->GetRowCountM(); ++r)
      rows.push_back(List(w)->GetItemTextM(r, 0));
    return rows;
  }
  static int32_t Chosen(Window* w) { return List(w)->GetCurSelM().y; }
  // A click on row `row` of the list.
  static void ClickRow(Window* w, int32_t row) {
    List(w)->SetCurSelM(row, 0);
    w->AchieveList_OnSelect(EventDataD(List(w), 0, 0, row));
  }
  static bool Enabled(Window* w, const std::string& name) { return w->FindChildM(name)->IsEnableM(); }
  // The shown type buttons' captions' types (their parameters), by button.
  static std::vector<int32_t> ShownTypes(Window* w) {
    std::vector<int32_t> types;
    for (int32_t i = 0; i < Window::kTypesPerPage; ++i)
      if (RDWnd2DButtonCLEx* b = w->GetTypeButton(i); b != nullptr && b->IsVisibleM())
        types.push_back(int32_t(b->GetParam()));
    return types;
  }
  static int BarPercent(Window* w, const std::string& name) {
    auto* bar = dynamic_cast<RDWnd2DImageCL*>(w->FindChildM(name));
    return int(std::lround(bar->GetPart().right * 100.0 / bar->GetSizeM().width));
  }
  // The claims sent (3:251) as their ids, and every other frame as its id.
  std::vector<std::string> Claims() {
    std::vector<std::string> out;
    for (; claimSeen_ < net_.frames.size(); ++claimSeen_) {
      const std::vector<uint8_t>& f = net_.frames[claimSeen_];
      if (f.size() < 8)
        continue;
      const int id = f[6] | f[7] << 8;
      out.push_back(std::to_string(id) + (id == 251 && f.size() >= 10 ? " " + std::to_string(f[8] | f[9] << 8) : ""));
    }
    return out;
  }
  static MessageBoxCL* Box() {
    auto* box = dynamic_cast<MessageBoxCL*>(RDGetDeskTop()->FindChildM("MessageBox"));
    return box != nullptr && box->IsAliveM() ? box : nullptr;
  }
  static void FollowLink(const std::string& param) {
    HyperLinkHelper::LinkData link;
    link.data = {{"WND", "成就"}, {"PARAM", param}};
    HyperLinkHelper::GetInstance()->OnUILinkClick(&link);
  }

  size_t claimSeen_ = 0;
};

TEST_F(AchieveWnd, TwelveTypesMakeTwoPagesOfTypeButtons) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Claims(), std::vector<std::string>{"249"});
  EXPECT_EQ(ShownTypes(w), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(w->GetTypeButton(0)->GetIsActivePageBtn());
  EXPECT_EQ(Text(w, "PageEdit1"), "1/2");
  EXPECT_FALSE(Enabled(w, "PrevBtn1"));
  EXPECT_TRUE(Enabled(w, "NextBtn1"));
  // The page's first type is listed, its first achievement chosen.
  EXPECT_EQ(w->GetCurrentType(), 1);
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"First blood", "Wolf hunter", "Third"}));
  EXPECT_EQ(Chosen(w), 0);
  EXPECT_EQ(Text(w, "TypeNameED"), "战斗");

  Press(w, "NextBtn1");
  EXPECT_EQ(ShownTypes(w), (std::vector<int32_t>{11, 12}));
  for (int32_t i = 2; i < Window::kTypesPerPage; ++i)
    EXPECT_EQ(int32_t(w->GetTypeButton(i)->GetParam()), -1) << i;
  EXPECT_EQ(Text(w, "PageEdit1"), "2/2");
  EXPECT_TRUE(Enabled(w, "PrevBtn1"));
  EXPECT_FALSE(Enabled(w, "NextBtn1"));
  EXPECT_EQ(Rows(w), std::vector<std::string>{"A11"});

  // A type button lists its type and alone looks pressed.
  Press(w, "TypeBtn1");
  EXPECT_EQ(w->GetCurrentType(), 12);
  EXPECT_EQ(Rows(w), std::vector<std::string>{"A12"});
  EXPECT_FALSE(w->GetTypeButton(0)->GetIsActivePageBtn());
  EXPECT_TRUE(w->GetTypeButton(1)->GetIsActivePageBtn());

  Press(w, "PrevBtn1");
  EXPECT_EQ(Text(w, "PageEdit1"), "1/2");
  EXPECT_EQ(w->GetCurrentType(), 1);
}

TEST_F(AchieveWnd, WithoutTypesEverythingIsEmptyAndTheArrowsOff) {
  // The groups emptied for the window's life, put back afterwards.
  std::list<AchievementGroup> kept;
  kept.swap(*CDBManager::Instance()->GetAchievementGroups());
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ShownTypes(w).empty());
  EXPECT_EQ(Text(w, "PageEdit1"), "0/0");
  EXPECT_FALSE(Enabled(w, "PrevBtn1"));
  EXPECT_FALSE(Enabled(w, "NextBtn1"));
  EXPECT_EQ(List(w)->GetRowCountM(), 0);
  // Arrows pressed anyway keep the page valid.
  w->NextBtn_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  w->PrevBtn_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  w->PrevBtn_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  EXPECT_EQ(w->GetPage(), 0);
  EXPECT_EQ(Text(w, "PageEdit1"), "0/0");
  kept.swap(*CDBManager::Instance()->GetAchievementGroups());
}

TEST_F(AchieveWnd, RowsShowTheirStateAndOnlyAnUnclaimedOneCanBeClaimed) {
  struct Case {
    uint8_t state;
    uint32_t colour;
    const char* text;
    bool claimable;
  };
  // A state the window does not know (7) looks unknown.
  const Case cases[] = {{0, 0xFFFFFFFF, "First blood", false},
                        {1, 0xFFF04140, "First blood(未完成)", false},
                        {2, 0xFFFEE24E, "First blood(未领取)", true},
                        {3, 0xFF79FF35, "First blood(已领取)", false},
                        {7, 0xFFFFFFFF, "First blood", false}};
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    States({{101, c.state}, {102, 1}});
    EXPECT_EQ(List(w)->GetItemTextM(0, 0), c.text) << int(c.state);
    EXPECT_EQ(List(w)->GetCellColor(0, 0), c.colour) << int(c.state);
    EXPECT_EQ(Enabled(w, "GetAwardBtn"), c.claimable) << int(c.state);
  }
  // Every row follows its own state; one the list leaves out is unknown.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{"First blood", "Wolf hunter(未完成)", "Third"}));
  // The row of an id without a record shows no text.
  List(w)->SetCellData(2, 0, 77777);
  w->RefreshList();
  EXPECT_EQ(List(w)->GetItemTextM(2, 0), "");
}

TEST_F(AchieveWnd, AChosenAchievementShowsItsDescriptionAndRewards) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  States({{101, 2}});
  ClickRow(w, 0);
  EXPECT_TRUE(Enabled(w, "GetAwardBtn"));
  EXPECT_EQ(Text(w, "ExpAwardED"), "500");
  EXPECT_EQ(Text(w, "GoldAwardED"), "20");
  EXPECT_EQ(Text(w, "BindGoldAwardED"), "7");
  // "\n" in the table's text breaks the line.
  auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(w->FindChildM("AchieveDesc"));
  EXPECT_EQ(desc->GetLineCount(), 2);
  auto* typeDesc = dynamic_cast<RDWnd2DRichEditCL*>(w->FindChildM("TypeDesc"));
  EXPECT_EQ(typeDesc->GetLineCount(), 2);
  // Three bound potions; an award of count 0 and one of an unknown key
  // leave their cells and counts empty; so does a fourth without any.
  const ItemGUIDataCL* potion = w->GetAwardRecord(0);
  EXPECT_EQ(potion->ObjID, 5);
  EXPECT_EQ(potion->IconID, 1001u);
  EXPECT_EQ(potion->Count, 1u);
  EXPECT_EQ(potion->UserFlag, 1u);
  EXPECT_EQ(Text(w, "ItemNum0"), "× 3");
  for (int32_t k = 1; k < Window::kAwardCells; ++k) {
    EXPECT_EQ(w->GetAwardRecord(k)->ObjID, 0) << k;
    EXPECT_FALSE(w->GetAwardRecord(k)->IsValid()) << k;
    EXPECT_EQ(Text(w, "ItemNum" + std::to_string(k)), "") << k;
  }
  // Another achievement empties the potion's cell.
  ClickRow(w, 2);
  EXPECT_EQ(w->GetAwardRecord(0)->ObjID, 0);
  EXPECT_EQ(Text(w, "ExpAwardED"), "0");
  EXPECT_FALSE(Enabled(w, "GetAwardBtn"));
}

TEST_F(AchieveWnd, AClaimAsksTheServerOnlyFromTheAwardLevelOn) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  Claims();
  States({{101, 2}, {102, 2}});
  // Level 12 is below Wolf hunter's 50: the box says so, nothing is sent.
  ClickRow(w, 1);
  Press(w, "GetAwardBtn");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetMessageText(), "您的等级不够，必须达到50级才能领取！");
  EXPECT_TRUE(Claims().empty());
  Box()->CloseM();
  ClickRow(w, 0);
  Press(w, "GetAwardBtn");
  EXPECT_EQ(Claims(), std::vector<std::string>{"251 101"});
  // Without a chosen row nothing is sent.
  List(w)->SetCurSelM(-1, 0);
  w->GetAwardBtn_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  EXPECT_TRUE(Claims().empty());
}

TEST_F(AchieveWnd, ProgressBarsShowDoneOfTotal) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  // Without states the bars and their texts stay as made.
  EXPECT_EQ(BarPercent(w, "AllTypeProcImg"), 0);
  EXPECT_EQ(Text(w, "AllTypeProcRto"), "");
  States({{101, 2}, {102, 1}, {103, 3}, {201, 1}});
  EXPECT_EQ(BarPercent(w, "AllTypeProcImg"), 50);
  EXPECT_EQ(Text(w, "AllTypeProcRto"), "2/4");
  EXPECT_EQ(BarPercent(w, "OneTypeProcImg"), 67);
  EXPECT_EQ(Text(w, "OneTypeProcRto"), "2/3");
}

TEST_F(AchieveWnd, ALinkShowsItsAchievementOnThePageOfItsType) {
  // The window opened by the link jumps once the store's list arrives.
  FollowLink("102");
  Window* w = GUIFormManager::GetInstance()->GetAchieveWnd();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetCurrentText(), "102");
  States({{101, 1}});
  EXPECT_EQ(w->GetCurrentText(), "");
  EXPECT_EQ(Chosen(w), 1);

  // Open already: a type on the other page brings that page.
  FollowLink("1201");
  EXPECT_EQ(w->GetCurrentText(), "");
  EXPECT_EQ(Text(w, "PageEdit1"), "2/2");
  EXPECT_EQ(ShownTypes(w), (std::vector<int32_t>{11, 12}));
  EXPECT_FALSE(w->GetTypeButton(0)->GetIsActivePageBtn());
  EXPECT_TRUE(w->GetTypeButton(1)->GetIsActivePageBtn());
  EXPECT_TRUE(Enabled(w, "PrevBtn1"));
  EXPECT_FALSE(Enabled(w, "NextBtn1"));
  EXPECT_EQ(Rows(w), std::vector<std::string>{"A12"});
  EXPECT_EQ(Chosen(w), 0);

  // An achievement of a type outside the groups, and an unknown id, leave
  // the page as it is; the arrows still lead to valid pages.
  for (const char* key : {"900", "77777", "nonsense"}) {
    FollowLink(key);
    EXPECT_EQ(w->GetPage(), 1) << key;
    EXPECT_EQ(Text(w, "PageEdit1"), "2/2") << key;
    EXPECT_EQ(Rows(w), std::vector<std::string>{"A12"}) << key;
    EXPECT_EQ(w->GetCurrentText(), "") << key;
  }
  Press(w, "PrevBtn1");
  EXPECT_EQ(Text(w, "PageEdit1"), "1/2");
}

TEST_F(AchieveWnd, ClosingFreesTheAwardRecordsAndRefreshesTheItemWindows) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  ClickRow(w, 0);
  const uint32_t handle = w->GetAwardRecord(0)->GetHandle();
  ASSERT_NE(ItemGUIDataCL::FromHandle(handle), nullptr);
  GameItemData::GetInstance()->UpdataItemToUI();
  ASSERT_EQ(GameItemData::GetInstance()->GetNeedUpdate(), 0u);
  GUIFormManager::GetInstance()->CloseAchieveWnd();
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(GUIFormManager::GetInstance()->GetAchieveWnd(), nullptr);
  EXPECT_EQ(ItemGUIDataCL::FromHandle(handle), nullptr);
  EXPECT_NE(GameItemData::GetInstance()->GetNeedUpdate(), 0u);
}

// ---- the two-line type button ----

class ButtonCLEx : public AchieveWnd {
protected:
  // The texts the button draws, as "x y text".
  std::vector<std::string> DrawnTexts(RDWnd2DButtonCLEx* b) {
    canvas_.Clear();
    b->DrawM(&canvas_);
    std::vector<std::string> out;
    for (const Record& r : canvas_.Records())
      if (std::string line = itemwnd::Line(r); line.rfind("text ", 0) == 0) {
        std::istringstream in(line.substr(5));
        std::string x, y, colour, text;
        in >> x >> y >> colour;
        std::getline(in >> std::ws, text);
        out.push_back(x + " " + y + " " + text);
      }
    return out;
  }
  RDWnd2DButtonCLEx* Make(const std::string& caption) {
    auto* b = new RDWnd2DButtonCLEx("CaptionBtn" + std::to_string(++made_), RDGetDeskTop(), 0, 0, 0, 46, 40, 0);
    b->SetSizeM(46, 40);
    b->SetCaption(caption);
    return b;
  }
  int made_ = 0;
};

TEST_F(ButtonCLEx, CaptionsWrapIntoAtMostTwoCentredLines) {
  // The cut width is 6 x 2 + 3 = 15 pixels of the 6-pixel font: two
  // letters or one Chinese character a line. Two lines stand in slots of
  // (40 - 8) / 2 = 16 pixels, one in a slot of 32, 4 from the top.
  struct Case {
    const char* caption;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"Gathering", {"17 6 Ga", "17 22 th"}},
      {"Go", {"17 14 Go"}},
      {"采集大师", {"17 6 采", "17 22 集"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    RDWnd2DButtonCLEx* b = Make(c.caption);
    EXPECT_EQ(DrawnTexts(b), c.drawn) << c.caption;
    // The lines stay for later frames.
    EXPECT_EQ(DrawnTexts(b), c.drawn) << c.caption;
  }
  // A narrow button: its half is below 1, so the line starts at 0.
  RDWnd2DButtonCLEx* narrow = Make("Go");
  narrow->SetSizeM(10, 40);
  EXPECT_EQ(DrawnTexts(narrow), std::vector<std::string>{"0 14 Go"});
}

TEST_F(ButtonCLEx, APressedOrActiveButtonDrawsOnePixelLower) {
  RDWnd2DButtonCLEx* b = Make("Gathering");
  b->SetIsActivePageBtn(true);
  EXPECT_EQ(DrawnTexts(b), (std::vector<std::string>{"18 7 Ga", "18 23 th"}));
  b->SetIsActivePageBtn(false);
  b->LButtonDownM(0, nullptr);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kPressed);
  EXPECT_EQ(DrawnTexts(b), (std::vector<std::string>{"18 7 Ga", "18 23 th"}));
}

TEST_F(ButtonCLEx, TheWholeRectangleTakesThePointer) {
  RDWnd2DButtonCLEx* b = Make("Go");
  b->SetImageID(1990470020);
  b->SetSizeM(46, 40);
  for (const RDPoint inside : {RDPoint{0, 0}, RDPoint{45, 39}, RDPoint{23, 1}})
    EXPECT_TRUE(b->PtInWindowM(inside.x, inside.y)) << inside.x << " " << inside.y;
  for (const RDPoint outside : {RDPoint{46, 10}, RDPoint{-1, 10}, RDPoint{10, 40}})
    EXPECT_FALSE(b->PtInWindowM(outside.x, outside.y)) << outside.x << " " << outside.y;
}

} // namespace achievewnd
