// The built Game program entering the world, as a player does: the login
// road against a test gate, the role's entry into the shell folder's town
// whose ground pack a loopback resource server holds back. The window shows
// the scene's loading screen until the pack arrives, then the scene; a kick
// from the gate then leaves the world for the server selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Game/Program/HeldPackServer.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Render/ImageDecode.h"
#include "tests/TestPaths.h"
#include "tools/LoadingArtWriter.h"
#include "tools/ShellFolder.h"
#include "tools/ShellWorld.h"
#include "tools/httpserver/ScriptedHttpServer.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;

struct WorldShot {
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  bool Load(const fs::path& png) {
    const std::string bytes = gameprogram::ReadAll(png);
    return Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height);
  }
  uint32_t At(uint32_t x, uint32_t y) const { return argb[size_t(y) * width + x]; }
  static bool Near(uint32_t a, uint32_t b) {
    for (const int shift : {0, 8, 16})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8)
        return false;
    return true;
  }
  // The green of the loading bar.
  bool Green(uint32_t x, uint32_t y) const {
    const uint32_t p = At(x, y);
    return (p >> 8 & 0xFF) > 0xA0 && (p >> 16 & 0xFF) < 0x60 && (p & 0xFF) < 0x80;
  }
  // Pixels of that colour in the rectangle.
  int Count(uint32_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
    int n = 0;
    for (uint32_t y = y0; y < std::min(y1, height); ++y)
      for (uint32_t x = x0; x < std::min(x1, width); ++x)
        n += Near(At(x, y), colour);
    return n;
  }
  // Pixels that stand out from the background at (backX, backY): the
  // loading text below the bar.
  int MarkedIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t backX, uint32_t backY) const {
    const uint32_t back = At(backX, backY);
    int n = 0;
    for (uint32_t y = y0; y < std::min(y1, height); ++y)
      for (uint32_t x = x0; x < std::min(x1, width); ++x) {
        int distance = 0;
        for (const int shift : {0, 8, 16})
          distance += std::abs(int(At(x, y) >> shift & 0xFF) - int(back >> shift & 0xFF));
        n += distance > 60;
      }
    return n;
  }
};

class WorldEntryProgram : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "world-entry-program";
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Waits (real time) for the picture to be written whole.
  WorldShot Shot(const std::string& name, int seconds = 180) {
    WorldShot shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!shot.Load(root_ / (name + ".png")) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return shot;
  }

  fs::path root_;
};

// The role "Hero" (101) enters the town at (10, 12); the ground's pack
// (image 100000001) is on the server only.
TEST_F(WorldEntryProgram, TheSceneWaitsForItsHeldPackThenShowsAndAKickLeavesIt) {
  constexpr uint32_t kGroundColour = 0xFF305030, kBodyColour = 0xFF2060E0;
  const fs::path server = root_ / "server";
  gameprogram::HeldPackServer http(server, [](const std::string& path) { return path == "/resource/010000.mpk"; });
  ASSERT_TRUE(http.Ok());
  std::string error;
  const auto gateScript = GameTools::ParseGateScript(
      // The selection's probe, then the session.
      "send 1:12 f1=4 f2=x52346e64\n"
      "---\n"
      "on 3:204 send 3:254\n"
      "send 1:12 f1=4 f2=x52346e64\n"
      "expect 1:0 60000\n"
      "send 1:1 f1=4242 f2=0\n"
      "send 1:10 f1=0 f3=1 f4=101 f5[0].f1=101 f5[0].f2=\"Hero\" f5[0].f4=11 f5[0].f6=1 f5[0].f9=1\n"
      "expect 3:0 180000\n"
      "send 3:1 f1=0 f2=101 f4=0\n"
      "send 3:6 f2=\"town\" f3=10 f4=12\n"
      "send 3:11 f1=101 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n"
      // The driver's turn is the sign for the kick ("你的角色已在别处登录").
      "expect 3:20 600000\n"
      "send 3:5 f1=101 f2=3 "
      "f3=\"\\xc4\\xe3\\xb5\\xc4\\xbd\\xc7\\xc9\\xab\\xd2\\xd1\\xd4\\xda\\xb1\\xf0\\xb4\\xa6\\xb5\\xc7\\xc2\\xbc\"\n",
      &error);
  ASSERT_TRUE(gateScript) << error;
  GameTools::TestGate gate(GameTools::TestGate::Options{}, *gateScript);
  ASSERT_TRUE(gate.Start());

  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {"A|127.0.0.1|" + std::to_string(gate.Port()) + "|1"};
  options.baseUrl = http.Url();
  options.withholdTo = server.string();
  const fs::path folder = root_ / "game";
  GameTools::WriteShellFolder(folder.string(), options);
  ASSERT_TRUE(fs::exists(server / "resource" / "010000.mpk"));
  std::error_code ec;
  fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
  if (ec)
    fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
  std::ofstream(root_ / "run.script", std::ios::binary) << "expect PKNotic 30000\n"
                                                           "click PKNotic\\Btn\n"
                                                           "gone PKNotic\n"
                                                           "wait 100\n"
                                                           "click ServerSelect\\ServerBtn0\n"
                                                           "gone ServerSelect 30000\n"
                                                           "expect LoginGUI 30000\n"
                                                           "wait 500\n"
                                                           "type UserA\n"
                                                           "click LoginGUI\\LoginPassWord\n"
                                                           "type pass1\n"
                                                           "key ENTER\n"
                                                           "gone LoginGUI 30000\n"
                                                           "expect SelectRole 30000\n"
                                                           "gone SelectRole\\ProgressBarBox 60000\n"
                                                           "settle 300000\n"
                                                           "click SelectRole\\EnterGame\n"
                                                           "gone SelectRole 60000\n"
                                                           "wait 1000\n"
                                                           "scene\n"
                                                           "shot entering0\n"
                                                           "wait 400\n"
                                                           "shot entering1\n"
                                                           "wait 400\n"
                                                           "shot entering2\n"
                                                           "wait 400\n"
                                                           "shot entering3\n"
                                                           "wait 400\n"
                                                           "shot entering4\n"
                                                           "wait 400\n"
                                                           "shot entering5\n"
                                                           "wait 400\n"
                                                           "shot entering6\n"
                                                           "wait 400\n"
                                                           "shot entering7\n"
                                                           // The heads-up display comes with the scene.
                                                           "expect GameMainInterface 600000\n"
                                                           "settle 300000\n"
                                                           "shot world0\n"
                                                           "wait 500\n"
                                                           "shot world1\n"
                                                           "wait 500\n"
                                                           "shot world2\n"
                                                           "scene\n"
                                                           "send 3:20 f1=3\n"
                                                           "expect ServerSelect 60000\n"
                                                           "wait 500\n"
                                                           "scene\n"
                                                           "quit\n";
  setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
  Os::ChildProcess game;
  ASSERT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
  auto output = [&] { return gameprogram::ReadAll(root_ / "out") + gameprogram::ReadAll(root_ / "err"); };

  // Entering: the map and the player are there, the window shows the
  // scene's loading screen (its text below an empty bar) and no ground. The
  // text pulses, and on a loaded machine a picture can catch a frame before
  // its bar and text are drawn: one of eight pictures shows the whole screen
  // (four were all caught so once, beside a full suite run on every core).
  int wholeScreens = 0;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const WorldShot shot = Shot("entering" + std::to_string(i));
    ASSERT_EQ(shot.width, 1024u) << output();
    EXPECT_EQ(shot.Count(kGroundColour, 0, 0, 1024, 768), 0);
    EXPECT_FALSE(WorldShot::Near(shot.At(512, 384), 0xFFFFFFFF)); // a background picture
    const bool bar = WorldShot::Near(shot.At(512, 691), GameTools::kLoadingBarBackColour) && !shot.Green(100, 681);
    wholeScreens += bar && shot.MarkedIn(437, 721, 937, 768, 1000, 730) > 50;
  }
  EXPECT_GE(wholeScreens, 1);
  EXPECT_TRUE(http.Asked());
  const std::string held = gameprogram::ReadAll(root_ / "out");
  EXPECT_NE(held.find("scene map=town self=101 name=Hero cell=10,12 players=0"), std::string::npos) << held;
  EXPECT_EQ(held.find("failed"), std::string::npos) << held;

  // The pack arrives: the ground all around, the player's body in the middle.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_FALSE(fs::exists(root_ / "world0.png")); // still waiting
  http.Release();
  int scenes = 0;
  for (int i = 0; i < 3; ++i) {
    const WorldShot world = Shot("world" + std::to_string(i));
    ASSERT_EQ(world.width, 1024u) << output();
    scenes += world.Count(kGroundColour, 0, 0, 1024, 768) > 1024 * 768 / 10 &&
              world.Count(kBodyColour, 412, 284, 612, 484) > 500;
  }
  EXPECT_GE(scenes, 1);

  // The kick: its box, the server selection, and the scene emptied by the
  // player's leaving.
  ASSERT_TRUE(game.Wait(180000)) << output();
  EXPECT_EQ(game.ExitCode(), 0) << output();
  const std::string out = gameprogram::ReadAll(root_ / "out");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_NE(out.find(reinterpret_cast<const char*>(u8"box: 你的角色已在别处登录")), std::string::npos) << out;
  const size_t last = out.rfind("scene ");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(out.substr(last, 11), "scene map= ") << out.substr(last);
  EXPECT_TRUE(fs::exists(folder / "DownloadData" / "010000.mpk"));
}

} // namespace
