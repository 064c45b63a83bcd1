// The built Game program, started as a user starts it, in a game folder
// written by `gametool shell-folder`'s writer, under the offscreen video
// driver: its log, its end on SIGTERM, a second client and a held lock, a
// machine without GL, the headless driver's pictures and failures, and the
// packs it lacks at the start fetched from a loopback server.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Core/PackIndex/PackInitLock.h"
#include "Game/Program/HeldPackServer.h"
#include "Game/Program/ProgramFixture.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace gameprogram {
namespace {

// The start gate opened the server selection: its layout was loaded.
constexpr const char* kServerSelectOpened = "ServerSelect.lay";

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// One game folder with the program in it, and runs of the program.
class GameProgramTest : public ProgramTest {
protected:
  GameProgramTest() : ProgramTest("game-program-") {}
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
    // The start-up lock of the program folder lives in the runtime folder
    // while the game runs, and goes with its orderly end.
    const fs::path runtime = root_ / "runtime";
    fs::create_directories(runtime);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    Os::ChildProcess game;
    const bool started = Start(game, "wait 100000000\n", "run");
    if (saved)
      setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitFor(Out("run"), "title: Game")) << ReadAll(Err("run"));
    ASSERT_TRUE(WaitFor(Out("run"), kServerSelectOpened));
    EXPECT_EQ(FilesNamed(runtime, "Game-").size(), 1u);
    EXPECT_TRUE(game.Stop(60000));
    EXPECT_EQ(game.ExitCode(), 0) << ReadAll(Err("run"));
    EXPECT_TRUE(FilesNamed(runtime, "Game-").empty());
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
  EXPECT_EQ(game.ExitCode(), 0) << ReadAll(Err("run"));
  EXPECT_FALSE(fs::exists(folder_ / "OALog.txt"));
  const std::vector<std::string> lines = LogLines(user / "OALog.txt");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Init Quest End"), lines.end());
}

TEST_F(GameProgramTest, ASecondClientRunsWithoutTheMarkFile) {
  WriteFolder({});
  Os::ChildProcess first, second;
  setenv("GAME_USER_DIR", (root_ / "first").c_str(), 1);
  ASSERT_TRUE(Start(first, "wait 100000000\n", "first"));
  ASSERT_TRUE(WaitFor(Out("first"), "title: Game")) << ReadAll(Err("first"));
  setenv("GAME_USER_DIR", (root_ / "second").c_str(), 1);
  ASSERT_TRUE(Start(second, "quit\n", "second"));
  ASSERT_TRUE(second.Wait(120000));
  EXPECT_EQ(second.ExitCode(), 0) << ReadAll(Err("second"));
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
  // It did not start: the status says so.
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_GE(seconds, 4.9);
  // No display: the box goes to the error stream.
  EXPECT_NE(ReadAll(Err("run")).find(U8(u8"提示: 有其他客户端正在初始化资源，等初始化结束后再尝试")), std::string::npos)
      << ReadAll(Err("run"));
  held.Release();
}

TEST_F(GameProgramTest, WithoutGLTheDeviceBoxEndsTheRun) {
  WriteFolder({});
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "", "run"));
  ASSERT_TRUE(game.Wait(120000));
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_NE(ReadAll(Err("run")).find(U8(u8"DirectX设备创建失败，请确定显卡已被正确安装且已更新到最新驱动!")),
            std::string::npos)
      << ReadAll(Err("run"));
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
  const std::string out = ReadAll(Out("run"));
  EXPECT_NE(out.find("title: Game\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line 3 failed: no window NoSuchWindow\n"), std::string::npos) << out;
  const std::string png = ReadAll(shots / "first.png");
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

// Pixels of a saved frame: those that stand out from the background (the
// loading text) in a rectangle, the background taken at a point beside it;
// whether a point is the green of the bar.
struct FramePicture : Picture {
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
  bool Green(uint32_t x, uint32_t y) const {
    const uint32_t p = At(x, y);
    return (p >> 8 & 0xFF) > 0xA0 && (p >> 16 & 0xFF) < 0x60 && (p & 0xFF) < 0x80;
  }
  // The download's text below the bar ("正 在 下 载 资 源", from x 437 to
  // about 546). Until the frame first checks the packs, the same screen
  // shows the packs' preparation instead: five characters ("合 并 资 源 包",
  // "初 始 化 资 源") that end before x 532, over a bar at the preparation's
  // progress, full once it is done.
  bool ShowsDownloadText() const {
    return MarkedIn(437, 721, 937, 768, 1000, 730) > 50 && MarkedIn(532, 721, 560, 768, 1000, 730) > 10;
  }
};

// Two check packs the folder lacks, on a server that holds them back: the
// first is taken by the download, the second still queued, and the window
// shows the download screen at half the bar; once they arrive the packs go
// through the download folder into the pack folder and the start gate opens.
TEST_F(GameProgramTest, PacksTheFolderLacksAreFetchedWhileTheDownloadScreenShows) {
  const fs::path server = root_ / "server";
  // Only the packs it has are held: a pack the game asks for on its own
  // (the pictures its roles load at start) is refused at once, so the
  // download thread goes on to the check packs.
  HeldPackServer http(
      server, [](const std::string& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".mpk"; });
  ASSERT_TRUE(http.Ok());
  GameTools::ShellFolderOptions options;
  options.checkPacks = {12344, 12345};
  options.baseUrl = http.Url();
  options.withholdTo = server.string();
  WriteFolder(options);
  ASSERT_TRUE(fs::exists(server / "resource" / "012345.mpk"));
  ASSERT_FALSE(fs::exists(folder_ / "resource2" / "AvatarPartData.xml"));
  const fs::path shots = root_ / "shots";
  fs::create_directories(shots);
  setenv("GAME_SHOT_DIR", shots.c_str(), 1);
  Os::ChildProcess game;
  // The screen stays while the server holds the second pack; its text comes
  // with the download thread's first report, which a busy machine delays
  // (and until the frame's first check of the packs, the screen shows their
  // preparation), so the picture is taken again a few times.
  ASSERT_TRUE(Start(game,
                    "wait 1000\nshot loading0\nwait 2000\nshot loading1\nwait 4000\nshot loading2\n"
                    "wait 8000\nshot loading3\nwait 16000\nshot loading4\n",
                    "run"));
  // The first picture that shows the download's text below the bar.
  FramePicture shot;
  for (int i = 0; i < 5; ++i) {
    const fs::path file = shots / ("loading" + std::to_string(i) + ".png");
    shot = FramePicture();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!shot.Load(file) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(shot.argb.empty()) << ReadAll(Out("run")) << ReadAll(Err("run"));
    if (shot.ShowsDownloadText())
      break;
  }
  ASSERT_EQ(shot.width, 1024u);
  // The text below the bar; the bar (1000 pixels from x 12, its centre line
  // at 0.9 x 768 - 10) green up to its middle only. A failure shows the
  // game's log, which tells how the packs' downloads went.
  const std::string log = ReadAll(folder_ / "OALog.txt");
  EXPECT_TRUE(shot.ShowsDownloadText()) << log;
  EXPECT_TRUE(shot.Green(100, 681)) << log;
  EXPECT_TRUE(shot.Green(450, 681)) << log;
  EXPECT_FALSE(shot.Green(530, 681)) << log;
  EXPECT_FALSE(shot.Green(900, 681)) << log;
  EXPECT_EQ(ReadAll(Out("run")).find(kServerSelectOpened), std::string::npos);

  http.Release();
  ASSERT_TRUE(WaitFor(Out("run"), kServerSelectOpened)) << ReadAll(Err("run"));
  // The list the server held came at the start. Both packs reach the pack
  // folder by the frame's pass every 2000 ms and are merged there into their
  // containers (pack n % 10 + n / 10000 x 10: "014.res" and "015.res").
  EXPECT_TRUE(fs::exists(folder_ / "resource2" / "AvatarPartData.xml"));
  const auto merged = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(fs::exists(folder_ / "resource2" / "014.res") && fs::exists(folder_ / "resource2" / "015.res")) &&
         std::chrono::steady_clock::now() < merged)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(folder_ / "resource2" / "014.res"));
  EXPECT_TRUE(fs::exists(folder_ / "resource2" / "015.res"));
  EXPECT_TRUE(fs::exists(folder_ / "DownloadData" / "012345.mpk"));
  EXPECT_TRUE(game.Stop(60000));
  EXPECT_EQ(game.ExitCode(), 0) << ReadAll(Err("run"));
  const std::vector<std::string> lines = LogLines(folder_ / "OALog.txt");
  auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
  EXPECT_LT(at("Start Down Load MPK File:12345"), at("End Down Load MPK File:12345"));
  EXPECT_LT(at("End Down Load MPK File:12345"), static_cast<ptrdiff_t>(lines.size()));
}

// No server at all: the pack fails, and the gate opens without it.
TEST_F(GameProgramTest, WithoutAServerTheCheckPackFailsAndTheGameGoesOn) {
  std::string url;
  {
    GameTools::ScriptedHttpServer closed; // a port nobody listens on afterwards
    ASSERT_TRUE(closed.Start([](GameTools::ScriptedConnection&) {}));
    url = closed.Url("/");
  }
  GameTools::ShellFolderOptions options;
  options.checkPacks = {12345};
  options.baseUrl = url;
  options.withholdTo = (root_ / "server").string();
  WriteFolder(options);
  Os::ChildProcess game;
  ASSERT_TRUE(Start(game, "wait 100000000\n", "run"));
  ASSERT_TRUE(WaitFor(Out("run"), kServerSelectOpened)) << ReadAll(Err("run"));
  EXPECT_TRUE(game.Stop(60000));
  EXPECT_EQ(game.ExitCode(), 0) << ReadAll(Err("run"));
  const std::string out = ReadAll(Out("run"));
  EXPECT_EQ(out.find("box:"), std::string::npos) << out; // the list's fetch ended at once
  bool failed = false;
  for (const std::string& line : LogLines(folder_ / "OALog.txt"))
    failed |= line.rfind("Error Code:", 0) == 0 && line.find(" MPK File:12345") != std::string::npos;
  EXPECT_TRUE(failed);
  EXPECT_FALSE(fs::exists(folder_ / "resource2" / "015.res"));
  EXPECT_FALSE(fs::exists(folder_ / "resource2" / "AvatarPartData.xml"));
}

} // namespace
} // namespace gameprogram
