// The login road's first screen in the built Game program, driven by the
// headless driver against a test gate on loopback: the free-combat notice
// on top taking every click and key, refusing it ends the program, a
// server's button names the area in the title and opens its session, the
// quit button ends the program without a server list too.
#include <string>
#include <vector>

#include "Game/Program/ProgramFixture.h"

namespace gameprogram {
namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class ServerSelectProgram : public ProgramTest {
protected:
  ServerSelectProgram() : ProgramTest("server-select-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartGate(std::string()));
    UseScratchUserFolder();
  }
  // Writes the game folder with the servers, runs the script to the end of
  // the program (two minutes at most) and answers its output.
  std::string Run(const std::vector<std::string>& servers, const std::string& script) {
    GameTools::ShellFolderOptions options;
    options.servers = servers;
    WriteFolder(options);
    return ProgramTest::Run(script);
  }
  std::string Gate() const { return GateEntry(); }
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
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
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
} // namespace gameprogram
