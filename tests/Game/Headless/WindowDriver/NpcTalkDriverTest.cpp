// The NPC dialogue as the server opens it, through the headless driver:
// talk messages handled as if the gate had sent them, the driver's clicks
// by an item's text and a row's number refusing what is not there, and a
// hostile talk whose sizes and rows are far beyond the screen.
#include <cstdio>
#include <string>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/ICanvas.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/Start/DrivenShellTest.h"

namespace {

std::string TalkHex(const std::string& text) {
  std::string hex = "x";
  char byte[3];
  for (unsigned char c : text) {
    std::snprintf(byte, sizeof byte, "%02x", c);
    hex += byte;
  }
  return hex;
}

std::string TalkBlock(const std::string& lengthField, const std::string& textField, const std::string& text) {
  return " " + lengthField + "=" + std::to_string(text.size()) + " " + textField + "=" + TalkHex(text);
}

class NpcTalkDriverTest : public DrivenShellTest {
protected:
  void SetUp() override {
    DrivenShellTest::SetUp();
    Write();
    ASSERT_TRUE(StartClient());
    GUIFormManager::GetInstance()->RegisterWindow<NpcTalk>(GUIFormWindow::NpcTalk);
    previous_ = &Seams::RoleWindows();
    Seams::InstallRoleWindows(&roles_);
    AttachDriver();
    // The talk is laid out as it arrives: the fonts first (the folder has
    // none; the fixed test face).
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    GameMain::GetInstance()->GetCanvas()->LoadFonts();
    ASSERT_TRUE(RunUntil([] {
      ICanvas* canvas = RDGetUICanvas();
      return canvas != nullptr && canvas->FindFont("system") != nullptr;
    }));
  }
  void TearDown() override {
    Seams::InstallRoleWindows(previous_);
    DrivenShellTest::TearDown();
    SetCanvasFontLoader(nullptr);
  }
  std::string All() const {
    std::string all;
    for (const std::string& line : printed)
      all += line + "\n";
    return all;
  }
  std::string Printed(const std::string& prefix) const {
    for (const std::string& line : printed)
      if (line.rfind(prefix, 0) == 0)
        return line;
    return {};
  }

  GameRoleWindowSeam roles_;
  RoleWindowSeam* previous_ = nullptr;
};

// One start of the client for both (a second start in the same process is
// refused while the first one's lock stands).
TEST_F(NpcTalkDriverTest, ClicksRefuseWhatIsNotThereAndAHostileTalkStaysOnTheScreen) {
  // Once the start screen has passed, "open" closes the screens and boxes
  // over the dialogue.
  const std::string talk =
      "wait 2000\nopen NpcTalk\nrecv 3:167 f1=0 f2=0" + TalkBlock("f3", "f4", "Welcome. <@Shop 1 *1*Buy>") + "\n";
  ASSERT_EQ(Play(talk + "expect NpcTalk 5000\n"
                        "click-text NpcTalk\\NpcTalkText Sell\n"),
            HeadlessDriver::Status::Failed);
  EXPECT_NE(Printed("line 5 failed: no item shown as Sell"), "") << All();
  const std::string rows = "recv 3:134 f1=300 f2=120 f3=0" + TalkBlock("f4", "f5", "Two errands.") +
                           " f6=1 f7[0].f1=2 f7[0].f2[0].f1=\"Wolf hunt\" f7[0].f2[0].f2=301 f7[0].f2[0].f3=2"
                           " f7[0].f2[1].f1=\"Boar hunt\" f7[0].f2[1].f2=302 f7[0].f2[1].f3=3\n";
  ASSERT_EQ(Play(rows + "expect NpcTalk\\ListTask 5000\n"
                        "click-row NpcTalk\\ListTask 2\n"),
            HeadlessDriver::Status::Failed);
  EXPECT_NE(Printed("line 3 failed: no row 2"), "") << All();
  ASSERT_EQ(Play("click-row NpcTalk\\NpcTalkText 0\n"), HeadlessDriver::Status::Failed);
  EXPECT_NE(Printed("line 1 failed: expected PATH N of a list"), "") << All();

  // The hostile talk: sizes of 65535, two full groups of rows with names
  // that fill their field, a text that fills its block.
  std::string groups;
  for (int g = 0; g < 2; ++g) {
    groups += " f7[" + std::to_string(g) + "].f1=100";
    for (int i = 0; i < 100; ++i)
      groups += " f7[" + std::to_string(g) + "].f2[" + std::to_string(i) + "].f1=\"" + std::string(255, 'n') +
                "\" f7[" + std::to_string(g) + "].f2[" + std::to_string(i) + "].f2=301 f7[" + std::to_string(g) +
                "].f2[" + std::to_string(i) + "].f3=2";
  }
  const std::string hostile = "recv 3:134 f1=65535 f2=65535 f3=0" +
                              TalkBlock("f4", "f5", std::string(8183, 'a') + "<@x *1*y>") + " f6=2" + groups + "\n";
  ASSERT_EQ(Play(hostile + "expect NpcTalk 5000\nwait 100\nwindows\n"), HeadlessDriver::Status::Finished) << All();
  const std::string line = Printed("window NpcTalk ");
  ASSERT_NE(line, "");
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "window NpcTalk %d %d %d %d", &x, &y, &w, &h), 4) << line;
  EXPECT_LE(w, 1024);
  EXPECT_LE(h, 768);
  NpcTalk* window = GUIFormManager::GetInstance()->GetNpcTalk();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTaskRecords().size(), 200u);
}

} // namespace
