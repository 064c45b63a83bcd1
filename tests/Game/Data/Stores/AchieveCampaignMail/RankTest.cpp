// The ranking lists: served while fresh, asked again when stale, the
// window redrawn only for the tab it asked for.
#include "RecordStoresFixture.h"

namespace {

// The announced count and the entries filled are given apart, so that a test can announce more
// than it carries. Values fall from 1000, so entry 1 holds 999.
std::unique_ptr<CClientCS::RankAck> RankAnswer(uint8_t type, uint32_t validity, uint8_t count, int filled) {
  auto record = std::make_unique<CClientCS::RankAck>();
  *record = {};
  record->rankType = type;
  record->lifetime = validity;
  record->entryCount = count;
  for (int i = 0; i < filled; ++i) {
    PutRecordText(record->entries[i].name, "role" + std::to_string(i));
    record->entries[i].rankedValue = uint32_t(1000 - i);
  }
  return record;
}

class RankDataMgr : public RecordStoresTest {
protected:
  void SetUp() override {
    RecordStoresTest::SetUp();
    store = CRankDataMgr::GetInstance();
  }
  // The ranking types asked for (chat-centre 50).
  std::vector<int> Asked() const {
    // The body is the ranking type alone, one byte.
    std::vector<int> out;
    for (const Sent& s : SentFrames())
      if (s.module == 2 && s.id == 50 && s.body.size() == 1)
        out.push_back(s.body[0]);
    return out;
  }
  CRankDataMgr* store = nullptr;
};

TEST_F(RankDataMgr, AListIsServedUntilItExpiresThenAskedAgainWhileTheStaleOneStays) {
  const RankEntry* entries = nullptr;
  // Nothing is stored yet: the call returns -1, sends the request and makes 3 the current type.
  // The caller gets the list on a later call.
  EXPECT_EQ(store->GetRankList(3, &entries), -1);
  EXPECT_EQ(Asked(), (std::vector<int>{3}));
  EXPECT_EQ(store->CurrentType(), 3);
  store->OnRankList(*RankAnswer(3, 60, 2, 2));
  net.frames.clear();
  // The last second of validity still counts: after exactly 60 the list is served without a
  // request, and one second later it is stale.
  g_recordStoresTime += 60;
  ASSERT_EQ(store->GetRankList(3, &entries), 2);
  EXPECT_STREQ(entries[0].name, "role0");
  EXPECT_EQ(entries[1].rankedValue, 999u);
  EXPECT_TRUE(Asked().empty());
  g_recordStoresTime += 1;
  EXPECT_EQ(store->GetRankList(3, &entries), -1);
  EXPECT_EQ(Asked(), (std::vector<int>{3}));
  // The stale list is refused but not thrown away; it stays until an answer replaces it.
  ASSERT_EQ(store->Lists().count(3), 1u);
  EXPECT_EQ(store->Lists().at(3).count, 2);
}

TEST_F(RankDataMgr, TypesBeyondTheTabsAreNeverAsked) {
  // A refused type must not become the current one, or answers for the tab on show would stop
  // redrawing it.
  const int current = store->CurrentType();
  for (int type : {14, 255, -1, 1 << 30})
    EXPECT_EQ(store->GetRankList(type, nullptr), -1) << type;
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(store->CurrentType(), current);
}

TEST_F(RankDataMgr, OnlyTheAskedTypeRedrawsTheOpenWindow) {
  store->OnRankList(*RankAnswer(0, 60, 1, 1));
  EXPECT_EQ(Called("RankWnd::ShowRankList"), 0u); // window closed
  windows.GUIFormManager_ShowRankWnd();
  // Makes 5 the type asked for, so the answer for 4 below is stored but not drawn.
  store->GetRankList(5, nullptr);
  Reset();
  store->OnRankList(*RankAnswer(4, 60, 1, 1));
  EXPECT_EQ(Called("RankWnd::ShowRankList"), 0u);
  // Served from the store, so nothing is asked and the current type stays 5; the next answer can
  // still redraw the window.
  EXPECT_EQ(store->GetRankList(4, nullptr), 1);
  store->OnRankList(*RankAnswer(5, 60, 1, 1));
  EXPECT_EQ(Called("RankWnd::ShowRankList"), 1u);
}

TEST_F(RankDataMgr, CountsAreHeldToWhatWasCarriedAndTheExpiryNeverWraps) {
  // 255 announced, at most 100 carried.
  store->OnRankList(*RankAnswer(1, 60, 255, 100));
  // The count is cut to the 100 entries a record has room for, so a caller walking the list stays
  // inside it.
  EXPECT_EQ(store->GetRankList(1, nullptr), 100);
  // A validity near 2^32 on a clock near 2^31: fresh, not long expired.
  g_recordStoresTime = 0x7FFFFFF0;
  // In 32 bits the sum of clock and validity would wrap to 0x7FFFFFE0, 16 seconds before the
  // clock, and the new list would count as stale at once. The expiry is held at the largest value
  // instead.
  store->OnRankList(*RankAnswer(2, 0xFFFFFFF0u, 3, 3));
  EXPECT_EQ(store->Lists().at(2).expiry, 0xFFFFFFFFu);
  EXPECT_EQ(store->GetRankList(2, nullptr), 3);
  store->ClearData();
  EXPECT_TRUE(store->Lists().empty());
}

} // namespace
