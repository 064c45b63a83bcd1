// The headless driver in process: a script played into the game's own
// main window as SDL input, on the fake tick, and what it prints.
#include "Game/Shell/Start/DrivenShellTest.h"

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"

namespace {

// A window that notes the messages the interface routes to it.
class NotedWindow : public RDWnd2DBaseCL {
public:
  NotedWindow(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {}
  // Each message is noted before the base class handles it, and the base's answer is passed back,
  // so the window still takes part in routing as an ordinary one does.
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override {
    // Only left-button, key and character messages are kept. Moves or timers would otherwise shift
    // the positions and exact sequences the tests compare.
    if (msg == Wnd::kMsgLButtonDown || msg == Wnd::kMsgLButtonUp || msg == Wnd::kMsgLButtonDblClk ||
        msg == Wnd::kMsgKeyDown || msg == Wnd::kMsgKeyUp || msg == Wnd::kMsgChar)
      seen.push_back({msg, wparam, lparam});
    return RDWnd2DBaseCL::PostMessageM(hwnd, msg, wparam, lparam);
  }
  std::vector<Wnd::Message> seen;
};

class DriverTest : public DrivenShellTest {
protected:
  void SetUp() override {
    DrivenShellTest::SetUp();
    Write();
    ASSERT_TRUE(StartClient());
    panel = new NotedWindow("Panel", RDGetDeskTop());
    panel->SetPosM(100, 50);
    panel->SetSizeM(300, 200);
    button = new NotedWindow("Button", panel);
    // Positions are relative to the parent: the button stands at 100 + 20, 50 + 40 = 120,90 in the
    // main window, and its 60 x 20 pixels put its centre at 150,100.
    button->SetPosM(20, 40);
    button->SetSizeM(60, 20);
    button->SetTextM("OK");
    RDGuiUpDatedataM();
    RDGetUIManager()->SetActiveWndM(panel);
    AttachDriver();
  }
  // Reduces the noted messages to their kinds, in order of arrival, for tests where points and key
  // data do not matter.
  std::vector<uint32_t> Kinds(const NotedWindow* w) const {
    std::vector<uint32_t> out;
    for (const Wnd::Message& m : w->seen)
      out.push_back(m.message);
    return out;
  }

  NotedWindow* panel = nullptr;
  NotedWindow* button = nullptr;
};

TEST_F(DriverTest, ClicksByPathTypesAndListsTheWindows) {
  EXPECT_EQ(Play("# the button, then typed text\n"
                 "click Panel\\Button\n"
                 "type ab" +
                 std::string(reinterpret_cast<const char*>(u8"中")) +
                 "\n"
                 "key CTRL + B\n"
                 "wait 50\n"
                 "expect Panel\\Button 100\n"
                 "windows\n"),
            HeadlessDriver::Status::Finished);
  // The click landed on the button's centre (130 + 20 / 2 ... in the button's client pixels).
  ASSERT_GE(button->seen.size(), 2u);
  EXPECT_EQ(button->seen[0].message, Wnd::kMsgLButtonDown);
  EXPECT_EQ(button->seen[1].message, Wnd::kMsgLButtonUp);
  // The point is in the main window's pixels; measured from the button's own corner the centre
  // would be 30,10.
  EXPECT_EQ(button->seen[0].lparam, Wnd::MakePointParam(150, 100));
  // Characters and keys went to the window now active (the clicked one),
  // as typed: GB2312 bytes.
  std::string typed;
  // Each character message adds one byte, so the Chinese character arrives as two messages. Key
  // presses are gathered apart, each with its direction, to check their order.
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  for (const Wnd::Message& m : button->seen) {
    if (m.message == Wnd::kMsgChar)
      typed += char(m.wparam);
    else if (m.message == Wnd::kMsgKeyDown || m.message == Wnd::kMsgKeyUp)
      keys.push_back({m.message, uint32_t(m.wparam)});
  }
  // Ctrl+B types its control character 2, as Win32's translation does.
  EXPECT_EQ(typed, "ab中\x02");
  // Control must enclose B. The comparison covers the whole script, so it also shows that "type"
  // sends characters without any key messages.
  const std::vector<std::pair<uint32_t, uint32_t>> combination{{Wnd::kMsgKeyDown, Wnd::kVkControl},
                                                               {Wnd::kMsgKeyDown, 'B'},
                                                               {Wnd::kMsgKeyUp, 'B'},
                                                               {Wnd::kMsgKeyUp, Wnd::kVkControl}};
  EXPECT_EQ(keys, combination);
  ASSERT_GE(printed.size(), 3u);
  EXPECT_EQ(printed[0], "title: Game");
  EXPECT_NE(std::find(printed.begin(), printed.end(), "window Panel 100 50 300 200 1 \"\""), printed.end());
  // The listing gives the place in the main window, 120 90, not the 20 40 set relative to the
  // panel.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "window Panel\\Button 120 90 60 20 1 \"OK\""), printed.end());
}

TEST_F(DriverTest, ADoubleClickIsTwoPressesWithinTheInterval) {
  EXPECT_EQ(Play("dblclick 150 100\n"), HeadlessDriver::Status::Finished);
  // The condition is never true, so the loop runs to its limit. The double-click message goes
  // through the window's queue and needs these further passes to arrive.
  RunUntil([] { return false; }, 20);
  // The double click comes in addition to both full presses, after the second release, and
  // replaces neither.
  EXPECT_EQ(Kinds(button), (std::vector<uint32_t>{Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, Wnd::kMsgLButtonDown,
                                                  Wnd::kMsgLButtonUp, Wnd::kMsgLButtonDblClk}));
}

TEST_F(DriverTest, AFailingLineNamesItselfAndEndsTheRun) {
  struct Case {
    std::string script;
    std::string failure;
  } cases[] = {
      {"wait 10\nexpect Nothing 100\nquit\n", "line 2 failed: no window Nothing"},
      {"gone Panel 30\n", "line 1 failed: window Panel still shown"},
      {"click Panel\\Missing\n", "line 1 failed: no window Panel\\Missing"},
      {"\n\nkey NOKEY\n", "line 3 failed: unknown key NOKEY"},
      {"send 1:0 LoginReq\n", "line 1 failed: not sent"},
      {"shot one\n", "line 1 failed: no GAME_SHOT_DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Cleared for each case, so that an earlier failure cannot stand in for this one.
    printed.clear();
    EXPECT_EQ(Play(c.script), HeadlessDriver::Status::Failed);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), c.failure);
  }
  // A line that cannot be read at all is refused with the script.
  std::string error;
  EXPECT_FALSE(driver.Load("wait 1\nfly away\n", &error));
  EXPECT_EQ(error, "line 2 failed: unknown command fly");
}

TEST_F(DriverTest, ReceivedRecordsGoThroughTheRouterAndTheStoreKeepsTheNewest) {
  CChatDataMgr* store = CChatDataMgr::GetInstance();
  store->ClearLines();
  std::string script;
  for (int i = 0; i < 150; ++i)
    script += "recv 2:3 f1=2 f2.f1=\"A\" f2.f2=\"line " + std::to_string(i) + "\"\n";
  script += "chat\n";
  printed.clear();
  EXPECT_EQ(Play(script), HeadlessDriver::Status::Finished);
  ASSERT_EQ(store->GetLines().size(), 100u);
  EXPECT_STREQ(store->GetLines().front().text, "line 50");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), "chat 2 A: line 149");
  // A record that cannot be read, or of a module the router does not code,
  // fails its line.
  printed.clear();
  EXPECT_EQ(Play("recv 2:3 f9=1\n"), HeadlessDriver::Status::Failed);
  printed.clear();
  EXPECT_EQ(Play("recv 7:11 f1=1\n"), HeadlessDriver::Status::Failed);
  store->ClearLines();
}

TEST_F(DriverTest, WaitAndExpectRunOnTheTickAndQuitEndsThePlay) {
  const uint32_t start = g_shellTick;
  // The status is Quit, not Finished, because "quit" ends the play before the last wait.
  EXPECT_EQ(Play("wait 500\nquit\nwait 1\n"), HeadlessDriver::Status::Quit);
  // The unsigned difference stays right even if the tick wraps past zero in between.
  EXPECT_GE(g_shellTick - start, 500u);
  // What the game shows comes out as it happens.
  printed.clear();
  ASSERT_TRUE(driver.Load("wait 20\n", nullptr));
  // Set by hand because the script is loaded without Play; an end status left from before would
  // stop the loop below at once.
  status = HeadlessDriver::Status::Running;
  RunUntil([&] { return status != HeadlessDriver::Status::Running; });
  Wnd::ShowMessageBox("提示文字", "");
  window->SetTitle("新标题");
  RunUntil([] { return false; }, 5);
  // Plain literals here are GBK while the driver prints UTF-8, so the expected text is converted
  // first.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "box: " + Os::Utf8FromGbk("提示文字")), printed.end());
  EXPECT_NE(std::find(printed.begin(), printed.end(), "title: " + Os::Utf8FromGbk("新标题")), printed.end());
}

} // namespace
