// The demo game folder as the README's command lays it out: the `demo`
// program run twice gives the same bytes, and the built Game starts on it,
// through the notice and the server list, to the login window, drawing the
// folder's own pictures.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Core/PackIndex/ReadPackInfo.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "tests/TestPaths.h"
#include "tools/demo/DemoFolder.h"
#include "tools/demo/DemoFolderStamp.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every regular file below the folder by its relative path.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = ReadWhole(entry.path());
  return files;
}

class DemoFolderTest : public ::testing::Test {
protected:
  // One gate and one folder pointed at it for the suite: laying the folder
  // out draws every picture and takes a while under the sanitizers.
  static void SetUpTestSuite() {
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "demo-folder";
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    // Connection 0 is the area's probe, 1 the session: each gets a code.
    std::string error;
    const auto script = GameTools::ParseGateScript(
        "send 1:12 f1=4 f2=x52346e64\n"
        "---\n"
        "send 1:12 f1=4 f2=x52346e64\n",
        &error);
    ASSERT_TRUE(script.has_value()) << error;
    gate_ = new GameTools::TestGate(GameTools::TestGate::Options{}, *script);
    ASSERT_TRUE(gate_->Start());
    laidOut_ = LayOut("first");
  }
  static void TearDownTestSuite() {
    delete gate_;
    gate_ = nullptr;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs the demo program into root_/name (named relative to root_, from
  // there, when `relative`); its exit status.
  static int LayOut(const std::string& name, bool relative = false, uint16_t port = 0) {
    Os::ChildProcess demo;
    std::vector<std::string> args = {
        DEMO_PROGRAM_PATH, relative ? name : (root_ / name).string(),   "--world", DEMO_FOLDER,
        "--port",          std::to_string(port ? port : gate_->Port()), "--game",  GAME_PROGRAM_PATH};
    if (relative)
      args.insert(args.begin(), {"/usr/bin/env", "--chdir=" + root_.string()});
    if (!demo.Start(args, (root_ / (name + ".out")).string(), (root_ / (name + ".err")).string()))
      return -1;
    if (!demo.Wait(900000)) {
      demo.Stop(10000);
      return -2;
    }
    return demo.ExitCode();
  }

  static inline fs::path root_;
  static inline GameTools::TestGate* gate_ = nullptr;
  static inline int laidOut_ = -1;
};

TEST_F(DemoFolderTest, TwoRunsLayOutTheSameBytes) {
  ASSERT_EQ(laidOut_, 0) << ReadWhole(root_ / "first.err");
  // The second from a folder named relative to the current one.
  ASSERT_EQ(LayOut("second", true), 0) << ReadWhole(root_ / "second.err");
  const auto first = FolderFiles(root_ / "first"), second = FolderFiles(root_ / "second");
  std::set<std::string> names, differing;
  for (const auto& [name, bytes] : first) {
    names.insert(name);
    const auto other = second.find(name);
    if (other == second.end() || other->second != bytes)
      differing.insert(name);
  }
  for (const auto& [name, bytes] : second)
    if (!first.count(name))
      differing.insert(name);
  EXPECT_TRUE(differing.empty()) << differing.size() << " files differ, the first " << *differing.begin();
  // What the README promises is there.
  for (const char* file : {"Game", "Setting/ServerList.xml", "db/item.xml", "map/meadow.map", "map/meadow.xml",
                           "resource2/AvatarPartData.xml", "sound/Sound.events.xml", "sound/title.wav",
                           "Cursor/normal.ani", "guiscript/LoadAllFile.lua", "GUILayout/LoginGUI.lay", "Task/demo.q"})
    EXPECT_TRUE(names.count(file)) << file;
  // The server list names the gate on loopback.
  EXPECT_NE(first.at("Setting/ServerList.xml").find("127.0.0.1|" + std::to_string(gate_->Port())), std::string::npos);
  // The login window's register box shows the gate's register page.
  EXPECT_NE(first.at("Setting/ServerList.xml").find("/register.html"), std::string::npos);
}

TEST_F(DemoFolderTest, AFolderOfTheSameWorldBuilderAndGameIsKept) {
  ASSERT_EQ(laidOut_, 0) << ReadWhole(root_ / "first.err");
  // Another port: only the server list and the links (which name the
  // gate's web port beside it) are written again.
  const auto before = FolderFiles(root_ / "first");
  const uint16_t port = uint16_t(gate_->Port() == 47999 ? 47998 : 47999);
  ASSERT_EQ(LayOut("first", false, port), 0) << ReadWhole(root_ / "first.err");
  EXPECT_NE(ReadWhole(root_ / "first.out").find("is current"), std::string::npos) << ReadWhole(root_ / "first.out");
  const auto after = FolderFiles(root_ / "first");
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : before) {
    if (name != "Setting/ServerList.xml" && name != "Setting/Links.xml") {
      EXPECT_TRUE(after.at(name) == bytes) << name;
    }
  }
  EXPECT_NE(after.at("Setting/ServerList.xml").find("127.0.0.1|" + std::to_string(port)), std::string::npos);
  ASSERT_EQ(LayOut("first"), 0) << ReadWhole(root_ / "first.err");

  // The stamp follows every file of the world, the builder and Game.
  const fs::path world = root_ / "world";
  fs::create_directories(world);
  fs::copy_file(fs::path(DEMO_FOLDER) / "world.txt", world / "world.txt");
  const std::string stamp = Demo::DemoFolderStampText(world.string(), DEMO_PROGRAM_PATH, GAME_PROGRAM_PATH);
  EXPECT_EQ(stamp, Demo::DemoFolderStampText(world.string(), DEMO_PROGRAM_PATH, GAME_PROGRAM_PATH));
  std::ofstream(world / "world.txt", std::ios::app) << "# one more line\n";
  const std::string changed = Demo::DemoFolderStampText(world.string(), DEMO_PROGRAM_PATH, GAME_PROGRAM_PATH);
  EXPECT_NE(changed, stamp);
  std::ofstream(world / "more.txt") << "x";
  EXPECT_NE(Demo::DemoFolderStampText(world.string(), DEMO_PROGRAM_PATH, GAME_PROGRAM_PATH), changed);
  EXPECT_NE(Demo::DemoFolderStampText(world.string(), GAME_PROGRAM_PATH, GAME_PROGRAM_PATH),
            Demo::DemoFolderStampText(world.string(), DEMO_PROGRAM_PATH, GAME_PROGRAM_PATH));
  EXPECT_THROW(Demo::DemoFolderStampText(world.string(), (world / "none").string(), ""), std::runtime_error);
}

TEST_F(DemoFolderTest, EveryPictureTheLayoutsAndTheAvatarsNameIsInThePacks) {
  ASSERT_EQ(laidOut_, 0) << ReadWhole(root_ / "first.err");
  const fs::path folder = root_ / "first";
  std::set<uint32_t> ids = {Demo::DemoFolderIds::kBorderMark};
  // The layouts' pictures; a button's four states.
  const std::regex image("ImageID=\"([0-9]+)\"[^>]*UIType=\"([0-9]+)\"");
  for (const auto& entry : fs::directory_iterator(folder / "GUILayout")) {
    const std::string text = ReadWhole(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it) {
      const uint32_t id = uint32_t(std::stoul((*it)[1]));
      for (uint32_t state = 0; id != 0 && state < ((*it)[2] == "2" ? 4u : 1u); ++state)
        ids.insert(id + state);
    }
  }
  // Every frame of every part and action the avatar list names, with the
  // heads and shadows every player wears.
  const std::regex part("<Part ID=\"([0-9]+)\" Action=\"([0-9]+)\" FrameNumber=\"([0-9]+)\"");
  const std::string parts = ReadWhole(folder / "resource2" / "AvatarPartData.xml");
  std::set<uint32_t> models;
  for (std::sregex_iterator it(parts.begin(), parts.end(), part), end; it != end; ++it) {
    const uint32_t model = uint32_t(std::stoul((*it)[1])) / 10, action = uint32_t(std::stoul((*it)[2]));
    models.insert(model);
    for (uint32_t d = 0; d < 8; ++d)
      for (uint32_t f = 0; f < uint32_t(std::stoul((*it)[3])); ++f)
        ids.insert(model * 100000u + action * 1000u + d * 100u + f);
  }
  for (const uint32_t worn : {7000u, 7050u, 8000u, 8050u})
    EXPECT_TRUE(models.count(worn)) << worn;
  ReadPackInfo* packs = ReadPackInfo::Instance();
  packs->Init(Os::FromSystemPath((folder / "resource2").string()).c_str(), nullptr);
  std::vector<uint32_t> missing;
  for (const uint32_t id : ids)
    if (!packs->FindRecord(id))
      missing.push_back(id);
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << ids.size() << " missing, the first " << missing[0];
  EXPECT_GT(ids.size(), 1000u);
  // Nothing to fetch, and the download address serves nothing.
  EXPECT_NE(ReadWhole(folder / "resource2" / "MPKFileData.xml").find("<MPKFiles>"), std::string::npos);
  EXPECT_NE(ReadWhole(folder / "Setting" / "ServerList.xml").find("http://127.0.0.1:0/"), std::string::npos);
}

TEST_F(DemoFolderTest, GameStartsOnItAndShowsTheLoginWindow) {
  ASSERT_EQ(laidOut_, 0) << ReadWhole(root_ / "first.err");
  const fs::path run = root_ / "run";
  fs::create_directories(run);
  setenv("GAME_USER_DIR", (run / "user").c_str(), 1);
  setenv("GAME_SHOT_DIR", run.c_str(), 1);
  std::ofstream(run / "login.script", std::ios::binary) << "expect PKNotic 60000\n"
                                                           "click PKNotic\\Btn\n"
                                                           "gone PKNotic\n"
                                                           "wait 100\n"
                                                           "click ServerSelect\\ServerBtn0\n"
                                                           "gone ServerSelect 60000\n"
                                                           "expect LoginGUI 60000\n"
                                                           // The screen fades from the loading art.
                                                           "wait 6000\n"
                                                           "shot LoginGUI\n"
                                                           "quit\n";
  setenv("GAME_INPUT_SCRIPT", (run / "login.script").c_str(), 1);
  Os::ChildProcess game;
  ASSERT_TRUE(game.Start({(root_ / "first" / "Game").string()}, (run / "out").string(), (run / "err").string()));
  const bool ended = game.Wait(300000);
  if (!ended)
    game.Stop(10000);
  for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
    unsetenv(name);
  const std::string out = ReadWhole(run / "out");
  ASSERT_TRUE(ended) << out;
  EXPECT_EQ(game.ExitCode(), 0) << out << ReadWhole(run / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // Every table the game loads is there (the region tables share a file).
  const std::string err = ReadWhole(run / "err");
  EXPECT_EQ(err.find(reinterpret_cast<const char*>(u8"DB加载失败")), std::string::npos) << err;
  // The written files went to the user folder, none into the demo folder.
  EXPECT_TRUE(fs::exists(run / "user" / "OALog.txt"));
  EXPECT_FALSE(fs::exists(root_ / "first" / "OALog.txt"));

  // The login window in the folder's skin: the landscape backdrop (sky
  // above, hills below) and the drawn panel with many shades, not the few
  // flat colours of a missing picture.
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load((run / "LoginGUI.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << out;
  const auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  };
  const uint32_t sky = at(20, 10), hills = at(20, height - 10);
  EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky;      // blue over red
  EXPECT_GT((hills >> 8) & 0xFF, hills & 0xFF) << std::hex << hills; // green over blue
  std::set<uint32_t> shades;
  for (int y = height * 3 / 8; y < height * 5 / 8; y += 2)
    for (int x = width * 3 / 8; x < width * 5 / 8; x += 2)
      shades.insert(at(x, y));
  EXPECT_GT(shades.size(), 20u);
  stbi_image_free(pixels);
}

} // namespace
