// The campaign schedule: the four lists by category and start, the start
// times, the participation check, the windows told.
#include "RecordStoresFixture.h"

namespace {

// 2026-12-01 19:58:00 in the suite's time zone (UTC).
constexpr uint32_t kScheduleTime = 1796155080;

// One row of a schedule. The defaults let most rows give just id, category and start: they admit
// levels 1 to 100 and set no limit on the number of times.
struct CampaignSpec {
  uint32_t id;
  uint8_t category;
  std::string start, end = "21:00:00";
  uint32_t minLevel = 1, maxLevel = 100;
  uint8_t done = 0, max = 0;
};

// Turns the rows into a server record stamped with kScheduleTime. Every row is written, but
// campaignCount may announce fewer, so a test can place an entry behind the count.
std::unique_ptr<CClientGS::CampaignNtf> Schedule(const std::vector<CampaignSpec>& specs, int carried = -1) {
  auto record = std::make_unique<CClientGS::CampaignNtf>();
  *record = {};
  record->f1 = kScheduleTime;
  record->campaignCount = uint32_t(carried < 0 ? specs.size() : size_t(carried));
  for (size_t i = 0; i < specs.size(); ++i) {
    CampaignEntry& e = record->campaigns[i];
    e.f1 = specs[i].id;
    PutRecordText(e.f2, "event" + std::to_string(specs[i].id));
    PutRecordText(e.f4, specs[i].start);
    PutRecordText(e.f5, specs[i].end);
    e.f6 = specs[i].minLevel;
    e.f7 = specs[i].maxLevel;
    e.f8 = specs[i].done;
    e.f9 = specs[i].max;
    e.f10 = specs[i].category;
  }
  return record;
}

// The ids in list order, so that comparing them checks the sorting as well as the contents.
std::vector<uint32_t> Ids(const std::list<CampaignItem>& list) {
  std::vector<uint32_t> out;
  for (const CampaignItem& item : list)
    out.push_back(item.entry.f1);
  return out;
}

// Named as the store it tests: the store is ::CampaignDataMgr here.
class CampaignDataMgr : public RecordStoresTest {
protected:
  void SetUp() override {
    RecordStoresTest::SetUp();
    store = ::CampaignDataMgr::GetInstance();
  }
  // Makes a local player of the given level, which is attribute 0, and registers it. The member
  // keeps a reference for the rest of the test while the game holds the role as its own player.
  void Player(int32_t level) {
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    self->GetProperty()->GetProp().attributes[0] = level;
    GameSence::Instance()->SetPlayerSelf(self.get());
  }
  ::CampaignDataMgr* store = nullptr;
  RDSmartPtr<CPlayerSelf> self;
};

TEST_F(CampaignDataMgr, StartTimesParseFromTheTimeAfterAnOptionalDate) {
  const struct {
    const char* text;
    // Minutes since midnight, seconds dropped: 20:30 is 20 * 60 + 30 = 1230 and 7:05:59 is 425. A
    // date in front makes no difference, and text without a time gives 0.
    uint32_t minutes;
  } cases[] = {{"20:30:00", 1230}, {"2026-12-01 20:30:00", 1230}, {"x", 0}, {"", 0}, {"20:30", 1230}, {"7:05:59", 425}};
  for (const auto& c : cases)
    EXPECT_EQ(::CampaignDataMgr::ParseMinutes(c.text), c.minutes) << c.text;
  EXPECT_EQ(::CampaignDataMgr::FormatTimeRange("20:30:00", "2026-12-01 21:00:00"), "20:30-21:00");
}

TEST_F(CampaignDataMgr, CategoryOneSplitsAroundTheNextFiveMinutesOfTheScheduleTime) {
  Player(30);
  // The schedule time 19:58 is minute 1198, so the near list takes starts from 1198 to 1203, both
  // ends included: entries 5 and 1. 20:04 (1204) and 19:57 (1197) fall just outside and stay in
  // category 1. Entry 4 has category 4, for which there is no list, and is dropped.
  store->OnCampaignList(*Schedule(
      {{1, 1, "20:03:00"}, {2, 1, "20:04:00"}, {3, 1, "19:57:00"}, {4, 4, "20:00:00"}, {5, 1, "2026-12-01 19:58:00"}}));
  EXPECT_EQ(store->ServerTime(), kScheduleTime);
  EXPECT_EQ(Ids(store->StartingSoonList()), (std::vector<uint32_t>{5, 1}));
  EXPECT_EQ(Ids(store->Category1List()), (std::vector<uint32_t>{3, 2}));
  EXPECT_TRUE(store->Category2List().empty());
  EXPECT_TRUE(store->Category3List().empty());
  const CampaignItem& soon = store->StartingSoonList().back();
  // Moving an entry to the near list rewrites its category from 1 to 0; the entries that stay keep
  // their 1.
  EXPECT_EQ(soon.entry.f10, 0);
  EXPECT_EQ(soon.canJoin, 1u);
  EXPECT_EQ(soon.startMinutes, 1203u);
  EXPECT_EQ(soon.timeRange, "20:03-21:00");
  // Entry 3 cannot be joined although level 30 lies within its 1 to 100: in category 1 a fitting
  // level is not enough outside the five minutes.
  EXPECT_EQ(store->Category1List().front().canJoin, 0u);
  EXPECT_EQ(store->Category1List().front().entry.f10, 1);
}

TEST_F(CampaignDataMgr, ParticipationNeedsTheLevelRangeAndTimesLeft) {
  // Both ends of the range 20 to 40 are allowed, so 20 and 40 pass while 19 and 41 do not. Two of
  // two times used bars the player, but a maximum of 0 means no limit, so 2 of 0 still passes.
  const struct {
    int32_t level;
    uint8_t done, max;
    uint32_t canJoin;
  } cases[] = {{30, 2, 2, 0}, {30, 2, 0, 1}, {41, 0, 0, 0}, {20, 1, 2, 1}, {40, 0, 0, 1}, {19, 0, 0, 0}};
  for (const auto& c : cases) {
    Player(c.level);
    // Category 2 with a start hours before the schedule time: here the hour plays no part, so the
    // result depends on level and times alone.
    store->OnCampaignList(*Schedule({{1, 2, "12:00:00", "13:00:00", 20, 40, c.done, c.max}}));
    ASSERT_EQ(store->Category2List().size(), 1u);
    EXPECT_EQ(store->Category2List().front().canJoin, c.canJoin) << c.level << " " << int(c.done) << "/" << int(c.max);
  }
}

TEST_F(CampaignDataMgr, EqualStartsPutTheLaterEntryFirstAndOnlyCarriedEntriesCount) {
  Player(30);
  // Entry 4 has the earliest start and would lead the list if it were read, but it lies behind the
  // carried count of 3. Entries 1 and 3 both start at 09:00, and the later one is put in front.
  store->OnCampaignList(*Schedule({{1, 3, "09:00:00"}, {2, 3, "08:00:00"}, {3, 3, "09:00:00"}, {4, 3, "01:00:00"}}, 3));
  EXPECT_EQ(Ids(store->Category3List()), (std::vector<uint32_t>{2, 3, 1}));
  // A schedule replaces all four lists.
  store->OnCampaignList(*Schedule({{6, 2, "10:00:00"}}));
  EXPECT_TRUE(store->Category3List().empty());
  EXPECT_EQ(Ids(store->Category2List()), (std::vector<uint32_t>{6}));
  store->ClearData();
  EXPECT_TRUE(store->Category2List().empty());
  EXPECT_EQ(store->ServerTime(), 0u);
}

// The level decides who can join, so without a player the whole record is left aside and the
// earlier schedule stays.
TEST_F(CampaignDataMgr, WithoutALocalPlayerTheScheduleIsIgnored) {
  Player(30);
  store->OnCampaignList(*Schedule({{1, 3, "09:00:00"}}));
  GameSence::Instance()->SetPlayerSelf(nullptr);
  store->OnCampaignList(*Schedule({{2, 3, "09:00:00"}}));
  // Both schedules carry the same time, so it is the id that shows which one was kept.
  EXPECT_EQ(Ids(store->Category3List()), (std::vector<uint32_t>{1}));
  EXPECT_EQ(store->ServerTime(), kScheduleTime);
}

TEST_F(CampaignDataMgr, TheOpenWindowsAreToldTheCalendarFirst) {
  Player(30);
  store->OnCampaignList(*Schedule({{1, 3, "09:00:00"}}));
  CClientGS::CampaignInfoNtf detail{};
  store->OnCampaignDetail(detail);
  // With both windows closed neither a schedule nor a detail calls anything.
  EXPECT_EQ(Called("Campaign"), 0u);
  windows.GUIFormManager_ShowCampaign();
  windows.GUIFormManager_ShowCampaignLeft();
  Reset();
  store->OnCampaignList(*Schedule({{1, 3, "09:00:00"}}));
  store->OnCampaignDetail(detail);
  std::vector<std::string> told;
  // The prefix matches both windows, as CampaignLeft begins with Campaign, and the filter keeps
  // the calls in the order they were made.
  for (const std::string& line : calls)
    if (line.rfind("call Campaign", 0) == 0)
      told.push_back(line);
  EXPECT_EQ(told,
            (std::vector<std::string>{"call Campaign::Refresh obj", "call CampaignLeft::Refresh obj",
                                      "call Campaign::ShowDetail obj obj", "call CampaignLeft::ShowDetail obj obj"}));
}

TEST_F(CampaignDataMgr, RequestsGoToTheGameServer) {
  store->RequestCampaignData();
  // Four different bytes, so that a swapped byte order or a shortened id would show in the body.
  store->RequestCampaignDetail(0x01020304);
  store->SendCampaignSelect(0xFFFFFFFF);
  const auto sent = SentFrames();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].module, 3);
  EXPECT_EQ(sent[0].id, 192);
  EXPECT_TRUE(sent[0].body.empty());
  EXPECT_EQ(sent[1].id, 194);
  EXPECT_EQ(Le(sent[1].body, 0, 4), 0x01020304u);
  EXPECT_EQ(sent[2].id, 217);
  EXPECT_EQ(Le(sent[2].body, 0, 4), 0xFFFFFFFFu);
}

} // namespace
