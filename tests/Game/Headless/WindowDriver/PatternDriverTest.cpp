// A game window in the window pattern, opened through the form manager and
// driven by the headless driver's script lines as a player would: dragged,
// closed by ESC and by its close button, clicked through its background,
// its guarded cell clicked, reopened where it was left, its sounds played.
// The game folder is gametool shell-folder's (with the sample window's
// layout and pictures) plus a sound project with the two interface sounds.
#include "Game/Shell/Start/DrivenShellTest.h"

#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/PatternWindow.h"
#include "tools/SoundCommands.h"

namespace {

class PatternDriverTest : public DrivenShellTest {
protected:
  void SetUp() override {
    DrivenShellTest::SetUp();
    PatternWindow::Heard().clear();
    PatternWindow::NextFlags() = Tools::kWndDrag | Tools::kWndCloseByESC;
    Write();
    WriteFile("sound/Sound.events.xml",
              "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
              "<project name=\"Sound\"><group name=\"UI\">\n"
              "  <event name=\"mianbantanchu\" file=\"open.wav\"/>\n"
              "  <event name=\"guanbi\" file=\"close.wav\"/>\n"
              "</group></project>\n");
    std::ostringstream err;
    for (const char* file : {"sound/open.wav", "sound/close.wav"})
      ASSERT_EQ(GameTools::RunSoundCommand({"tone", Folder().System(file).string(), "--ms", "20000"}, err), 0)
          << err.str();
    ASSERT_TRUE(StartClient());
    GUIFormManager::GetInstance()->RegisterCreator(
        GUIFormWindow::SystemSet,
        {[](const std::string&) -> RDWnd2DBaseCL* { return new PatternWindow(GUIFormWindow::SystemSet); }, {}, {}});
    AttachDriver();
  }
  // Plays the script to its end, then lets the game handle the input the
  // last lines gave (50 ms); the status.
  HeadlessDriver::Status Play(const std::string& script) { return DrivenShellTest::Play(script + "wait 50\n"); }
  // The printed lines that start with the text.
  std::vector<std::string> Printed(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : printed)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }
  // The event paths of the sounds playing now.
  static std::vector<std::string> PlayingSounds() {
    std::vector<std::string> out;
    for (int h = 1; h < CSoundManagerCL::kSlotCount; ++h)
      if (const PlayingSound* s = CSoundManagerCL::Instance()->GetPlayingSound(uint16_t(h)))
        out.push_back(s->eventPath + " " + std::to_string(s->kind));
    return out;
  }
};
using GameWindowPattern = PatternDriverTest;

// The window stands at (312, 234), 400 x 300; "Close" at (682, 240), 24 x 24;
// "Item0" at (332, 294).
TEST_F(GameWindowPattern, ItDragsClosesOnEscAndReopensWhereItWasWithItsSounds) {
  // The window told the interface its size when it was shown (the mouse is
  // kept inside the desktop, which a drag needs).
  RunUntil([] { return RDGetDeskTop()->GetSizeM() == RDSize{1024, 768}; }, 50);
  EXPECT_EQ(RDGetDeskTop()->GetSizeM(), (RDSize{1024, 768}));
  ASSERT_EQ(Play("open SystemSet\n"
                 "wait 50\n"
                 "windows\n"
                 "down 500 400\n"
                 "move 540 450\n"
                 "up 540 450\n"
                 "wait 50\n"
                 "windows\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(Printed("window PatternWindow "),
            (std::vector<std::string>{"window PatternWindow 312 234 400 300 1 \"\"",
                                      "window PatternWindow 352 284 400 300 1 \"\""}));
  EXPECT_EQ(PatternWindow::Heard(), std::vector<std::string>{"press"}) << "the press on GUI_2 reached the window";
  EXPECT_EQ(Printed("lua-event 32"), std::vector<std::string>{"lua-event 32"});
  EXPECT_EQ(PlayingSounds(), std::vector<std::string>{"Sound/UI/mianbantanchu 5"});

  printed.clear();
  ASSERT_EQ(Play("key ESC\n"
                 "gone PatternWindow\n"
                 "wait 100\n"
                 "open SystemSet\n"
                 "wait 50\n"
                 "windows\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(Printed("window PatternWindow "), std::vector<std::string>{"window PatternWindow 352 284 400 300 1 \"\""})
      << "reopened where it was when it closed";
  std::vector<std::string> sounds = PlayingSounds();
  std::sort(sounds.begin(), sounds.end());
  EXPECT_EQ(sounds,
            (std::vector<std::string>{"Sound/UI/guanbi 5", "Sound/UI/mianbantanchu 5", "Sound/UI/mianbantanchu 5"}));
}

// The game's orderly end does not destroy its windows: what it runs first
// stores the place of one still open (and only of windows the store keeps
// places for).
TEST_F(GameWindowPattern, TheGamesEndStoresThePlaceOfAWindowStillOpen) {
  RunUntil([] { return RDGetDeskTop()->GetSizeM() == RDSize{1024, 768}; }, 50);
  ASSERT_EQ(Play("open SystemSet\n"
                 "wait 50\n"
                 "down 500 400\n"
                 "move 540 450\n"
                 "up 540 450\n"),
            HeadlessDriver::Status::Finished);
  const WndPosEntry* entry = WndPosMgr::GetInstance()->FindEntry("PatternWindow");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::pair(entry->x, entry->y), std::pair(312, 234)) << "not stored before the end";
  const size_t entries = WndPosMgr::GetInstance()->GetEntryCount();
  WindowPattern::StoreOpenPlaces(RDGetDeskTop());
  EXPECT_EQ(std::pair(entry->x, entry->y), std::pair(352, 284));
  EXPECT_EQ(WndPosMgr::GetInstance()->GetEntryCount(), entries);
  ASSERT_NE(RDGetDeskTop()->TryFindChildM("PatternWindow"), nullptr) << "still open";
}

TEST_F(GameWindowPattern, TheCloseButtonActsOnlyOnAReleaseInsideIt) {
  ASSERT_EQ(Play("open SystemSet\n"
                 "wait 50\n"
                 "down 694 252\n"
                 "up 600 400\n"
                 "wait 100\n"
                 "expect PatternWindow 0\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_TRUE(PatternWindow::Heard().empty()) << "a press dragged off the button does nothing";
  // A second binding replaces the first.
  auto* close = dynamic_cast<RDWnd2DBaseCL*>(
      GUIFormManager::GetInstance()->Get(GUIFormWindow::SystemSet)->TryFindChildM("Close"));
  ASSERT_NE(close, nullptr);
  int replaced = 0;
  close->AddLButtonUpCB([&replaced](const EventDataD&) { ++replaced; });
  ASSERT_EQ(Play("click 694 252\nwait 100\nexpect PatternWindow 0\n"), HeadlessDriver::Status::Finished);
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(PatternWindow::Heard().empty());
  // Bound again as the window binds it: the release inside closes.
  GUIFormManager::GetInstance()->CloseSystemSet();
  ASSERT_EQ(Play("wait 100\nopen SystemSet\nwait 50\nclick 694 252\ngone PatternWindow 100\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(PatternWindow::Heard(), std::vector<std::string>{"close button"});
}

TEST_F(GameWindowPattern, AGuardedCellActsOnceWhileItsClickIsFresh) {
  // Presses 400 ms or more apart (no double click): a release 50 ms after
  // the accepted one is refused, one 470 ms after it acts again.
  ASSERT_EQ(Play("open SystemSet\n"
                 "wait 50\n"
                 "down 350 312\n"
                 "wait 450\n"
                 "up 350 312\n"
                 "wait 50\n"
                 "down 350 312\n"
                 "up 350 312\n"
                 "wait 420\n"
                 "down 350 312\n"
                 "up 350 312\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(PatternWindow::Heard(), (std::vector<std::string>{"cell Item0", "cell Item0"}));
  // A double click (a second press within 400 ms) clears the cell's mark
  // itself: both releases act. (The release waits for the double click the
  // window procedure posts after the press.)
  PatternWindow::Heard().clear();
  ASSERT_EQ(Play("wait 500\nclick 350 312\nwait 100\ndown 350 312\nwait 20\nup 350 312\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(PatternWindow::Heard(), (std::vector<std::string>{"cell Item0", "cell Item0"}));
}

TEST_F(GameWindowPattern, WithoutFlagsTheBackgroundStillLetsClicksThrough) {
  PatternWindow::NextFlags() = 0;
  ASSERT_EQ(Play("open SystemSet\n"
                 "wait 50\n"
                 "down 500 400\n"
                 "move 540 450\n"
                 "up 540 450\n"
                 "key ESC\n"
                 "wait 100\n"
                 "expect PatternWindow 0\n"
                 "windows\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_EQ(PatternWindow::Heard(), std::vector<std::string>{"press"});
  EXPECT_EQ(Printed("window PatternWindow "), std::vector<std::string>{"window PatternWindow 312 234 400 300 1 \"\""})
      << "neither dragged nor closed by ESC";
}

TEST_F(GameWindowPattern, OpenNamesAFormManagerClass) {
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"open Nothing\n", "line 1 failed: unknown window Nothing"},
      {"open Package\n", "line 1 failed: no window Package"}, // no window of that class is made yet
      {"open\n", "line 1 failed: expected NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    printed.clear();
    EXPECT_EQ(Play(c.script), HeadlessDriver::Status::Failed);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), c.failure);
  }
}

TEST_F(GameWindowPattern, HoverLinkFailsWithoutAnItemLinkInTime) {
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"hover-link 200\n", "line 1 failed: no item link in the chat"},
      {"hover-link soon\n", "line 1 failed: expected [MS]"},
      {"hover-link 1 2\n", "line 1 failed: expected [MS]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    printed.clear();
    EXPECT_EQ(Play(c.script), HeadlessDriver::Status::Failed);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), c.failure);
  }
}

TEST_F(GameWindowPattern, EnabledWaitsForAShownControlThatTakesInput) {
  ASSERT_EQ(Play("open SystemSet\nexpect PatternWindow\n"), HeadlessDriver::Status::Finished);
  auto* close = dynamic_cast<RDWnd2DBaseCL*>(
      GUIFormManager::GetInstance()->Get(GUIFormWindow::SystemSet)->TryFindChildM("Close"));
  ASSERT_NE(close, nullptr);
  close->SetEnableM(false);
  printed.clear();
  EXPECT_EQ(Play("enabled PatternWindow\\Close 100\n"), HeadlessDriver::Status::Failed);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), "line 1 failed: window PatternWindow\\Close not shown and enabled");
  close->SetEnableM(true);
  EXPECT_EQ(Play("enabled PatternWindow\\Close 100\n"), HeadlessDriver::Status::Finished);
  // An enabled control of a closed window is not.
  GUIFormManager::GetInstance()->CloseSystemSet();
  EXPECT_EQ(Play("gone PatternWindow\nenabled PatternWindow\\Close 100\n"), HeadlessDriver::Status::Failed);
}

} // namespace
