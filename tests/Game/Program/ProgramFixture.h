#pragma once
// What the suites of the built Game program share: a scratch folder of the
// test's own below TMPDIR (named after the fixture and the test, so suites
// run side by side), the game folder written there by `gametool
// shell-folder`'s writer with the program linked into it, a test gate on
// loopback where the road needs one, and runs of the program as a user
// starts it (a headless driver's script, the output and error streams in
// files named after the run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Render/ImageDecode.h"
#include "ShellFolderTemplate.h"
#include "ThreadStacks.h"
#include "tests/TestPaths.h"
#include "tools/GameWindowLayouts.h"
#include "tools/ShellFolder.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace gameprogram {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The gate's side of a login of "usera" (the area's probe on connection 0,
// the session on 1): the random code "R4nd", the login request awaited and
// user 4242 let in.
constexpr const char* kGateLogin =
    "send 1:12 f1=4 f2=x52346e64\n"
    "---\n"
    "send 1:12 f1=4 f2=x52346e64\n"
    "expect 1:0 60000\n"
    "send 1:1 f1=4242 f2=0\n";
// The driver's side up to the typed password: the notice agreed, area "A"'s
// button, the login window with "UserA" and "pass1" typed.
constexpr const char* kDriverToThePassword =
    "expect PKNotic 20000\n"
    "click PKNotic\\Btn\n"
    "gone PKNotic\n"
    "wait 100\n"
    "click ServerSelect\\ServerBtn0\n"
    "gone ServerSelect 30000\n"
    "expect LoginGUI 30000\n"
    "wait 500\n"
    "type UserA\n"
    "click LoginGUI\\LoginPassWord\n"
    "type pass1\n";

// The log's lines without their time prefix.
inline std::vector<std::string> LogLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::stringstream in(ReadAll(log));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t at = line.find("] -- ");
    lines.push_back(at == std::string::npos ? line : line.substr(at + 5));
  }
  return lines;
}

// A picture the program saved, as ARGB pixels.
struct Picture {
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  bool Load(const fs::path& png) {
    const std::string bytes = ReadAll(png);
    return Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height);
  }
  uint32_t At(uint32_t x, uint32_t y) const { return argb[size_t(y) * width + x]; }
};

// The fill colour of a game window picture as the game folder has it (its
// pixel inside the one-pixel frame); 0 for an id no window uses.
inline uint32_t WindowPictureFill(uint32_t id) {
  static const std::map<uint32_t, uint32_t> fills = [] {
    std::map<uint32_t, uint32_t> out;
    for (const GameTools::GuiImage& image : GameTools::GameWindowImages())
      if (image.picture.width > 2 && image.picture.height > 2)
        out[image.id] = image.picture.argb[size_t(image.picture.width) + 1];
    return out;
  }();
  const auto it = fills.find(id);
  return it == fills.end() ? 0 : it->second;
}

// The driver's road from the start screen into the world as "UserA" with
// the first role, for a gate that accepts it.
inline constexpr char kDriverIntoTheWorld[] =
    "expect PKNotic 30000\n"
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
    "gone SelectRole 60000\n";

// The window's place as the driver's last "windows" listing prints it.
inline bool LastWindowPlace(const std::string& out, const std::string& path, int32_t& x, int32_t& y, int32_t& w,
                            int32_t& h) {
  const size_t at = out.rfind("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> x >> y >> w >> h);
}

// Two colours within 8 of each other in every channel (blending and
// rounding on the way to the screen).
inline bool NearColour(uint32_t a, uint32_t b) {
  for (const int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 8)
      return false;
  return true;
}

class ProgramTest : public ::testing::Test {
protected:
  // The scratch folder is <prefix><test name>.
  explicit ProgramTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / (prefix_ + info->name());
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    folder_ = root_ / "game";
  }
  void TearDown() override {
    gate_.reset();
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

  // The user folder below the scratch folder, the pictures in it.
  void UseScratchUserFolder() {
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
  }

  // A gate on loopback playing the script (in the gate script's text form).
  void StartGate(const std::string& script, GameTools::TestGate::Options options = {}) {
    std::string error;
    std::optional<GameTools::GateScript> parsed = GameTools::ParseGateScript(script, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    gate_ = std::make_unique<GameTools::TestGate>(options, *parsed);
    ASSERT_TRUE(gate_->Start());
  }
  // The server list's entry of area "A" on the gate.
  std::string GateEntry() const { return "A|127.0.0.1|" + std::to_string(gate_->Port()) + "|1"; }

  // The game folder with the options (written once per process and set of
  // options, copied for each test), the program in it.
  void WriteFolder(const GameTools::ShellFolderOptions& options) {
    ShellFolderTemplates::Write(folder_.string(), options);
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder_ / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder_ / "Game", fs::copy_options::overwrite_existing);
  }
  // Starts the program with a driver's script (none when empty); its
  // output goes to files named after `tag`.
  bool Start(Os::ChildProcess& child, const std::string& script, const std::string& tag) {
    if (!script.empty()) {
      const fs::path path = root_ / (tag + ".script");
      std::ofstream(path, std::ios::binary) << script;
      setenv("GAME_INPUT_SCRIPT", path.c_str(), 1);
    } else {
      unsetenv("GAME_INPUT_SCRIPT");
    }
    return child.Start({(folder_ / "Game").string()}, Out(tag).string(), Err(tag).string());
  }
  fs::path Out(const std::string& tag = "run") const { return root_ / (tag + ".out"); }
  fs::path Err(const std::string& tag = "run") const { return root_ / (tag + ".err"); }

  // Runs the written folder's program with the script to its end (stopped
  // after `waitMs`); its output. ended_ and exitCode_ tell how it ended.
  // The limit is generous: under the sanitizers on a loaded machine a run
  // drawing full-size frames on one llvmpipe thread took over two minutes.
  std::string Run(const std::string& script, uint32_t waitMs = 300000) {
    Os::ChildProcess game;
    EXPECT_TRUE(Start(game, script, "run"));
    ended_ = game.Wait(waitMs);
    if (!ended_) {
      // Where the game and its script stood when time ran out: its threads
      // and its last lines.
      const std::string stacks = TestStacks::Of(game.Id());
      game.Stop(10000);
      ADD_FAILURE() << "the game had not ended after " << waitMs << " ms; the end of its output:\n"
                    << LastLines(ReadAll(Out()), 30) << "the end of its errors:\n"
                    << LastLines(ReadAll(Err()), 10) << "its threads:\n"
                    << stacks;
    }
    exitCode_ = game.ExitCode();
    return ReadAll(Out());
  }
  // The last `count` lines of a text whose last line ends in a line end.
  static std::string LastLines(const std::string& text, int count) {
    size_t from = text.size();
    for (int n = 0; n <= count; ++n) {
      if (from == 0 || (from = text.rfind('\n', from - 1)) == std::string::npos)
        return text;
    }
    return text.substr(from + 1);
  }

  // Waits (real time, the program runs on its own) until the file holds the text.
  static bool WaitFor(const fs::path& file, const std::string& text, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ReadAll(file).find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string prefix_;
  fs::path root_;
  fs::path folder_;
  std::unique_ptr<GameTools::TestGate> gate_;
  bool ended_ = false;
  int exitCode_ = -1;
};

} // namespace gameprogram
