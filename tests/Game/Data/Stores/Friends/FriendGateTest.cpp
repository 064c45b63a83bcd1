// The friend messages' road: a test gate on loopback sends them, the real
// session manager and handlers pass them through the state seam's forwarder
// to the friend store and the private chat history.
#include <cstdlib>
#include <filesystem>

#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/Data/Stores/StoreGateTest.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"

namespace {

// Each test starts with an empty friend store, an empty private history, a user folder of its own
// and a local player "Me" with id 42. The base's SetUp runs first and its TearDown last, so the
// session and the state seam stand for as long as this class has its own state in place.
class FriendGate : public StoreGateTest {
protected:
  void SetUp() override {
    StoreGateTest::SetUp();
    // The folder's path is the same on every run, so it is wiped first: the history file checked
    // at the end can then only come from this run.
    user = std::filesystem::temp_directory_path() / "friend-gate-user";
    std::filesystem::remove_all(user);
    const char* old = std::getenv("GAME_USER_DIR");
    hadUser = old != nullptr;
    // The old value is copied into a string before setenv, because the pointer getenv returned may
    // not outlive a change to that variable.
    if (old)
      oldUser = old;
    setenv("GAME_USER_DIR", user.c_str(), 1);
    CFriendDataMgr::GetInstance()->Clear();
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    self->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self.get());
    // The id names the history file: 42 leads to friend_chat_42 at the end of the test.
    GameSence::Instance()->SetPlayerSelfID(42);
    // The sink captures this object, so TearDown removes it before anything else.
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(Os::GbkFromUtf8(line)); });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    CFriendDataMgr::GetInstance()->Clear();
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    if (hadUser)
      setenv("GAME_USER_DIR", oldUser.c_str(), 1);
    else
      unsetenv("GAME_USER_DIR");
    StoreGateTest::TearDown();
  }
  RDSmartPtr<CPlayerSelf> self;
  std::filesystem::path user;
  bool hadUser = false;
  std::string oldUser;
  std::vector<std::string> calls;
};

} // namespace

TEST_F(FriendGate, TheStoreHoldsWhatTheGateSent) {
  screens.GUIFormManager_ShowMainInterface();
  auto& gate = StartGate(Gate(), GateFile("friends.gate"));
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  CFriendDataMgr& store = *CFriendDataMgr::GetInstance();
  // The recent list is the sign to go on, waited for at most 60 seconds. The checks below count on
  // the gate's other messages having been handled by then.
  ASSERT_TRUE(RunUntil([&] { return !store.GetRecentList().empty(); }, std::chrono::seconds(60)));
  const std::vector<FriendRecord> list = store.GetFriendList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Name, "Ann");
  EXPECT_EQ(list[0].Guid, 11u);
  EXPECT_EQ(list[1].Name, "Anne");
  EXPECT_EQ(list[2].Name, "Bob");
  EXPECT_TRUE(store.IsInBlackList("Bob"));
  EXPECT_TRUE(store.IsFriend("Cy"));
  EXPECT_EQ(store.GetRecentList(), std::vector<std::string>{"Ann"});
  // Counting to exactly one also catches a notice that is reported twice.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "call SysMsgWindow::AddMsg obj \"玩家 Dee 添加您为好友\""), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(),
                       "call Tools::AddTempSystemInfo \"好友 Cy 添加成功。\" 4294967295 4291887368"),
            1);
  const auto& records = CFriendChatRecordMgr::GetInstance()->GetRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].From(), "Ann");
  EXPECT_EQ(records[0].To(), "Me");
  EXPECT_EQ(records[0].Text(), "hello friend");
  EXPECT_TRUE(std::filesystem::exists(user / "data" / "friend" / "chat" / "friend_chat_42"));
}
