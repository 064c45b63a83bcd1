// The state seam's lines of these stores as the handlers and leaving the
// game call them.
#include "Game/Forwarders/StateForwarder.h"
#include "RecordStoresFixture.h"

namespace {

// Drives the stores through the forwarder, the way the handlers reach them, and not by their own
// methods.
class RecordStoresLeaving : public RecordStoresTest {
protected:
  StateForwarder forwarder;
};

TEST_F(RecordStoresLeaving, TheClearLinesOfLeavingEmptyTheStores) {
  LoadAchievementTableOnce();
  // From here Seams::State() leads to this forwarder, which the clearing calls further down go
  // through.
  Seams::InstallState(&forwarder);
  auto list = std::make_unique<CClientGS::AchieveNtf>();
  *list = {};
  list->achievementCount = 1;
  list->achievements[0] = AchieveEntry{7, 2, 0};
  forwarder.CAchieveDataMgr_SetAchieveList(list.get());
  auto page = std::make_unique<CClientCS::MailListAck>();
  *page = {};
  page->mailCount = 1;
  page->mails[0].mailId = 3;
  // 0x8 is bit 3, the attachment flag of slot 3. The OnMailOp call for mail 3 and slot 3 clears
  // it, which is why the flags are expected to be 0.
  page->mails[0].flags = 0x8;
  forwarder.CMailDataMgr_OnMailList(page.get());
  forwarder.CMailDataMgr_OnMailOp(3, 3);
  auto ranks = std::make_unique<CClientCS::RankAck>();
  *ranks = {};
  ranks->rankType = 2;
  ranks->lifetime = 60;
  forwarder.CRankDataMgr_OnRankList(ranks.get());
  // Each store must hold something first, or finding it empty at the end would mean nothing.
  ASSERT_EQ(CAchieveDataMgr::GetInstance()->GetState(7), 2);
  ASSERT_NE(CMailDataMgr::GetInstance()->FindMail(3), nullptr);
  EXPECT_EQ(CMailDataMgr::GetInstance()->FindMail(3)->flags, 0u);
  ASSERT_EQ(CRankDataMgr::GetInstance()->Lists().size(), 1u);

  // What leaving the game calls, in its order.
  StateSeam& stores = Seams::State();
  stores.CMailDataMgr_Clear();
  stores.CRankDataMgr_Clear();
  stores.CAchieveDataMgr_Clear();
  EXPECT_TRUE(CAchieveDataMgr::GetInstance()->GetStates().empty());
  EXPECT_TRUE(CMailDataMgr::GetInstance()->ReceivedBox().empty());
  EXPECT_TRUE(CRankDataMgr::GetInstance()->Lists().empty());
}

} // namespace
