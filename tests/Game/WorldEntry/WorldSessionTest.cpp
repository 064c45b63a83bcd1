// Entering the world over a test gate on loopback: the role list, the game
// server's entry, the map, the local player's own appear and the roles
// around it reach the real router, handlers, scene and script host; the
// player's move is answered by the gate echoing its serial.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Lua/GameEventFlags.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;

// The scene of the game: its local player is the game's own.
class WorldScene : public TestScene {
public:
  int enterAppears = 0; // the pack requests of a map entry's first appear
  void OnEnterMapAppear(const std::string&, int32_t, int32_t) override { ++enterAppears; }
  CPlayerSelf* NewPlayerSelf() override { return NewPooledRole<CPlayerSelfCL>(CoreGlobal::Instance().GetCanvas()); }
};

constexpr uint64_t kSelfId = 5;
constexpr uint64_t kWolfId = (uint64_t(2) << 60) | 1;
constexpr uint64_t kElderId = (uint64_t(3) << 60) | 1;
constexpr uint64_t kHerbId = (uint64_t(4) << 60) | 1;

std::string ReadWorldFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WorldSessionTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    // A scene without a map: the entry loads it.
    scene = std::make_unique<WorldScene>();
    GameSence::SetInstance(scene.get());
    scene->SetCanvas(&canvas);
    user_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "world-session-user";
    std::error_code ec;
    fs::remove_all(user_, ec);
    setenv("GAME_USER_DIR", user_.c_str(), 1);
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    ClientEnvCL::Instance().SetActive(1);
    RoleNameMap::Instance().Clear();
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString(
        "seen = ''\n"
        "function OnGameLuaEvent(n)\n"
        "  local p = {n}\n"
        "  for i = 1, 3 do if LuaParam[i] ~= nil then p[#p + 1] = tostring(LuaParam[i]) end end\n"
        "  seen = seen .. table.concat(p, ',') .. ';'\n"
        "end\n"));
    SetLuaEventObserver([this](int event, const LuaEventValue*, int) { events.push_back(event); });
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        seamCalls.push_back(line);
    });
    CNetMgr::ResetForTest();
    router_ = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    net->SetRouterForTest(router_.get());
    ClientEnvCL::Instance().autoReconnect = 0;
  }
  void TearDown() override {
    CNetMgr::ResetForTest();
    gate_.reset();
    router_.reset();
    SetSeamCallSink(nullptr);
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    // The role's settings stay in this test's user folder.
    scene->SetPlayerSelf(nullptr);
    CGameSettingMgr::Instance()->ReleaseBattleSetting();
    CGameSettingMgr::Instance()->ReleaseProtectSetting();
    unsetenv("GAME_USER_DIR");
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    PlayerSelfTest::TearDown();
  }

  void StartGate(const std::string& text) {
    std::string error;
    auto script = GameTools::ParseGateScript(text, &error);
    ASSERT_TRUE(script) << error;
    gate_ = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, *script);
    ASSERT_TRUE(gate_->Start());
    net->SetMode(1);
    ASSERT_TRUE(net->SetServerAddress("127.0.0.1", gate_->Port(), 1));
    ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate_->Port()));
  }
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      net->Run();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  size_t FramesOf(uint16_t module, uint16_t id) const {
    size_t n = 0;
    for (const auto& f : gate_->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id)
        ++n;
    return n;
  }
  bool Called(const std::string& start) const {
    for (const std::string& line : seamCalls)
      if (line.rfind(start, 0) == 0)
        return true;
    return false;
  }

  fs::path user_;
  std::unique_ptr<ProtocolRouter> router_;
  std::unique_ptr<GameTools::TestGate> gate_;
  CNetMgr* net = nullptr;
  std::vector<int> events;
  std::vector<std::string> seamCalls;
};

TEST_F(WorldSessionTest, TheRoleEntersStandsOnItsCellAmongTheRolesAndItsMoveIsAnswered) {
  const std::string wolf = std::to_string(kWolfId), elder = std::to_string(kElderId), herb = std::to_string(kHerbId);
  // The move's answer echoes its cell and serial (the rule first, before
  // anything is sent).
  StartGate(
      "on 3:17 send 3:19 f1=0 f2=1 f3=$f2 f4=$f3 f5=$f4\n"
      "send 1:10 f1=0 f3=1 f4=5 f5[0].f1=5 f5[0].f2=\"Hero\"\n"
      "send 3:1 f1=0 f2=5 f4=0\n"
      "send 3:6 f2=\"town\" f3=10 f4=12\n"
      "send 3:11 f1=5 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n"
      "send 3:12 f1=" +
      wolf +
      " f2=1 f3=13 f4=12 f5=6 f6=100 f7=100 f10=440\n"
      "send 3:13 f1=" +
      herb +
      " f2=1 f3=9 f4=12\n"
      "send 3:14 f1=" +
      elder + " f2=1 f3=8 f4=10 f5=4 f6=\"Elder\"\n");
  ASSERT_TRUE(RunUntil([&] { return scene->GetNpc(kElderId) != nullptr; }));

  // The local player: made at the entry, named from the role list, then
  // filled by its own appear on the entry cell.
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  ASSERT_TRUE(self);
  auto* me = dynamic_cast<CPlayerSelfCL*>(self.get());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(scene->GetPlayerSelfID(), kSelfId);
  EXPECT_EQ(me->GetRoleName(), "Hero");
  int32_t x = 0, y = 0;
  me->GetGrid(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 12);
  EXPECT_EQ(scene->GetCurMapName(), "town");
  EXPECT_EQ(static_cast<WorldScene&>(*scene).enterAppears, 1);
  ASSERT_TRUE(scene->GetMonster(kWolfId));
  EXPECT_EQ(scene->GetGroundItems().size(), 1u);

  // The flags file: 128 zero bytes under the role's folder of the user's
  // area folder, none below the program folder.
  const fs::path flags = user_ / "extra" / "Config" / "Hero" / "GameEventFlag.Dat";
  EXPECT_EQ(ReadWorldFile(flags), std::string(128, '\0'));
  for (const auto& entry : fs::recursive_directory_iterator(Os::ToSystemPath(FixtureFolder())))
    EXPECT_NE(entry.path().filename(), "GameEventFlag.Dat") << entry.path();

  // The script host heard the entry and the map (key, 0, 0); the gate was
  // asked for the acceptable quests.
  EXPECT_TRUE(LuaScriptManager::GetInstance()->DoString("assert(seen:find('2;4,town,0,0;', 1, true) == 1)"));
  EXPECT_EQ(std::vector<int>(events.begin(), events.begin() + 3), (std::vector<int>{2, 4, 14}));
  ASSERT_TRUE(RunUntil([&] { return FramesOf(3, 178) == 1; }));
  EXPECT_TRUE(Called("call GameMain::SetFadeIn 1"));

  // The 25 body pictures of the look were asked for; every missing one's
  // pack is queued.
  int requested = 0;
  for (const auto& call : canvas.calls)
    if (call.kind == RecordingCanvas::Kind::Request && call.id / 1000 / 100 == 8100)
      ++requested;
  EXPECT_EQ(requested, 25);
  EXPECT_EQ(ClientEnvCL::Instance().entering, 0);
  EXPECT_EQ(ClientEnvCL::Instance().mapLoaded, 1);

  // A frame files the avatar in its cell's row, its foot point on the
  // cell's centre in the middle of the screen.
  std::vector<SceneDrawEvent> drawn;
  scene->SetDrawObserver([&](const SceneDrawEvent& e) { drawn.push_back(e); });
  Frame(CellCenterX(10), CellCenterY(12));
  scene->SetDrawObserver(nullptr);
  bool onCell = false;
  for (const SceneDrawEvent& e : drawn)
    onCell = onCell || (e.kind == SceneDrawEvent::Kind::Live && e.id == kSelfId && e.row == 12 && e.screenX == 512 &&
                        e.screenY == 384);
  EXPECT_TRUE(onCell);

  // The move leaves; the gate's answer echoes its serial and empties the
  // pending list.
  me->SendMoveReqToServer(11, 12, 1);
  ASSERT_EQ(me->GetPendingAcks().size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return me->GetPendingAcks().empty(); }));
  EXPECT_EQ(FramesOf(3, 17), 1u);
}

} // namespace
