// The family messages' road: a test gate on loopback sends them, the real
// session manager and handlers pass them through the state seam's forwarder
// to the store, and the gate hears the family commands the store sends.
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Stores/StoreGateTest.h"

namespace {

class FamilyGate : public StoreGateTest {
protected:
  void SetUp() override {
    StoreGateTest::SetUp();
    CFamilyDataMgr::GetInstance()->ResetData(true);
  }
  void TearDown() override {
    CFamilyDataMgr::GetInstance()->ResetData(true);
    StoreGateTest::TearDown();
  }
};

} // namespace

TEST_F(FamilyGate, TheStoreHoldsWhatTheGateSentAndTheGateHearsTheCommands) {
  auto& gate = StartGate(Gate(), GateFile("family.gate"));
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  CFamilyDataMgr& store = *CFamilyDataMgr::GetInstance();
  ASSERT_TRUE(RunUntil([&] { return store.HasAlliance("Hawks", "Lions") && FramesOf(gate, 2, 26).size() >= 2; },
                       std::chrono::seconds(60)));
  EXPECT_EQ(store.GetFamilyId(), 77u);
  EXPECT_STREQ(store.GetFamilyInfo().familyName, "Lions");
  EXPECT_EQ(store.GetMyTitleName(), "Leader");
  EXPECT_EQ(store.GetTitleIdByName("Elder"), 2);
  ASSERT_EQ(store.GetMemberList().size(), 2u);
  EXPECT_STREQ(store.GetMemberList()[0].name, "Ann");
  EXPECT_EQ(store.FindMember("Bo")->online, 1);
  EXPECT_EQ(store.GetMemberTotal(), 2);
  EXPECT_TRUE(store.IsAtWar());
  EXPECT_TRUE(store.IsWarOpponent("Foxes"));
  EXPECT_FALSE(store.IsSiegeMap("old"));
  EXPECT_TRUE(store.IsSiegeMap("town2"));
  EXPECT_TRUE(store.AreSiegeOpponents("town", "Bears", "Lions"));
  EXPECT_FALSE(store.IsOutsideSiege("town", "Hawks"));

  // Family command 256 {0, 14} for the list, then 16 for the wars.
  const auto frames = FramesOf(gate, 2, 26);
  auto word = [](const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
  };
  ASSERT_GE(frames[0].size(), 24u);
  EXPECT_EQ(word(frames[0], 8), 256u);
  EXPECT_EQ(word(frames[0], 12), 0u);
  EXPECT_EQ(word(frames[0], 16), 14u);
  EXPECT_EQ(word(frames[1], 8), 16u);
}
