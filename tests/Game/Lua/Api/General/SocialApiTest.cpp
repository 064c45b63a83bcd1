// The social and task shortcuts of the Lua interface: the name guard, what
// each name method hands on (the crossed team and blacklist pair included),
// the view request on the wire, the quest answers and the loop spell count.
#include "GeneralFixture.h"

namespace {

using luageneral::GeneralFixture;

class SocialApi : public GeneralFixture {
protected:
  void SetUp() override {
    GeneralFixture::SetUp();
    Populate();
    windows.SetEveryWindowOpen(true);
    windows.chat = true;
  }
};

TEST_F(SocialApi, NameMethodsRefuseTheOwnNameAndNoName) {
  for (const char* method : {"Lua_LogicLookInfo", "Lua_LogicAddFriend", "Lua_LogicTeamInvite",
                             "Lua_LogicSendPrivateTalk", "Lua_LogicAddToBlackList"})
    for (const char* name : {"Me", ""}) {
      SCOPED_TRACE(std::string(method) + " '" + name + "'");
      calls.clear();
      EXPECT_EQ(Eval(std::string("UI:") + method + "('" + name + "')"), "false");
      EXPECT_TRUE(net.frames.empty());
      EXPECT_TRUE(Calls("call CFriendDataMgr").empty());
      EXPECT_TRUE(Calls("call CTeamDataMgr").empty());
      EXPECT_TRUE(Calls("call ChatWindow").empty());
    }
}

TEST_F(SocialApi, EachNameMethodHandsTheNameOn) {
  struct Case {
    const char* method;
    const char* call;
  };
  // The team invitation and the blacklist answer to each other's names.
  const Case cases[] = {
      {"Lua_LogicAddFriend", "call CFriendDataMgr::AddFriend \"B\""},
      {"Lua_LogicTeamInvite", "call CFriendDataMgr::AddToBlackList \"B\""},
      {"Lua_LogicAddToBlackList", "call CTeamDataMgr::InviteToTeam \"B\""},
      {"Lua_LogicSendPrivateTalk", "call ChatWindow::StartPrivateChat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    calls.clear();
    EXPECT_EQ(Eval(std::string("UI:") + c.method + "('B')"), "true");
    const std::vector<std::string> handed = Calls(c.call);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_NE(handed[0].find("\"B\""), std::string::npos);
  }
  EXPECT_TRUE(net.frames.empty());

  // Without the chat window, or the display, no private chat.
  windows.chat = false;
  calls.clear();
  EXPECT_EQ(Eval("UI:Lua_LogicSendPrivateTalk('B')"), "false");
  windows.chat = true;
  windows.SetEveryWindowOpen(false);
  EXPECT_EQ(Eval("UI:Lua_LogicSendPrivateTalk('B')"), "false");
  EXPECT_TRUE(Calls("call ChatWindow::StartPrivateChat").empty());
}

TEST_F(SocialApi, TheViewRequestCarriesTheNameOrNothing) {
  EXPECT_EQ(Eval("UI:Lua_LogicLookInfo('B')"), "true");
  EXPECT_EQ(Eval("UI:Lua_LogicLookInfo(string.rep('n', 31))"), "true");
  EXPECT_EQ(Eval("UI:Lua_LogicLookInfo(string.rep('n', 32))"), "false");
  const std::vector<luageneral::Sent> frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  luageneral::Sent first = frames[0], second = frames[1];
  EXPECT_EQ(first.id, 119);
  EXPECT_EQ(first.Text(), "B");
  EXPECT_EQ(second.Text(), std::string(31, 'n'));
}

TEST_F(SocialApi, QuestQuestionsAnswerInLuaRetAndAlwaysReturnTrue) {
  state.traced[7] = true;
  EXPECT_EQ(Call("UI:Lua_TaskQueryAccepted(7)"), "true true");
  state.traced.clear();
  EXPECT_EQ(Call("UI:Lua_TaskQueryAccepted(7)"), "true false");
  state.ready[1] = true;
  state.asked.clear();
  EXPECT_EQ(Call("UI:Lua_TaskQueryReady(65537)"), "true true");
  EXPECT_EQ(state.asked, std::vector<std::string>{"ready 1"});
  EXPECT_EQ(Call("UI:Lua_TaskQueryReady(2)"), "true false");
}

TEST_F(SocialApi, FifteenLoopSpellsAnywhereInTheBagAreEnough) {
  const auto put = [](int page, int cell, uint16_t item, uint32_t count) {
    ItemGUIDataCL& slot = Slot(page, cell);
    slot.ItemGUID = uint64_t(page) << 8 | uint64_t(cell) | 0x100000000ull;
    slot.ObjID = item;
    slot.Count = count;
  };
  EXPECT_EQ(Call("UI:Lua_QueryMozhouIsEnough()"), "true false");
  put(0, 0, 40, 5);
  put(0, 39, 40, 5);
  put(4, 39, 40, 4);
  put(2, 0, 41, 99); // another item counts nothing
  EXPECT_EQ(Call("UI:Lua_QueryMozhouIsEnough()"), "true false");
  put(4, 0, 40, 1);
  EXPECT_EQ(Call("UI:Lua_QueryMozhouIsEnough()"), "true true");
  // The same stacks moved from the last page to the first count alike.
  ClearBag();
  put(4, 1, 40, 5);
  put(4, 2, 40, 5);
  put(0, 1, 40, 5);
  EXPECT_EQ(Call("UI:Lua_QueryMozhouIsEnough()"), "true true");
  // Without a local player: false, still true returned.
  scene.SetPlayerSelf(nullptr);
  EXPECT_EQ(Call("UI:Lua_QueryMozhouIsEnough()"), "true false");
}

} // namespace
