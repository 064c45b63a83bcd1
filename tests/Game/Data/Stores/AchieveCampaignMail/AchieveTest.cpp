// The achievement store: lists and updates counted against the table, the
// completion notice in the chat and as an announcement, the requests.
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Lua/LuaScriptManager.h"
#include "RecordStoresFixture.h"

namespace {

// The announcement queue cuts its texts by a font of the interface's canvas.
class AchieveFontCanvas : public DXCanvas {
public:
  // The font loader is shared by all canvases, so it is set just for this LoadFonts call and taken
  // away again; otherwise a canvas made later in the process would be handed test fonts too.
  AchieveFontCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

// Builds a list record. The entries are all written whatever carried says, so a count of 3 with
// four entries leaves a filled one behind the count, which the store must not read. The default -1
// announces as many as were given.
std::unique_ptr<CClientGS::AchieveNtf> AchieveList(std::vector<std::pair<uint16_t, uint8_t>> entries,
                                                   int carried = -1) {
  auto list = std::make_unique<CClientGS::AchieveNtf>();
  *list = {};
  list->achievementCount = uint16_t(carried < 0 ? entries.size() : size_t(carried));
  for (size_t i = 0; i < entries.size(); ++i)
    list->achievements[i] = AchieveEntry{entries[i].first, entries[i].second, 0};
  return list;
}

// Adds to the record fixture a canvas with a font, without which a completion notice could not be
// cut for the announcement queue.
class AchieveDataMgr : public RecordStoresTest {
protected:
  // The interface manager is renewed before it gets the canvas, so nothing from an earlier test is
  // left in it.
  void SetUp() override {
    RecordStoresTest::SetUp();
    RDUIManagerCL::ResetForTest();
    canvas = std::make_unique<AchieveFontCanvas>();
    RDGetUIManager()->SetCanvas(canvas.get());
    store = CAchieveDataMgr::GetInstance();
  }
  // The manager lets go of the canvas before the canvas is freed, as it holds a plain pointer. The
  // script manager is reset because one test switches a global off, which would silence the
  // notices of the tests after it.
  void TearDown() override {
    LuaScriptManager::ResetForTest();
    RecordStoresTest::TearDown();
    RDGetUIManager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    canvas.reset();
  }
  // The length of the waiting queue, not a count of calls. Reset() does not empty it, so a notice
  // queued earlier in a test is still counted.
  size_t Announced() const { return CAnnPlayDataMgr::GetInstance()->GetQueue().size(); }
  CAchieveDataMgr* store = nullptr;
  std::unique_ptr<AchieveFontCanvas> canvas;
};

// Runs before any test loads the tables (the tables are the process's).
TEST_F(AchieveDataMgr, WithoutTheTableNothingChanges) {
  // The tables stay loaded for the rest of the process, so under another test order the case
  // cannot be set up any more and is skipped instead of failing.
  if (CDBManager::Instance()->GetAchievementTable())
    GTEST_SKIP() << "the tables were loaded by an earlier test";
  store->OnAchieveList(*AchieveList({{7, 2}}));
  store->OnAchieveUpdate(AchieveEntry{7, 2, 0});
  EXPECT_TRUE(store->GetStates().empty());
  // The pair is completed first, then all counted achievements.
  EXPECT_EQ(store->GetTotals(), std::make_pair(0u, 0u));
  EXPECT_TRUE(state.lines.empty());
  EXPECT_EQ(Announced(), 0u);
}

TEST_F(AchieveDataMgr, ListCountsOnlyTheTablesIdsAndOnlyWhatWasCarried) {
  LoadAchievementTableOnce();
  // The window has to be open for its Refresh to be recorded; Reset then drops the calls that
  // opening it made.
  windows.GUIFormManager_ShowAchieveWnd();
  Reset();
  // 500 is not in the table; 9 lies beyond the carried count.
  store->OnAchieveList(*AchieveList({{7, 1}, {500, 2}, {8, 3}, {9, 2}}, 3));
  // Of the three carried entries 500 is not counted, leaving 7 and 8 as the total of 2. State 1 is
  // not completed and state 3 is, so one is done.
  EXPECT_EQ(store->GetTotals(), std::make_pair(1u, 2u));
  EXPECT_EQ(store->GetState(7), 1);
  EXPECT_EQ(store->GetState(8), 3);
  // An id that was refused reads as 0, the same as one the store has not heard of.
  EXPECT_EQ(store->GetState(500), 0);
  EXPECT_EQ(store->GetState(9), 0);
  ASSERT_NE(store->GetTypeCounts(1), nullptr);
  EXPECT_EQ(store->GetTypeCounts(1)->done, 1u);
  EXPECT_EQ(store->GetTypeCounts(1)->total, 2u);
  // A type without a counted achievement has no record at all, so callers get null and not a pair
  // of zeros.
  EXPECT_EQ(store->GetTypeCounts(2), nullptr);
  EXPECT_EQ(Called("AchieveWnd::Refresh"), 1u);
  // A later list replaces the earlier whole.
  store->OnAchieveList(*AchieveList({{9, 2}}));
  EXPECT_EQ(store->GetTotals(), std::make_pair(1u, 1u));
  EXPECT_EQ(store->GetState(7), 0);
  // The counts per type are rebuilt with the list: 9 is not of type 1, so that record is gone, not
  // merely set to zero.
  EXPECT_EQ(store->GetTypeCounts(1), nullptr);
}

TEST_F(AchieveDataMgr, CompletionCountsOnceAndIsAnnouncedWithItsLink) {
  LoadAchievementTableOnce();
  // The list comes first because an update is stored only once there is one; state 1 leaves both
  // achievements open.
  store->OnAchieveList(*AchieveList({{7, 1}, {8, 1}}));
  windows.GUIFormManager_ShowAchieveWnd();
  Reset();
  store->OnAchieveUpdate(AchieveEntry{7, 2, 0});
  EXPECT_EQ(store->GetTotals(), std::make_pair(1u, 2u));
  EXPECT_EQ(store->GetTypeCounts(1)->done, 1u);
  EXPECT_EQ(store->GetState(7), 2);
  // The link carries the achievement's id as PARAM and its name from the table as STR, inside a
  // colour block that opens and closes around it.
  const std::string text =
      "你已经完成成就\"#COLORCOLOR_GREENG##UILINK<WND:成就,PARAM:7,STR:初出茅庐>##COLOREND#\","
      "请到成就界面领取奖励";
  ASSERT_EQ(state.lines.size(), 1u);
  EXPECT_EQ(state.lines[0].text, text);
  EXPECT_EQ(state.lines[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(state.lines[0].colour2, 0xFFD10108u);
  EXPECT_EQ(state.lines[0].flag, 1);
  ASSERT_EQ(Announced(), 1u);
  const AnnRecord& ann = CAnnPlayDataMgr::GetInstance()->GetQueue().front();
  EXPECT_EQ(ann.title, "成就完成");
  EXPECT_EQ(ann.duration, 5000u);
  // The open window is handed the id as text, "7" in quotes, not as a number.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "call AchieveWnd::SetCurrentText obj \"7\""), calls.end());
  EXPECT_EQ(Called("AchieveWnd::Refresh"), 1u);

  // Another completed state: neither counted again nor announced.
  Reset();
  // From 2 to 3 is a change between two completed states. What counts is the step into completion,
  // so the new state is stored but the totals and the notices stay.
  store->OnAchieveUpdate(AchieveEntry{7, 3, 0});
  EXPECT_EQ(store->GetTotals(), std::make_pair(1u, 2u));
  EXPECT_EQ(store->GetState(7), 3);
  EXPECT_TRUE(state.lines.empty());
  // This is the notice from the first update, still waiting in the queue, not a new one.
  EXPECT_EQ(Announced(), 1u);

  // An id the table lacks changes nothing.
  store->OnAchieveUpdate(AchieveEntry{500, 2, 0});
  EXPECT_EQ(store->GetState(500), 0);
  EXPECT_TRUE(state.lines.empty());
}

// Without a list there is nothing to update, so states and totals stay empty; the player still
// gets the chat line and the announcement.
TEST_F(AchieveDataMgr, UpdateBeforeAnyListIsAnnouncedButNotStored) {
  LoadAchievementTableOnce();
  store->OnAchieveUpdate(AchieveEntry{7, 2, 0});
  EXPECT_TRUE(store->GetStates().empty());
  EXPECT_EQ(store->GetTotals(), std::make_pair(0u, 0u));
  EXPECT_EQ(state.lines.size(), 1u);
  EXPECT_EQ(Announced(), 1u);
}

TEST_F(AchieveDataMgr, TheScriptsSwitchSilencesTheNoticeButNotTheCount) {
  LoadAchievementTableOnce();
  // A fresh script state, so that ShowAchieveMsg is certain to be unset for the first half of the
  // test.
  LuaScriptManager::ResetForTest();
  LuaScriptManager* lua = LuaScriptManager::GetInstance();
  lua->Init();
  // The global absent: announced.
  store->OnAchieveList(*AchieveList({{7, 1}, {8, 1}}));
  store->OnAchieveUpdate(AchieveEntry{7, 2, 0});
  EXPECT_EQ(state.lines.size(), 1u);
  // Only an explicit false silences the notice here; the unset global above let it through.
  ASSERT_TRUE(lua->DoString("LuaGlobal.ShowAchieveMsg = false"));
  Reset();
  store->OnAchieveUpdate(AchieveEntry{8, 2, 0});
  // Achievement 8 is counted although nothing was said about it: 7 and 8 make two of two.
  EXPECT_EQ(store->GetTotals(), std::make_pair(2u, 2u));
  EXPECT_TRUE(state.lines.empty());
  // The one left in the queue is that of achievement 7.
  EXPECT_EQ(Announced(), 1u);
}

TEST_F(AchieveDataMgr, RequestsAndLeaving) {
  LoadAchievementTableOnce();
  store->RequestAchieveData();
  store->ClaimAward(7);
  const auto sent = SentFrames();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].module, 3);
  EXPECT_EQ(sent[0].id, 249);
  EXPECT_TRUE(sent[0].body.empty());
  // The claim carries the id as 16 bits, low byte first, so 7 becomes {7, 0}.
  EXPECT_EQ(sent[1].id, 251);
  EXPECT_EQ(sent[1].body, (std::vector<uint8_t>{7, 0}));
  store->OnAchieveList(*AchieveList({{7, 2}}));
  // Makes sure there is something to clear; on an empty store the checks after ClearData would
  // pass without proving anything.
  ASSERT_FALSE(store->GetStates().empty());
  store->ClearData();
  EXPECT_TRUE(store->GetStates().empty());
  EXPECT_EQ(store->GetTotals(), std::make_pair(0u, 0u));
  EXPECT_EQ(store->GetTypeCounts(1), nullptr);
}

} // namespace
