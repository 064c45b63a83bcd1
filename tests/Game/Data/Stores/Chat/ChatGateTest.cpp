// The chat messages' road: a test gate on loopback sends them, the real
// session manager and handlers pass them through the state seam's forwarder
// to the chat store.
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/StoreGateTest.h"

namespace {

class ChatGate : public StoreGateTest {
protected:
  void SetUp() override {
    StoreGateTest::SetUp();
    CChatDataMgr::GetInstance()->ClearLines();
  }
  void TearDown() override {
    CChatDataMgr::GetInstance()->ClearLines();
    StoreGateTest::TearDown();
  }
};

} // namespace

TEST_F(ChatGate, TheStoreHoldsTheLinesTheGateSent) {
  auto& gate = StartGate(Gate(), GateFile("chat.gate"));
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  const CChatDataMgr& store = *CChatDataMgr::GetInstance();
  ASSERT_TRUE(RunUntil([&] { return store.GetLines().size() >= 4; }, std::chrono::seconds(60)));
  struct Kept {
    uint32_t channel;
    const char *name, *text;
  } kept[] = {{4, "Bo", "shout"}, {5, "Ann", "loud"}, {7, "Cy", "psst"}, {2, "Di", "team"}};
  auto line = store.GetLines().begin();
  for (const Kept& k : kept) {
    EXPECT_EQ(line->channel, k.channel);
    EXPECT_EQ(line->kind, 2);
    EXPECT_STREQ(line->name, k.name);
    EXPECT_STREQ(line->text, k.text);
    ++line;
  }
}
