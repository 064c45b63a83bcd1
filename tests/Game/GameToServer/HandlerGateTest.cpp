// The game's handler objects behind the real session manager, fed by the
// gate scripts of tools/testgate/handlers/ over loopback: every handled id,
// its edge values, a hostile mix and a burst of re-entering messages. The
// test hears the seams' calls, the scripts' "OnGameLuaEvent" (a Lua
// function of its own) and what the gate receives.
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameToServer/SessionFixture.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "TestProgramFolder.h"
#include "tests/TestPaths.h"

namespace {

using Lines = std::vector<std::string>;

std::string GateFile(const std::string& name) {
  std::ifstream in(std::string(HANDLER_GATES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The role-property observers; with `reenter` each notice drains the
// session again, as an observer that leaves or moves does.
class ObserverWindows : public ItemWindowForm {
public:
  CNetMgr* reenter = nullptr;
  std::vector<int> depths;
  void ObserverMgr_NotifyRoleProperty() override {
    ItemWindowForm::ObserverMgr_NotifyRoleProperty();
    if (reenter) {
      depths.push_back(reenter->GetDrainDepth());
      reenter->Run();
    }
  }
};

// True when `wanted` appears in `lines` in this order (others between).
bool InOrder(const Lines& lines, const Lines& wanted) {
  auto at = lines.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, lines.end(), w);
    if (at == lines.end())
      return false;
    ++at;
  }
  return true;
}

class HandlerGateTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    game = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net->SetRouterForTest(game.get());
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    Seams::InstallItemWindows(&observers);
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // The scripts' event function: one line per event, its values in order.
    LuaScriptManager::GetInstance()->DoString(
        "heard = {}\n"
        "function OnGameLuaEvent(e)\n"
        "  local line = 'lua-event ' .. e\n"
        "  for k, v in ipairs(LuaParam) do\n"
        "    if type(v) == 'string' then v = '\"' .. v .. '\"' end\n"
        "    line = line .. ' [' .. k .. ']=' .. tostring(v)\n"
        "  end\n"
        "  heard[#heard + 1] = line\n"
        "end");
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(nullptr));
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->SetPlayerSelfID(kSelf);
  }
  void TearDown() override {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self = {};
    LuaScriptManager::ResetForTest();
    Seams::InstallItemWindows(nullptr);
    SetSeamCallSink(nullptr);
    net->SetRouterForTest(router.get());
    SessionTest::TearDown();
  }

  // The lines the scripts heard so far.
  static Lines Heard() {
    lua_State* L = LuaScriptManager::GetInstance()->GetScript()->GetLuaState();
    Lines out;
    lua_getglobal(L, "heard");
    for (int i = 1;; ++i) {
      lua_rawgeti(L, -1, i);
      if (!lua_isstring(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      out.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
  }
  // Plays the gate file from the client's first keep-alive on, until the
  // end mark (attribute 1 = 42 of the local player) is heard.
  GameTools::TestGate& Play(const std::string& file) {
    auto& gate = StartGate(Gate(), GateFile(file));
    EXPECT_TRUE(ConnectTo(gate));
    env().inGame = 1;
    net->SendKeepAlive();
    return gate;
  }
  bool RunToTheEnd() {
    return RunUntil(
        [] {
          const Lines heard = Heard();
          return !heard.empty() && heard.back() == kEndMark;
        },
        std::chrono::seconds(60));
  }

  static constexpr uint64_t kSelf = 5;
  // Role ids reach the scripts as text.
  static constexpr const char* kEndMark = "lua-event 42 [1]=\"5\" [2]=1 [3]=42";
  TestProgramFolder game_;
  std::unique_ptr<ProtocolRouter> game;
  Lines calls;
  ObserverWindows observers;
  RDSmartPtr<CPlayerSelf> self;
};

TEST_F(HandlerGateTest, EveryHandledIdAndItsEdgeValuesOverTheNetwork) {
  screens.GUIFormManager_ShowMainInterface();
  screens.GUIFormManager_ShowVipWnd();
  screens.GUIFormManager_ShowNpcShop();
  const uint32_t tick = g_sessionTick;
  g_sessionTick = 7100000;
  auto& gate = Play("every.gate");
  ASSERT_TRUE(RunToTheEnd()) << ::testing::PrintToString(Heard()) << net->GetHandshakeState();

  EXPECT_TRUE(
      InOrder(Heard(), {"lua-event 42 [1]=\"5\" [2]=18 [3]=300", "lua-event 42 [1]=\"5\" [2]=7 [3]=-1",
                        "lua-event 52 [1]=\"NoSuchForm\" [2]=\"ab\"", "lua-event 20", "lua-event 18", kEndMark}));
  EXPECT_EQ(self->GetProperty()->GetProp().attributes[18], 300);
  for (const std::string& line : calls)
    EXPECT_EQ(line.find("call ItemGUIDataStore::SetQuickBarSlot 12"), std::string::npos) << line;
  EXPECT_TRUE(RunUntil([&] { return !FramesOf(gate, 3, 239).empty() && !FramesOf(gate, 3, 213).empty(); }));
  EXPECT_EQ(net->GetLastReciveKeepAliveTick(), 7100000u);
  g_sessionTick = tick;
  EXPECT_EQ(net->GetHandshakeState(), 3);
}

TEST_F(HandlerGateTest, AHostileMixCrashesNothingAndTouchesNothingOutsideTheTestsFolders) {
  // Anything the client opens in a browser is noted, not opened.
  const std::string bin = game_.System("bin").string();
  const std::string opened = game_.System("opened.txt").string();
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  const auto names = [] {
    std::set<std::string> out;
    // Other suites build and run in folders below this one at the same time;
    // what they write there is theirs.
    const std::filesystem::path folder(Os::ToSystemPath(Os::ExecutableDirectory()));
    for (auto e = std::filesystem::recursive_directory_iterator(folder);
         e != std::filesystem::recursive_directory_iterator(); ++e) {
      if (e->is_directory() &&
          (e->path().filename() == "CMakeFiles" || std::filesystem::exists(e->path() / "CTestTestfile.cmake")))
        e.disable_recursion_pending();
      out.insert(e->path().string());
    }
    return out;
  };
  const std::filesystem::path own = game_.System();
  std::set<std::string> before = names();
  screens.GUIFormManager_ShowMainInterface();
  screens.GUIFormManager_ShowGameMall();
  screens.GUIFormManager_ShowNpcShop();

  Play("hostile.gate");
  const bool ended = RunToTheEnd();
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ended);
  EXPECT_EQ(net->GetHandshakeState(), 3);
  EXPECT_FALSE(std::filesystem::exists(opened));
  std::set<std::string> after = names();
  const auto outsideOwn = [&own](std::set<std::string>& s) {
    for (auto it = s.begin(); it != s.end();)
      it = it->rfind(own.string(), 0) == 0 ? s.erase(it) : std::next(it);
  };
  outsideOwn(before);
  outsideOwn(after);
  EXPECT_EQ(after, before);
}

TEST_F(HandlerGateTest, AReenteringBurstIsHandledOnceEachInOrderAtBoundedDepth) {
  observers.reenter = net;
  Play("burst.gate");
  ASSERT_TRUE(RunUntil([] { return Heard().size() >= 12; }));
  observers.reenter = nullptr;
  Lines expected;
  for (int i = 1; i <= 12; ++i)
    expected.push_back("lua-event 42 [1]=\"5\" [2]=7 [3]=" + std::to_string(i));
  EXPECT_EQ(Heard(), expected);
  ASSERT_EQ(observers.depths.size(), 12u);
  for (int depth : observers.depths) {
    EXPECT_GE(depth, 1);
    EXPECT_LE(depth, CNetMgr::kMaxDrainDepth);
  }
  EXPECT_EQ(net->GetDrainDepth(), 0);
}

} // namespace
