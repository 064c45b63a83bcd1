// The built Game program, started as a user starts it, in a game folder
// written by `gametool shell-folder`'s writer, under the offscreen video
// driver: its log, its end on SIGTERM, a second client and a held lock, a
// machine without GL, the headless driver's pictures and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/PackIndex/PackInitLock.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tools/ShellFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The log's lines without their time prefix.
std::vector<std::string> LogLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::stringstream in(ReadFile(log));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t at = line.find("] -- ");
    lines.push_back(at == std::string::npos ? line : line.substr(at + 5));
  }
  return lines;
}

// One game folder with the program in it, and runs of the program.
class GameProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
            ("game-program-" + std::string(info->name()));
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    folder_ = root_ / "game";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

  void WriteFolder(const GameTools::ShellFolderOptions& options) {
    GameTools::WriteShellFolder(folder_.string(), options);
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder_ / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder_ / "Game", fs::copy_options::overwrite_existing);
  }
  // Starts the program with a script (none when empty); its output goes to
  // files named after `tag`.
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
  fs::path Out(const std::string& tag) const { return root_ / (tag + ".out"); }
  fs::path Err(const std::string& tag) const { return root_ / (tag + ".err"); }
  // Waits (real time, the program runs on its own) until the file holds the text.
  bool WaitFor(const fs::path& file, const std::string& text, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ReadFile(file).find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::vector<fs::path> FilesNamed(const fs::path& dir, const std::string& prefixOrExt) const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefixOrExt, 0) == 0 || e.path().extension() == prefixOrExt)
        out.push_back(e.path());
    }
    return out;
  }

  fs::path root_;
  fs::path folder_;
};

const std::vector<std::string> kStartSteps = {"Create Mark File Sucess",
                                              "Start DB",
                                              "End DB",
                                              "Start LuaScript",
                                              "End LuaScript",
                                              "DownLoadThread",
                                              "DownLoadThread End",
                                              "DXCanvas",
                                              "Canvas Sucess",
                                              "ModelSelectRange",
                                              "ModelSelectRange END",
                                              "Resource Init Start",
                                              "PackDataGetBridge",
                                              "PackDataGetBridge END",
                                              "Resource Init End",
                                              "InitSound",
                                              "InitSound END",
                                              "Init Quest",
                                              "Init Quest End"};

TEST_F(GameProgramTest, StartsWithItsStepsInOrderAndEndsCleanlyOnSigterm) {
  for (const bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "loose images" : "packs");
    TearDown();
    SetUp();
    GameTools::ShellFolderOptions options;
    options.loose = loose;
    WriteFolder(options);
    Os::ChildProcess game;
    ASSERT_TRUE(Start(game, "wait 100000000\n", "run"));
    ASSERT_TRUE(WaitFor(Out("run"), "title: Game")) << ReadFile(Err("run"));
    ASSERT_TRUE(WaitFor(Out("run"), "call GUIFormManager::ShowServerSelect"));
    EXPECT_TRUE(game.Stop(60000));
    EXPECT_EQ(game.ExitCode(), 0) << ReadFile(Err("run"));
    std::vector<std::string> steps;
    for (const std::string& line : LogLines(folder_ / "OALog.txt"))
      if (std::find(kStartSteps.begin(), kStartSteps.end(), line) != kStartSteps.end())
        steps.push_back(line);
    std::vector<std::string> expected = kStartSteps;
    if (loose)
      expected.erase(std::remove_if(expected.begin(), expected.end(),
                                    [](const std::string& s) { return s.rfind("PackDataGetBridge", 0) == 0; }),
                     expected.end());
    EXPECT_EQ(steps, expected);
    // No crash record, no exception log.
    EXPECT_TRUE(FilesNamed(folder_, ".dmp").empty());
    EXPECT_TRUE(FilesNamed(folder_, U8(u8"异常日志_")).empty());
  }
}

TEST_F(GameProgramTest, AReadOnlyProgramFolderLogsInTheUserFolder) {
  WriteFolder({});
  const fs::path user = root_ / "user";
  setenv("GAME_USER_DIR", user.c_str(), 1);
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "quit\n", "run"));
  ASSERT_TRUE(game.Wait(120000));
  EXPECT_EQ(game.ExitCode(), 0) << ReadFile(Err("run"));
  EXPECT_FALSE(fs::exists(folder_ / "OALog.txt"));
  const std::vector<std::string> lines = LogLines(user / "OALog.txt");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Init Quest End"), lines.end());
}

TEST_F(GameProgramTest, ASecondClientRunsWithoutTheMarkFile) {
  WriteFolder({});
  Os::ChildProcess first, second;
  setenv("GAME_USER_DIR", (root_ / "first").c_str(), 1);
  ASSERT_TRUE(Start(first, "wait 100000000\n", "first"));
  ASSERT_TRUE(WaitFor(Out("first"), "title: Game")) << ReadFile(Err("first"));
  setenv("GAME_USER_DIR", (root_ / "second").c_str(), 1);
  ASSERT_TRUE(Start(second, "quit\n", "second"));
  ASSERT_TRUE(second.Wait(120000));
  EXPECT_EQ(second.ExitCode(), 0) << ReadFile(Err("second"));
  EXPECT_TRUE(first.Stop(60000));
  const std::vector<std::string> firstLog = LogLines(root_ / "first" / "OALog.txt");
  const std::vector<std::string> secondLog = LogLines(root_ / "second" / "OALog.txt");
  EXPECT_NE(std::find(firstLog.begin(), firstLog.end(), "Create Mark File Sucess"), firstLog.end());
  const std::string markLine = "Create Mark File:" + Os::FromSystemPath((folder_ / "DownLoadFile.mark").string());
  EXPECT_NE(std::find(secondLog.begin(), secondLog.end(), markLine), secondLog.end());
  EXPECT_EQ(std::find(secondLog.begin(), secondLog.end(), "Create Mark File Sucess"), secondLog.end());
  EXPECT_NE(std::find(secondLog.begin(), secondLog.end(), "Init Quest End"), secondLog.end());
}

TEST_F(GameProgramTest, AClientStartedWhileTheInitLockIsHeldGivesUpAfterFiveSeconds) {
  WriteFolder({});
  PackInitLock held(Os::FromSystemPath(folder_.string()));
  ASSERT_TRUE(held.Wait(0));
  Os::ChildProcess game;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Start(game, "", "run"));
  ASSERT_TRUE(game.Wait(120000));
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(game.ExitCode(), 0);
  EXPECT_GE(seconds, 4.9);
  // No display: the box goes to the error stream.
  EXPECT_NE(ReadFile(Err("run")).find(U8(u8"提示: 有其他客户端正在初始化资源，等初始化结束后再尝试")),
            std::string::npos)
      << ReadFile(Err("run"));
  held.Release();
}

TEST_F(GameProgramTest, WithoutGLTheDeviceBoxEndsTheRun) {
  WriteFolder({});
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "", "run"));
  ASSERT_TRUE(game.Wait(120000));
  EXPECT_EQ(game.ExitCode(), 0);
  EXPECT_NE(ReadFile(Err("run")).find(U8(u8"DirectX设备创建失败，请确定显卡已被正确安装且已更新到最新驱动!")),
            std::string::npos)
      << ReadFile(Err("run"));
}

TEST_F(GameProgramTest, TheDriverSavesPicturesAndAFailedLineNamesItself) {
  WriteFolder({});
  const fs::path shots = root_ / "shots";
  fs::create_directories(shots);
  setenv("GAME_SHOT_DIR", shots.c_str(), 1);
  Os::ChildProcess game;
  ASSERT_TRUE(
      Start(game, "# a picture, then a window that is not there\nshot first\nexpect NoSuchWindow 200\nquit\n", "run"));
  ASSERT_TRUE(game.Wait(120000));
  EXPECT_EQ(game.ExitCode(), 1);
  const std::string out = ReadFile(Out("run"));
  EXPECT_NE(out.find("title: Game\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line 3 failed: no window NoSuchWindow\n"), std::string::npos) << out;
  const std::string png = ReadFile(shots / "first.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The whole back buffer: 1024 x 768 (big-endian width and height of IHDR).
  auto word = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(word(16), 1024u);
  EXPECT_EQ(word(20), 768u);
}

TEST_F(GameProgramTest, AShotFolderAloneSavesEverySixtiethFrame) {
  WriteFolder({});
  const fs::path shots = root_ / "shots";
  fs::create_directories(shots);
  setenv("GAME_SHOT_DIR", shots.c_str(), 1);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "", "run"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(shots / "frame-60.png") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(shots / "frame-60.png"));
  EXPECT_TRUE(game.Stop(60000));
  EXPECT_EQ(game.ExitCode(), 0);
  EXPECT_FALSE(fs::exists(shots / "frame-59.png"));
}

} // namespace
