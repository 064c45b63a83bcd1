// The login road in the built Game program, driven by the headless driver
// against a test gate on loopback: the notice agreed, the area's button,
// the login window with its keyboard, one login request with the proof,
// the door and the window gone; afterwards the password is nowhere in the
// folders, the log or the output.
#include <string>
#include <vector>

#include "Game/Program/ProgramFixture.h"

namespace gameprogram {
namespace {

class LoginRoadProgram : public ProgramTest {
protected:
  LoginRoadProgram() : ProgramTest("login-road-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(LoginRoadProgram, TheTypedAccountLeavesAsOneRequestAndThePasswordNowhere) {
  // Connection 0 is the area's probe, 1 the session.
  GameTools::TestGate::Options gateOptions;
  gateOptions.dump = true;
  ASSERT_NO_FATAL_FAILURE(StartGate(kGateLogin, gateOptions));
  GameTools::ShellFolderOptions folderOptions;
  folderOptions.servers = {GateEntry()};
  WriteFolder(folderOptions);
  const std::string out = Run(std::string(kDriverToThePassword) +
                                  "click LoginGUI\\Keyboard\n"
                                  "expect LoginGUI\\LoginKeyboard\n"
                                  "shot LoginGUI\n"
                                  "click LoginGUI\\LoginPassWord\n"
                                  "key ENTER\n"
                                  "key ENTER\n"
                                  "gone LoginGUI 30000\n"
                                  "quit\n",
                              180000);
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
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
    EXPECT_EQ(ReadAll(entry.path()).find(password), std::string::npos) << entry.path();
  }
  for (const std::string& line : gate_->Lines())
    EXPECT_EQ(line.find("7061737331"), std::string::npos) << line;
}

} // namespace
} // namespace gameprogram
