// The role screens in the built Game program, driven by the headless driver
// against a test gate: the login road to the role selection with three
// roles (picture "SelectRole"), its quit button ending the program, and the
// role creation (picture "CreateRole").
#include <string>

#include "Game/Program/ProgramFixture.h"

namespace gameprogram {
namespace {

class RoleSelectProgram : public ProgramTest {
protected:
  RoleSelectProgram() : ProgramTest("role-road-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
  // Runs the game folder against the gate with the driver's script; the
  // program's output.
  std::string Run(const std::string& gateScript, const std::string& driverScript) {
    StartGate(gateScript);
    if (HasFatalFailure())
      return std::string();
    GameTools::ShellFolderOptions folderOptions;
    folderOptions.servers = {GateEntry()};
    WriteFolder(folderOptions);
    return ProgramTest::Run(driverScript);
  }
};

TEST_F(RoleSelectProgram, ThreeRolesAfterTheDoorAndQuitEndsTheProgram) {
  const std::string out = Run(std::string(kGateLogin) +
                                  "send 1:10 f1=0 f3=3 f4=103 f5[0].f1=101 f5[0].f2=\"Ann\" f5[0].f4=11 f5[0].f6=1 "
                                  "f5[0].f9=1 f5[1].f1=102 f5[1].f2=\"Bo\" f5[1].f4=12 f5[1].f6=2 f5[1].f9=2 "
                                  "f5[2].f1=103 f5[2].f2=\"Cy\" f5[2].f4=13 f5[2].f6=3 f5[2].f9=1\n",
                              std::string(kDriverToThePassword) +
                                  "key ENTER\n"
                                  "gone LoginGUI 30000\n"
                                  "expect SelectRole 30000\n"
                                  "gone SelectRole\\ProgressBarBox 60000\n"
                                  "settle 300000\n"
                                  "shot SelectRole\n"
                                  "click SelectRole\\QuiteGame\n"
                                  "wait 60000\n"
                                  "windows\n");
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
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
                              "settle 300000\n"
                              "click CreateRole\\CheckFamale\n"
                              "click CreateRole\\RoleFashi\n"
                              "wait 1000\n"
                              "shot CreateRole\n"
                              "windows\n"
                              "quit\n");
  ASSERT_TRUE(ended_) << out;
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "CreateRole.png"));
}

} // namespace
} // namespace gameprogram
