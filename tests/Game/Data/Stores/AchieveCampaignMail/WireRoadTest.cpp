// The stores behind the game's own handlers: received frames decoded by the
// game's router, forwarded by the state seam's forwarder.
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/WireBytes.h"
#include "RecordStoresFixture.h"

namespace {

// Feeds hand-built wire frames to the real router and checks what the stores hold afterwards.
// Receive hands a frame to ProtocolRouter::Dispatch, and the handlers reach the stores through the
// installed state seam, here a StateForwarder in place of the base fixture's recording form. SetUp
// must install the forwarder after the base set-up, which puts its own form into the same seam.
// The base empties its singleton stores around each test; RequestMsgList is not among them, so the
// reminder test clears it itself.
class RecordStoresRoad : public RecordStoresTest {
protected:
  void SetUp() override {
    RecordStoresTest::SetUp();
    Seams::InstallState(&forwarder);
    router = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
  }
  void TearDown() override {
    router.reset();
    RecordStoresTest::TearDown();
  }
  void Receive(const WireBytes& frame) { router->Dispatch(frame.bytes().data(), int(frame.size())); }

  StateForwarder forwarder;
  std::unique_ptr<ProtocolRouter> router;
};

TEST_F(RecordStoresRoad, AchievementEntriesAreFourBytesOnTheWire) {
  LoadAchievementTableOnce();
  // 7 not completed, 9 completed, 8 not completed; each with its extra byte.
  Receive(WireBytes().header(3, 250).u16(3).u16(7).u8(1).u8(0xAA).u16(9).u8(2).u8(0xBB).u16(8).u8(1).u8(0));
  CAchieveDataMgr* store = CAchieveDataMgr::GetInstance();
  // State 2 counts as completed and state 1 does not, so one of three; the update below gives
  // entry 8 state 3, which counts too and makes it two of three.
  EXPECT_EQ(store->GetTotals(), std::make_pair(1u, 3u));
  EXPECT_EQ(store->GetState(9), 2);
  EXPECT_EQ(store->GetStates().at(7).extra, 0xAA);
  Receive(WireBytes().header(3, 248).u16(8).u8(3).u8(0));
  EXPECT_EQ(store->GetTotals(), std::make_pair(2u, 3u));
  EXPECT_EQ(store->GetState(8), 3);
}

TEST_F(RecordStoresRoad, MailPagesAndAttachmentsFromTheChatCentre) {
  WireBytes page = WireBytes().header(2, 53).u32(2);
  for (uint64_t id : {11, 12})
    page.u64(id).u32(1700000000).u32(0).str("peer").u32(0x9).u8(0);
  Receive(page);
  CMailDataMgr* store = CMailDataMgr::GetInstance();
  ASSERT_EQ(store->ReceivedBox().size(), 2u);
  EXPECT_STREQ(store->FindMail(12)->title, "peer");
  // The trailing u32 is the result: 0 is success, and operation 3 then clears bit 0x8, turning 0x9
  // into 0x1.
  Receive(WireBytes().header(2, 57).u64(12).u8(3).u32(0));
  EXPECT_EQ(store->FindMail(12)->flags, 0x1u);
  // A failed operation is the handler's to show: the flags stay.
  Receive(WireBytes().header(2, 57).u64(11).u8(3).u32(5));
  EXPECT_EQ(store->FindMail(11)->flags, 0x9u);
}

// Reminders say only that there is news: a thousand new-mail notices (and
// campaign notices) keep one entry each, and the scripts hear every one.
TEST_F(RecordStoresRoad, RemindersKeepOneEntryHoweverManyNoticesCome) {
  RequestMsgList* list = RequestMsgList::GetInstance();
  list->ClearAll();
  for (int i = 0; i < 1000; ++i) {
    Receive(WireBytes().header(2, 64));
    Receive(WireBytes().header(3, 226).u32(4));
  }
  EXPECT_EQ(list->Count("新邮件提醒"), 1u);
  EXPECT_EQ(list->Count("新活动提醒"), 1u);
  list->ClearAll();
  // A notice after the clearing adds its entry again: only an entry still in the list absorbs
  // later notices.
  Receive(WireBytes().header(2, 64));
  EXPECT_EQ(list->Count("新邮件提醒"), 1u);
  list->ClearAll();
}

TEST_F(RecordStoresRoad, RankListsFromTheChatCentre) {
  // The last u8 of this opening part is the entry count and must match the loop below; the second
  // entry ranks with 50 - 1 = 49.
  WireBytes answer = WireBytes().header(2, 51).u8(6).u32(60).u8(2);
  for (int i = 0; i < 2; ++i)
    answer.str("role" + std::to_string(i)).u32(50 - i).u8(1).u8(1).str("").str("").str("");
  Receive(answer);
  const RankEntry* entries = nullptr;
  ASSERT_EQ(CRankDataMgr::GetInstance()->GetRankList(6, &entries), 2);
  EXPECT_STREQ(entries[1].name, "role1");
  EXPECT_EQ(entries[1].rankedValue, 49u);
}

TEST_F(RecordStoresRoad, ANewCampaignWithTheCalendarOpenAsksForTheScheduleAgain) {
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  GameSence::Instance()->SetPlayerSelf(self.get());
  WireBytes schedule = WireBytes().header(3, 193).u32(1796155080).u32(1);
  schedule.u32(4).str("event").u8(0).str("09:00:00").str("10:00:00").u32(0).u32(0).u8(0).u8(0).u8(3);
  Receive(schedule);
  ASSERT_EQ(::CampaignDataMgr::GetInstance()->Category3List().size(), 1u);
  // The seconds of both wire times are dropped: 09:00:00 and 10:00:00 become 09:00-10:00.
  EXPECT_EQ(::CampaignDataMgr::GetInstance()->Category3List().front().timeRange, "09:00-10:00");
  windows.GUIFormManager_ShowCampaign();
  Receive(WireBytes().header(3, 226).u32(4));
  EXPECT_TRUE(::CampaignDataMgr::GetInstance()->Category3List().empty());
  const auto sent = SentFrames();
  // The schedule frame caused no sending, so the single frame is the request the notice triggered.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].module, 3);
  EXPECT_EQ(sent[0].id, 192);
}

} // namespace
