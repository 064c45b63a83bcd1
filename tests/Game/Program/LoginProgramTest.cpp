// The login road in the built Game program, driven by the headless driver
// against a test gate on loopback: the notice agreed, the area's button,
// the login window with its keyboard, one login request with the proof,
// the door and the window gone; afterwards the password is nowhere in the
// folders, the log or the output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Os/ChildProcess.h"
#include "tools/ShellFolder.h"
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

class LoginRoadProgram : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ =
        fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / ("login-road-" + std::string(info->name()));
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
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

  fs::path root_;
  std::unique_ptr<GameTools::TestGate> gate_;
};

TEST_F(LoginRoadProgram, TheTypedAccountLeavesAsOneRequestAndThePasswordNowhere) {
  // Connection 0 is the area's probe, 1 the session.
  std::string error;
  const auto script = GameTools::ParseGateScript(
      "send 1:12 f1=4 f2=x52346e64\n"
      "---\n"
      "send 1:12 f1=4 f2=x52346e64\n"
      "expect 1:0 60000\n"
      "send 1:1 f1=4242 f2=0\n",
      &error);
  ASSERT_TRUE(script.has_value()) << error;
  GameTools::TestGate::Options options;
  options.dump = true;
  gate_ = std::make_unique<GameTools::TestGate>(options, *script);
  ASSERT_TRUE(gate_->Start());

  GameTools::ShellFolderOptions folderOptions;
  folderOptions.servers = {"A|127.0.0.1|" + std::to_string(gate_->Port()) + "|1"};
  const fs::path folder = root_ / "game";
  GameTools::WriteShellFolder(folder.string(), folderOptions);
  std::error_code ec;
  fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
  if (ec)
    fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
  std::ofstream(root_ / "run.script", std::ios::binary) << "expect PKNotic 20000\n"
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
                                                           "click LoginGUI\\Keyboard\n"
                                                           "expect LoginGUI\\LoginKeyboard\n"
                                                           "shot LoginGUI\n"
                                                           "click LoginGUI\\LoginPassWord\n"
                                                           "key ENTER\n"
                                                           "key ENTER\n"
                                                           "gone LoginGUI 30000\n"
                                                           "quit\n";
  setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
  Os::ChildProcess game;
  ASSERT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
  const bool ended = game.Wait(180000);
  if (!ended)
    game.Stop(10000);
  const std::string out = ReadWhole(root_ / "out");
  ASSERT_TRUE(ended) << out;
  EXPECT_EQ(game.ExitCode(), 0) << out << ReadWhole(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "LoginGUI.png"));

  // Exactly one request: "usera", 0, 16 and the proof, then the adapter.
  std::vector<std::vector<uint8_t>> requests;
  for (const auto& f : gate_->Frames())
    if (f.connection == 1 && f.bytes.size() > 12 && f.bytes[4] == 1 && f.bytes[5] == 0 && f.bytes[6] == 0 &&
        f.bytes[7] == 0)
      requests.emplace_back(f.bytes.begin() + 8, f.bytes.end());
  ASSERT_EQ(requests.size(), 1u) << out;
  const std::vector<uint8_t> head = {5,    0,    'u',  's',  'e',  'r',  'a',  0,    0,    0,    0,
                                     16,   0,    0,    0,    0x92, 0x03, 0xa7, 0xfb, 0x55, 0xff, 0x7c,
                                     0xd9, 0x19, 0x8a, 0xc4, 0xb8, 0x05, 0xee, 0x20, 0x63};
  ASSERT_GE(requests[0].size(), head.size() + 2);
  EXPECT_EQ(std::vector<uint8_t>(requests[0].begin(), requests[0].begin() + head.size()), head);
  EXPECT_LE(requests[0][head.size()], 32);

  // The password: not in any file the run left (program and user folders,
  // the log, the output), nor in the gate's dump.
  const std::string password = "pass1";
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (!entry.is_regular_file() || entry.path().filename() == "run.script" || entry.path().filename() == "Game")
      continue;
    EXPECT_EQ(ReadWhole(entry.path()).find(password), std::string::npos) << entry.path();
  }
  for (const std::string& line : gate_->Lines())
    EXPECT_EQ(line.find("7061737331"), std::string::npos) << line;
}

} // namespace
