// The login road's first screen in the built Game program, driven by the
// headless driver against a test gate on loopback: the free-combat notice
// on top taking every click and key, refusing it ends the program, a
// server's button names the area in the title and opens its session, the
// quit button ends the program without a server list too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Platform/Os/ChildProcess.h"
#include "tools/ShellFolder.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class ServerSelectProgram : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
            ("server-select-" + std::string(info->name()));
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    gate_ = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, GameTools::GateScript{});
    ASSERT_TRUE(gate_->Start());
    setenv("GAME_USER_DIR", (root_ / "user").c_str(), 1);
    setenv("GAME_SHOT_DIR", root_.c_str(), 1);
  }
  void TearDown() override {
    gate_.reset();
    for (const char* name : {"GAME_INPUT_SCRIPT", "GAME_SHOT_DIR", "GAME_USER_DIR"})
      unsetenv(name);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Writes the game folder with the servers, runs the script to the end of
  // the program (two minutes at most) and answers its output.
  std::string Run(const std::vector<std::string>& servers, const std::string& script) {
    GameTools::ShellFolderOptions options;
    options.servers = servers;
    const fs::path folder = root_ / "game";
    GameTools::WriteShellFolder(folder.string(), options);
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "run.script", std::ios::binary) << script;
    setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
    Os::ChildProcess game;
    EXPECT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
    ended_ = game.Wait(120000);
    if (!ended_)
      game.Stop(10000);
    exitCode_ = game.ExitCode();
    return ReadAll(root_ / "out");
  }
  std::string Gate() const { return "A|127.0.0.1|" + std::to_string(gate_->Port()) + "|1"; }

  fs::path root_;
  std::unique_ptr<GameTools::TestGate> gate_;
  bool ended_ = false;
  int exitCode_ = -1;
};

TEST_F(ServerSelectProgram, TheNoticeTakesEveryInputUntilAgreedThenAServerOpensItsSession) {
  // With the session up, the server selection is opened again over it: its
  // quit button tells the gate the game is left before the program ends.
  const std::string out = Run({Gate(), "B|127.0.0.1|1|2"},
                              "expect PKNotic 20000\n"
                              "shot ServerSelect\n"
                              "click ServerSelect\\QuiteGame\n"
                              "click ServerSelect\\ServerBtn1\n"
                              "key ENTER\n"
                              "wait 500\n"
                              "expect PKNotic 100\n"
                              "click PKNotic\\Btn\n"
                              "gone PKNotic\n"
                              "wait 100\n"
                              "click ServerSelect\\ServerBtn0\n"
                              "gone ServerSelect 30000\n"
                              "wait 300\n"
                              "open ServerSelect\n"
                              "wait 100\n"
                              "click ServerSelect\\QuiteGame\n"
                              "wait 60000\n"
                              "windows\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("window "), std::string::npos) << out;
  // Nothing under the notice was pressed: one title, the chosen area's, and
  // no notice again on the second server selection.
  EXPECT_EQ(CountOf(out, "title: Tarnwick"), 1u) << out;
  EXPECT_NE(out.find("title: Tarnwick - [A]"), std::string::npos);
  EXPECT_TRUE(gate_->WaitForLine("handshake 1", 10000));
  EXPECT_TRUE(gate_->WaitForLine("recv 3:2 9", 10000));
  EXPECT_TRUE(fs::exists(root_ / "ServerSelect.png"));
}

TEST_F(ServerSelectProgram, ClearingTheNoticesBoxMakesItsButtonEndTheProgram) {
  const std::string out = Run({Gate()},
                              "expect PKNotic 20000\n"
                              "click PKNotic\\CheckBox\n"
                              "click PKNotic\\Btn\n"
                              "wait 60000\n"
                              "windows\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(out.find("window "), std::string::npos) << out;
  EXPECT_EQ(gate_->Connections(), 0);
}

TEST_F(ServerSelectProgram, WithoutAServerListTheQuitButtonStillEndsTheProgram) {
  const std::string out = Run({},
                              "expect PKNotic 20000\n"
                              "click PKNotic\\Btn\n"
                              "gone PKNotic\n"
                              "wait 100\n"
                              "click ServerSelect\\QuiteGame\n"
                              "wait 60000\n"
                              "windows\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0);
  EXPECT_EQ(out.find("window "), std::string::npos) << out;
  EXPECT_EQ(out.find("ServerBtn"), std::string::npos);
}

} // namespace
