#pragma once
// What the demo's suites share: the demo folder laid out once per suite
// process by tools/demo, a copy of it per test pointed at a demo gate of
// the test's own on loopback, the built Game started on a script of the
// headless driver, and the road into the world that the runs with a
// second player or a lost gate begin with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Render/ImageDecode.h"
#include "ThreadStacks.h"
#include "tests/TestPaths.h"
#include "tools/demo/DemoFolder.h"
#include "tools/demo/DemoWorld.h"
#include "tools/demogate/DemoGate.h"

namespace gamedemo {

namespace fs = std::filesystem;

inline std::string ReadDemoFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct DemoShot {
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  bool Load(const fs::path& png) {
    const std::string bytes = ReadDemoFile(png);
    return Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height);
  }
  uint32_t At(int32_t x, int32_t y) const { return argb[size_t(y) * width + size_t(x)]; }
};

class GameDemo : public ::testing::Test {
protected:
  // The folder is laid out once for the suite (drawing its pictures is the
  // longest part of a start under the sanitizers); each test plays a copy
  // of its own, pointed at its own gate.
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("TMPDIR");
    master_ = fs::path(tmp && *tmp ? tmp : DEMO_WORK_FOLDER) / ("game-demo-folder-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(master_, ec);
    world_ = Demo::ReadDemoWorld(DEMO_FOLDER);
    Demo::WriteDemoFolder(world_, master_.string(), Demo::DemoFolderOptions{});
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(master_, ec);
  }
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Below TMPDIR when set, else below the suite's build folder: runs of
    // other builds never share these folders.
    const char* tmp = std::getenv("TMPDIR");
    root_ = fs::path(tmp && *tmp ? tmp : DEMO_WORK_FOLDER) / ("game-demo-" + std::string(info->name()));
    std::error_code ec;
    fs::permissions(root_ / "game", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    folder_ = root_ / "game";
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
    GameTools::DemoGate::Options options;
    options.bots = 3;
    gate_ = std::make_unique<GameTools::DemoGate>(GameTools::GateWorldOf(world_), options);
    ASSERT_TRUE(gate_->Start());
    Demo::DemoFolderOptions folderOptions;
    folderOptions.port = gate_->Port();
    folderOptions.webPort = gate_->WebPort();
    folderOptions.game = GAME_PROGRAM_PATH;
    fs::copy(master_, folder_, fs::copy_options::recursive);
    Demo::RetargetDemoFolder(folder_.string(), folderOptions);
  }
  void TearDown() override {
    gate_.reset();
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR", "GAME_OFFSCREEN_SCREEN"})
      unsetenv(name);
  }
  bool Start(Os::ChildProcess& game, const std::string& script, const std::string& tag) {
    const fs::path path = root_ / (tag + ".script");
    std::ofstream(path, std::ios::binary) << script;
    setenv("GAME_INPUT_SCRIPT", path.c_str(), 1);
    return game.Start({(folder_ / "Game").string()}, (root_ / (tag + ".out")).string(),
                      (root_ / (tag + ".err")).string());
  }
  // Waits for the run to end by itself: its output. `watch` runs every
  // 100 ms meanwhile.
  std::string Finish(Os::ChildProcess& game, const std::string& tag, int& exitCode,
                     const std::function<void()>& watch = {}) {
    bool ended = false;
    for (int waited = 0; !ended && waited < 600000; waited += 100) {
      ended = game.Wait(100);
      if (!ended && watch)
        watch();
    }
    if (!ended) {
      ADD_FAILURE() << "the game had not ended after 600 s; its threads:\n"
                    << TestStacks::Of(game.Id()) << "the end of its errors:\n"
                    << ReadDemoFile(root_ / (tag + ".err"));
      game.Stop(10000);
    }
    exitCode = ended ? game.ExitCode() : -1;
    return ReadDemoFile(root_ / (tag + ".out"));
  }
  std::string GateLog() const {
    std::string log;
    for (const auto& line : gate_->Lines())
      log += line + "\n";
    return log;
  }
  bool WaitForPlayers(int n, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (gate_->Players() < n) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  // Until the run's game has played IntoTheWorld to its end (its "scene"
  // line): the gate counts a player once it enters, while its script is
  // still putting the calendar away, which a box of a stopped gate would
  // block.
  bool WaitInTheWorld(const std::string& tag, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (ReadDemoFile(root_ / (tag + ".out")).find("\nscene map=") == std::string::npos) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  static inline fs::path master_;
  static inline Demo::DemoWorld world_; // read once for the suite
  fs::path root_, folder_;
  std::unique_ptr<GameTools::DemoGate> gate_;
};

// The lines of a run's output that report a call of a seam's logging form
// ("call <Class>::<Operation> ..."), each ended by a newline: none when
// every call the run made reached its real class.
inline std::string StandInCalls(const std::string& out) {
  std::string calls;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("call ", 0) == 0)
      calls += line + "\n";
  return calls;
}

// The login, the role and the map as a person plays them, for the runs
// that only need to be in the world.
inline std::string IntoTheWorld(const std::string& account) {
  return "expect PKNotic 30000\n"
         "click PKNotic\\Btn\n"
         "gone PKNotic\n"
         "wait 100\n"
         "expect ServerSelect\\Greeting\n"
         "click ServerSelect\\ServerBtn0\n"
         "gone ServerSelect 30000\n"
         "expect LoginGUI\\LoginName 30000\n"
         "settle\n"
         // The name the last run left in the field (a shared user folder)
         // goes first.
         "click LoginGUI\\LoginName\n"
         "key END\n"
         "key BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\n"
         "type " +
         account +
         "\n"
         "click LoginGUI\\LoginPassWord\n"
         "type " +
         account +
         "\n"
         "key ENTER\n"
         "gone LoginGUI 30000\n"
         "expect SelectRole 30000\n"
         "gone SelectRole\\ProgressBarBox 60000\n"
         "settle\n"
         "click SelectRole\\EnterGame\n"
         "gone SelectRole 60000\n"
         "expect GameMainInterface 60000\n"
         // The campaign calendar opens by itself on entering; closed.
         "expect Campaign 30000\n"
         "settle\n"
         "click Campaign\\CloseBtn\n"
         "gone Campaign\n"
         "settle\n"
         "scene\n";
}

} // namespace gamedemo
