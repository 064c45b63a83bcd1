// The role screens in the built Game program, driven by the headless driver
// against a test gate: the login road to the role selection with three
// roles (picture "SelectRole"), its quit button ending the program, and the
// role creation (picture "CreateRole").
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

std::string ReadRoleRun(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RoleSelectProgram : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ =
        fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / ("role-road-" + std::string(info->name()));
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
  }
  // Runs the game folder against the gate with the driver's script; the
  // program's output.
  std::string Run(const std::string& gateScript, const std::string& driverScript) {
    std::string error;
    const auto script = GameTools::ParseGateScript(gateScript, &error);
    EXPECT_TRUE(script.has_value()) << error;
    gate_ = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, *script);
    EXPECT_TRUE(gate_->Start());
    GameTools::ShellFolderOptions folderOptions;
    folderOptions.servers = {"A|127.0.0.1|" + std::to_string(gate_->Port()) + "|1"};
    const fs::path folder = root_ / "game";
    GameTools::WriteShellFolder(folder.string(), folderOptions);
    std::error_code ec;
    fs::create_hard_link(GAME_PROGRAM_PATH, folder / "Game", ec);
    if (ec)
      fs::copy_file(GAME_PROGRAM_PATH, folder / "Game", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "run.script", std::ios::binary) << driverScript;
    setenv("GAME_INPUT_SCRIPT", (root_ / "run.script").c_str(), 1);
    Os::ChildProcess game;
    EXPECT_TRUE(game.Start({(folder / "Game").string()}, (root_ / "out").string(), (root_ / "err").string()));
    ended_ = game.Wait(180000);
    if (!ended_)
      game.Stop(10000);
    exitCode_ = game.ExitCode();
    return ReadRoleRun(root_ / "out");
  }

  fs::path root_;
  std::unique_ptr<GameTools::TestGate> gate_;
  bool ended_ = false;
  int exitCode_ = -1;
};

TEST_F(RoleSelectProgram, ThreeRolesAfterTheDoorAndQuitEndsTheProgram) {
  const std::string out =
      Run("send 1:12 f1=4 f2=x52346e64\n"
          "---\n"
          "send 1:12 f1=4 f2=x52346e64\n"
          "expect 1:0 60000\n"
          "send 1:1 f1=4242 f2=0\n"
          "send 1:10 f1=0 f3=3 f4=103 f5[0].f1=101 f5[0].f2=\"Ann\" f5[0].f4=11 f5[0].f6=1 "
          "f5[0].f9=1 f5[1].f1=102 f5[1].f2=\"Bo\" f5[1].f4=12 f5[1].f6=2 f5[1].f9=2 "
          "f5[2].f1=103 f5[2].f2=\"Cy\" f5[2].f4=13 f5[2].f6=3 f5[2].f9=1\n",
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
          "type pass1\n"
          "key ENTER\n"
          "gone LoginGUI 30000\n"
          "expect SelectRole 30000\n"
          "wait 8000\n"
          "shot SelectRole\n"
          "click SelectRole\\QuiteGame\n"
          "wait 60000\n"
          "windows\n");
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadRoleRun(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("window "), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "SelectRole.png"));
  // The selection asked for the list once it was made.
  int listRequests = 0;
  for (const auto& f : gate_->Frames())
    if (f.bytes.size() >= 8 && f.bytes[4] == 1 && f.bytes[5] == 0 && f.bytes[6] == 9 && f.bytes[7] == 0)
      ++listRequests;
  EXPECT_EQ(listRequests, 1);
}

TEST_F(RoleSelectProgram, RoleCreationShowsItsPreview) {
  const std::string out = Run("send 1:12 f1=4 f2=x52346e64\n",
                              "expect PKNotic 20000\n"
                              "click PKNotic\\Btn\n"
                              "gone PKNotic\n"
                              "open CreateRole\n"
                              "expect CreateRole 10000\n"
                              "wait 8000\n"
                              "click CreateRole\\CheckFamale\n"
                              "click CreateRole\\RoleFashi\n"
                              "wait 1000\n"
                              "shot CreateRole\n"
                              "windows\n"
                              "quit\n");
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadRoleRun(root_ / "err");
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "CreateRole.png"));
}

} // namespace
