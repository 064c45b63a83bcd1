// Keys and characters through the main window's procedure: the skill keys'
// press, auto-repeat, held repeat and release, the chat input's shortcuts,
// and input ignored while the game waits for packs.
#include "InputFixture.h"

namespace {

const std::string kUseSkill77 = "call CPlayerSelf::UseSkill 77 0";

TEST_F(InputTest, AHeldFunctionKeyUsesItsShortcutOnThePressThenOnceASecondUntilUp) {
  StartInGame();
  Send(Wnd::kMsgKeyDown, Wnd::kVkF1 + 2);
  EXPECT_EQ(Calls(kUseSkill77), 1u);
  for (int i = 0; i < 3; ++i) // the keyboard's auto-repeat
    Send(Wnd::kMsgKeyDown, Wnd::kVkF1 + 2);
  EXPECT_EQ(Calls(kUseSkill77), 1u);
  Advance(990);
  EXPECT_EQ(Calls(kUseSkill77), 1u);
  Advance(60); // more than 1000 ms held
  EXPECT_EQ(Calls(kUseSkill77), 2u);
  Advance(1000);
  EXPECT_EQ(Calls(kUseSkill77), 3u);
  Send(Wnd::kMsgKeyUp, Wnd::kVkF1 + 2);
  EXPECT_EQ(GameMain::GetInstance()->GetHeldKeys().at(Wnd::kVkF1 + 2), 0u);
  Advance(3000);
  EXPECT_EQ(Calls(kUseSkill77), 3u);
  // An empty entry uses nothing.
  Send(Wnd::kMsgKeyDown, Wnd::kVkF1);
  Send(Wnd::kMsgKeyUp, Wnd::kVkF1);
  EXPECT_EQ(CallsStarting("call CPlayerSelf::UseSkill"), 3u);
}

TEST_F(InputTest, DigitsUseTheirSkillBarSlotAndAKeypadReleaseEndsTheHold) {
  StartInGame();
  windows.slotKinds = {{4, 2}};
  struct Case {
    char digit;
    uint32_t keypad;
    const char* use;
  } cases[] = {
      {'1', Wnd::kVkNumpad0 + 1, "call SkillBar::UseShortcut obj 0"},
      {'5', Wnd::kVkNumpad0 + 5, "call SkillBar::UseShortcut obj 4"},
      {'0', Wnd::kVkNumpad0, "call SkillBar::UseShortcut obj 9"},
  };
  GameMain* game = GameMain::GetInstance();
  for (const Case& c : cases) {
    seamCalls.clear();
    Send(Wnd::kMsgChar, uint8_t(c.digit));
    EXPECT_EQ(seamCalls, std::vector<std::string>{c.use});
    EXPECT_NE(game->GetHeldKeys().at(uint32_t(c.digit)), 0u);
    Send(Wnd::kMsgKeyUp, c.keypad);
    EXPECT_EQ(game->GetHeldKeys().at(uint32_t(c.digit)), 0u) << c.digit;
    EXPECT_EQ(game->GetFiredKeys().at(uint32_t(c.digit)), 0u) << c.digit;
  }
  // Held, only a skill slot repeats: '5' (slot 4 holds a skill), not '1'.
  seamCalls.clear();
  Send(Wnd::kMsgChar, '1');
  Send(Wnd::kMsgChar, '5');
  Advance(1100);
  EXPECT_EQ(Calls("call SkillBar::UseShortcut obj 0"), 1u);
  EXPECT_EQ(Calls("call SkillBar::UseShortcut obj 4"), 2u);
}

TEST_F(InputTest, SpaceAndSlashOutsideAnEditOpenTheChatInputAndStopThere) {
  StartInGame();
  RDUIManagerCL* ui = RDGetUIManager();
  RDWnd2DBaseCL edit("SomeEdit", nullptr, 0);
  struct Case {
    const char* what;
    uint32_t msg;
    uint32_t key;
    bool inputActive, otherEdit;
    std::vector<std::string> calls;
  } cases[] = {
      {"space", Wnd::kMsgChar, ' ', false, false, {"call ChatWindow::InputEditSetFocus obj 1"}},
      {"slash",
       Wnd::kMsgChar,
       '/',
       false,
       false,
       {"call ChatWindow::InputEditSetFocus obj 1", "call ChatWindow::SetCurSelChannel obj 7 1"}},
      {"a letter goes on to the player", Wnd::kMsgChar, 'a', false, false, {"call CPlayerSelf::OnChar 97"}},
      {"enter opens the input and goes on",
       Wnd::kMsgKeyDown,
       Wnd::kVkReturn,
       false,
       false,
       {"call ChatWindow::InputEditSetFocus obj 1"}},
      {"enter on an empty input leaves it",
       Wnd::kMsgKeyDown,
       Wnd::kVkReturn,
       true,
       false,
       {"call ChatWindow::InputEditSetFocus obj 0"}},
      {"space typed into the input", Wnd::kMsgChar, ' ', true, false, {"call CPlayerSelf::OnChar 32"}},
      {"space in another edit", Wnd::kMsgChar, ' ', false, true, {"call CPlayerSelf::OnChar 32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windows.inputActive = c.inputActive;
    ui->SetActiveEdit(c.otherEdit ? &edit : nullptr);
    seamCalls.clear();
    Send(c.msg, c.key);
    EXPECT_EQ(seamCalls, c.calls);
  }
  ui->SetActiveEdit(nullptr);
  windows.inputActive = false;
  // Typed as a person types: the driver's SDL text through the window.
  const std::vector<std::string> printed = Play("type /\n");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "call ChatWindow::SetCurSelChannel obj 7 1"), 1);
  for (const std::string& line : printed)
    EXPECT_EQ(line.rfind("call CPlayerSelf::OnChar", 0), std::string::npos) << line;
}

TEST_F(InputTest, WhileThePacksOfTheMapAreAwaitedInputDoesNothingAndClosingEndsAtOnce) {
  StartInGame();
  // In game and not waiting: closing starts the quit sequence.
  Send(Wnd::kMsgClose, 0);
  EXPECT_EQ(Calls("call GameMainBar::BeginQuitGame obj"), 1u);
  EXPECT_EQ(endCode, -1);
  ResourceDownloadMgr::Instance()->AddWait(4321);
  seamCalls.clear();
  Send(Wnd::kMsgKeyDown, Wnd::kVkF1 + 2);
  Send(Wnd::kMsgChar, '1');
  Send(Wnd::kMsgChar, 'a');
  Send(Wnd::kMsgLButtonDown, 0, Wnd::MakePointParam(300, 300));
  Send(Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(300, 300));
  Send(Wnd::kMsgRButtonDown, 0, Wnd::MakePointParam(300, 300));
  Send(Wnd::kMsgRButtonUp, 0, Wnd::MakePointParam(300, 300));
  EXPECT_EQ(CallsStarting("call CPlayerSelf::"), 0u);
  EXPECT_EQ(CallsStarting("call SkillBar::"), 0u);
  Send(Wnd::kMsgClose, 0);
  EXPECT_EQ(Calls("call GameMainBar::BeginQuitGame obj"), 0u);
  EXPECT_NE(endCode, -1); // destroyed: the process ends
}

// A close the main bar cannot take (its quit sequence cannot run) still
// ends the game, in order (the demo's suite shows the servers told).
TEST_F(InputTest, ClosingInGameEndsInOrderWhenTheQuitSequenceCannotRun) {
  StartInGame();
  windows.quitRuns = false;
  Send(Wnd::kMsgClose, 0);
  EXPECT_EQ(Calls("call GameMainBar::BeginQuitGame obj"), 1u);
  EXPECT_EQ(endCode, 0);
}

TEST_F(InputTest, DeveloperKeysNeedCtrlShiftAndAlt) {
  StartInGame();
  GameSence* scene = GameSence::Instance();
  const int32_t flags = scene->GetFlags();
  Send(Wnd::kMsgKeyDown, Wnd::kVkF1); // alone: a skill key
  EXPECT_EQ(scene->GetFlags(), flags);
  // (The modifiers stay down while F1's message is handled.)
  Play(
      "keydown CTRL\nkeydown SHIFT\nkeydown ALT\nkeydown F1\nwait 20\nkeyup F1\nkeyup ALT\nkeyup SHIFT\n"
      "keyup CTRL\n");
  EXPECT_EQ(scene->GetFlags(), flags ^ 1); // the position display
  Play("keydown CTRL\nkeydown SHIFT\nkeydown F1\nwait 20\nkeyup F1\nkeyup SHIFT\nkeyup CTRL\n");
  EXPECT_EQ(scene->GetFlags(), flags ^ 1);
}

// A keyup waits until the game has handled the input before it: a press
// between keydown and keyup sees the modifiers held, with no pause.
TEST_F(InputTest, AKeyupComesAfterTheInputBeforeIt) {
  StartInGame();
  GameSence* scene = GameSence::Instance();
  const int32_t flags = scene->GetFlags();
  Play("keydown CTRL\nkeydown SHIFT\nkeydown ALT\nkeydown F1\nkeyup F1\nkeyup ALT\nkeyup SHIFT\nkeyup CTRL\n");
  EXPECT_EQ(scene->GetFlags(), flags ^ 1);
}

} // namespace
