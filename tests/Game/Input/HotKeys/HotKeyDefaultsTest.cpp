// The default table's actions as the player meets them: through the keys
// the settings file gives, in and out of the game, with the stand-ins of the
// windows and stores answering; and the headless driver's key lines.
#include "HotKeyFixture.h"

#include "GUI/src/RDUIManagerCL.h"
#include "Game/Lua/LuaUIManager.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// Stand-ins report their calls in UTF-8.
std::string U8(const std::string& gbk) { return Os::Utf8FromGbk(gbk); }

// The team knows "rival" (whatever the case the store compares in).
class TeamState : public InputState {
public:
  // The call is logged before the answer is given, which is why the kick case below expects
  // IsMember ahead of the input box. The comparison here is exact, so "Rival" would not be a
  // member.
  bool CTeamDataMgr_IsMember(const std::string& name) override {
    SeamCall<void>("CTeamDataMgr::IsMember", false, name);
    return name == "rival";
  }
};

// Actions are run in two ways: as injected keys that go through the manager's dispatch, or by name
// with Run(), which skips key texts and the settings file. What an action did is then read from
// seamCalls, so a test clears that log just before the step it measures.
class HotKeyDefaultsTest : public HotKeyTest {
protected:
  void SetUp() override {
    HotKeyTest::SetUp();
    Seams::InstallState(&team);
    Seams::InstallWebView(&web); // the web view's calls as the form reports them
  }
  void TearDown() override {
    Seams::InstallWebView(nullptr);
    HotKeyTest::TearDown();
  }
  TeamState team;
  WebViewForm web;

  // The action's callback as a key would run it (a press, then a release).
  static bool Run(const char* name) {
    // The binding's own event mask and argument are passed on, so the callback sees the events it
    // was registered for.
    const HotKeyBinding* binding = HotKeyManager::GetInstance()->FindByName(name);
    EXPECT_NE(binding, nullptr) << name;
    // An unknown name has already failed the test by now; a binding without a callback just gives
    // false, the same result as a callback that declines.
    if (!binding || !binding->callback)
      return false;
    return binding->callback(0, binding->eventMask, binding->argument);
  }
};

// B is released before CTRL so that the combination is still held when the key-up arrives. The
// second press finds the mall open and closes it.
TEST_F(HotKeyDefaultsTest, TheMallKeyFromTheFileTogglesInGameAndIsHandledOutside) {
  options.hotkeys = true; // the shipped file: "商城" on CTRL + B
  StartInGame();
  Down({Wnd::kVkControl, 'B'});
  Up({'B', Wnd::kVkControl});
  EXPECT_EQ(Calls("call GUIFormManager::ShowGameMall"), 1u);
  Down({Wnd::kVkControl, 'B'});
  Up({'B', Wnd::kVkControl});
  EXPECT_EQ(Calls("call GUIFormManager::CloseGameMall"), 1u);
  // Outside the game the key does nothing, and still counts as handled.
  ClientEnvCL::Instance().inGame = 0;
  seamCalls.clear();
  // Dispatched directly instead of through injected keys, because only the return value shows that
  // the key counted as handled.
  EXPECT_TRUE(Keys().Dispatch(0, Keys().TextToCombination("CTRL + B"), HotKeyManager::kEventUp, 0));
  EXPECT_EQ(CallsStarting("call GUIFormManager::ShowGameMall"), 0u);
}

// The rows run in order and share the windows' state: the first "成就" opens the window and the
// second closes it, so reordering them breaks the expectations. An empty list means the action
// reports itself handled but calls nothing.
TEST_F(HotKeyDefaultsTest, WindowTogglesByTheirRules) {
  StartInGame();
  struct Case {
    const char* name;
    int inGame;
    std::vector<std::string> calls;
  } cases[] = {
      {"成就", 0, {"call GUIFormManager::ShowAchieveWnd"}},
      {"成就", 0, {"call GUIFormManager::CloseAchieveWnd"}},
      {"精炼修改", 0, {"call GUIFormManager::ShowEnhanceChange"}},
      {"包裹", 0, {}},
      {"任务", 1, {"call GUIFormManager::ShowQuestDlg"}},
      {"大地图", 1, {"call GUIFormManager::ShowBigMapWindow", "call BigMapWindow::UpdateBigMapUI obj null 0"}},
      {"大地图", 1, {"call GUIFormManager::CloseBigMapWindow"}},
      // Without a family the family store answers the asking itself.
      {"行会", 1, {"call CFamilyDataMgr::CheckHasFamily 1"}},
      {"好友", 1, {"call CFriendDataMgr::ToggleFriendWindow"}},
      {"好友", 0, {}},
      {"角色聊天模式", 0, {"call ChatWindow::ChangeToNextChannel obj"}},
      {"锁定聊天窗口", 0, {"call ChatWindow::ChatLockBtn_ChangeState obj"}},
      {"显示隐藏生物", 0, {"call GameMainBar::ToggleShowPlayer obj"}},
      {"小退", 0, {"call GameMainBar::BeginLeaveToRoleList obj"}},
      // The start-up's local player: the next attack mode, a mount asked for.
      {"角色攻击模式", 0, {"call AttackMode::GetNextMode", "call Tools::ChangeAttacMode 0"}},
      {"上下坐骑", 0, {U8("call Tools::ShowTypeMessage 1 \"你必须装备一匹坐骑，才能骑乘！\"")}},
      {"网页1", 0, {"call GWebBoxMgr::NewWebBox \"test1\" 0 0 400 400"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientEnvCL::Instance().inGame = c.inGame;
    seamCalls.clear();
    EXPECT_TRUE(Run(c.name));
    std::vector<std::string> calls;
    // Look-ups of windows are left out, as only the resulting actions matter. A line without a
    // file address stays whole, since find() then gives npos; the web page's line ends after "400
    // 400".
    for (const std::string& line : seamCalls)
      if (line.rfind("call GUIFormManager::Get", 0) != 0)
        calls.push_back(line.substr(0, line.find(" \"file:")) // the test page's address
        );
    EXPECT_EQ(calls, c.calls);
  }
  // Both names must be bound, or Run() would record a failure; their result is false, unlike that
  // of the actions in the table.
  EXPECT_FALSE(Run("拾取物品"));
  EXPECT_FALSE(Run("显示掉落"));
  // Without a local player neither does anything.
  GameSence* scene = GameSence::Instance();
  // This reference keeps the player alive while the scene has none, so that the same one can be
  // put back at the end.
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  scene->SetPlayerSelf(nullptr);
  seamCalls.clear();
  EXPECT_TRUE(Run("角色攻击模式"));
  EXPECT_TRUE(Run("上下坐骑"));
  EXPECT_TRUE(seamCalls.empty());
  scene->SetPlayerSelf(self.get());
}

TEST_F(HotKeyDefaultsTest, PlayerActionsNeedAPlayerUnderTheMouse) {
  StartInGame();
  GameSence* scene = GameSence::Instance();
  ICanvas* canvasOfScene = scene->GetCanvas();
  RDSmartPtr<CMonster> monster(NewPooledRole<CMonster>(canvasOfScene));
  RDSmartPtr<CPlayer> rival(NewPooledRole<CPlayer>(canvasOfScene));
  rival->SetRoleName("rival");
  // The ID needs more than 32 bits: 4294967296 + 2 = 4294967298, the number the trade request must
  // report. Cut to 32 bits it would be 2.
  rival->SetID(0x0000000100000002ull);
  struct Case {
    const char* name;
    std::vector<std::string> withPlayer;
  } cases[] = {
      {"加仇人", {"call CFriendDataMgr::AddToBlackList \"rival\""}},
      {"组队请求", {"call CTeamDataMgr::InviteToTeam \"rival\""}},
      {"队伍踢人",
       {"call CTeamDataMgr::IsMember \"rival\"", "call InputBoxCL::InputBoxCL \"InputBox\" obj 10 1",
        "call InputBoxCL::SetMaxTextLength obj 14", U8("call InputBoxCL::SetTextM obj \"确认请离队伍\""),
        "call InputBoxCL::SetText obj \"rival\""}},
      {"好友请求", {"call CFriendDataMgr::AddFriend \"rival\""}},
      {"交易请求", {"call CTradeP2PDataMgr::RequestTrade 4294967298"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each action runs first over a monster, where it must count as handled without calling
    // anything, then over the player.
    scene->SetMouseOverRole(RDSmartPtr<RoleCL>(monster.get()));
    seamCalls.clear();
    EXPECT_TRUE(Run(c.name));
    EXPECT_TRUE(seamCalls.empty()) << seamCalls.front();
    scene->SetMouseOverRole(RDSmartPtr<RoleCL>(rival.get()));
    seamCalls.clear();
    EXPECT_TRUE(Run(c.name));
    EXPECT_EQ(seamCalls, c.withPlayer);
  }
  // The scene is a singleton, so it is not left with this test's player as the role under the
  // mouse.
  scene->SetMouseOverRole({});
}

// The global set by hand exists only in the old Lua state, so its absence afterwards proves the
// state was replaced. Only then does ShellFolderScripts being "1" show that the scripts ran again,
// not that an old value survived.
TEST_F(HotKeyDefaultsTest, ReloadingTheScriptsBuildsANewStateAndTellsIt) {
  StartInGame();
  ASSERT_TRUE(RunLua("LeftBehind = 'old'"));
  ASSERT_EQ(LuaGlobal("ShellFolderScripts"), "1");
  // A layout the scripted windows know (one without a script).
  LuaUIManager::Instance().OnLoadLayOut("GUILayout\\Probe.lay", RDGetDeskTop());
  ASSERT_NE(LuaUIManager::Instance().Find("Probe"), nullptr);
  // Cleared here so that event 54 has to come from the reload itself, and has to be the only one.
  luaEvents.clear();
  seamCalls.clear();
  EXPECT_TRUE(Run("重新加载脚本"));
  EXPECT_EQ(LuaGlobal("LeftBehind"), "(nil)");
  EXPECT_EQ(LuaGlobal("ShellFolderScripts"), "1"); // the scripts ran again
  EXPECT_EQ(luaEvents, std::vector<std::string>{"54"});
  EXPECT_EQ(LuaUIManager::Instance().Find("Probe"), nullptr);
}

TEST_F(HotKeyDefaultsTest, TheAutomaticPotionSwitchFlipsFlagNineAndSavesIt) {
  StartInGame();
  GameBattleSettingData* battle = CGameSettingMgr::Instance()->GetBattleSetting();
  ASSERT_NE(battle, nullptr);
  // The list may hold fewer than ten flags; a missing flag 9 counts as off.
  const bool before = battle->m_BattleSettingData.size() > 9 && battle->m_BattleSettingData[9];
  // The settings window is opened before the log is cleared, so its own call stays out of the
  // comparison.
  windows.GUIFormManager_ShowGameSettingDlg();
  seamCalls.clear();
  EXPECT_TRUE(Run("自动红绿毒切换开关"));
  EXPECT_TRUE(Run("自动红绿毒切换开关"));
  // The message names the state after the flip: if the flag was on, the first run reports "关" and
  // the second "开". Running the action twice also brings the flag back to its starting value.
  const std::string first = before ? "关" : "开", second = before ? "开" : "关";
  const std::vector<std::string> expected = {
      "call GameBattleSetting::FlipCheck 9",
      U8("call Tools::AddTempSystemInfo \"自动红绿毒 " + first + "\" 4294967295 " + std::to_string(0xFFD10108u)),
      "call GameBattleSetting::FlipCheck 9",
      U8("call Tools::AddTempSystemInfo \"自动红绿毒 " + second + "\" 4294967295 " + std::to_string(0xFFD10108u))};
  std::vector<std::string> calls;
  for (const std::string& line : seamCalls)
    if (line.rfind("call GUIFormManager::Get", 0) != 0)
      calls.push_back(line);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(battle->m_BattleSettingData[9], before);
  // The fixture points GAME_USER_DIR at userFolder, so the file must appear there and not in the
  // program folder.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(userFolder) / "Setting" / "GameBattleSettingData.xml"));
}

TEST_F(HotKeyDefaultsTest, TheDriversKeyLinesToggleTheMallThenQuit) {
  options.hotkeys = true;
  StartInGame();
  const std::vector<std::string> printed = Play("key CTRL + B\nwait 1000\nkey ALT + Q\n");
  const auto mall = std::find(printed.begin(), printed.end(), "call GUIFormManager::ShowGameMall");
  const auto quit = std::find(printed.begin(), printed.end(), "call GameMainBar::BeginQuitGame obj");
  // Both lines must be found before their positions are compared, since a missing one would give
  // the end position and make the order check meaningless.
  ASSERT_NE(mall, printed.end());
  ASSERT_NE(quit, printed.end());
  EXPECT_LT(mall - printed.begin(), quit - printed.begin());
  // One key line covers press and release, yet the mall must open only once.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "call GUIFormManager::ShowGameMall"), 1);
}

} // namespace
