// Leaving the game from the main bar: the first steps, the confirmation
// panel and the confirmed steps, in the order of their calls and records.
#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Hud/Bar/HudBarFixture.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Login/ServerSelect.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace hudbar {

// What the skill bar's upload sends: its ten shortcut slots.
std::vector<std::string> WithUpload(std::vector<std::string> before, const std::vector<std::string>& after) {
  for (int i = 0; i < 10; ++i)
    before.push_back("sent 3:135");
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

class LeaveGame : public BarTest {
protected:
  void SetUp() override {
    BarTest::SetUp();
    // The web boxes' calls as the logging form reports them.
    previousWeb_ = &Seams::WebView();
    Seams::InstallWebView(&web_);
    ClientEnvCL& env = ClientEnvCL::Instance();
    env.inGame = 1;
    env.gameServerEntered = 1;
    // One record of what happens, in order: the web boxes (seam lines),
    // messages sent (the skill bar's upload among them), the player
    // leaving, Lua events.
    SetSeamCallSink([](const std::string& line, bool quiet) {
      if (!quiet && (line.rfind("call GWebBoxMgr", 0) == 0 || line.rfind("call SkillBar", 0) == 0))
        g_events.push_back(line);
    });
    SetLuaEventObserver([](int event, const LuaEventValue*, int) {
      if (event != 58)
        g_events.push_back("lua " + std::to_string(event));
    });
    net.onSend = [this] {
      const std::vector<uint8_t>& f = net.frames.back();
      std::string line = "sent " + std::to_string(f[4] | f[5] << 8) + ":" + std::to_string(f[6] | f[7] << 8);
      if (f.size() == 9)
        line += " {" + std::to_string(f[8]) + "}";
      if (Hud() == nullptr)
        line += " (HUD closed)";
      g_events.push_back(line);
    };
    ItemGUIDataStore::GetInstance()->GetPackageSlots()[3].ItemGUID = 55;
    g_events.clear();
  }
  void TearDown() override {
    net.onSend = nullptr;
    Seams::InstallWebView(previousWeb_);
    BarTest::TearDown();
  }
  WebViewForm web_;
  WebViewSeam* previousWeb_ = nullptr;
  CampaignLeft* Panel() { return Forms()->GetCampaignLeft(); }
  uint32_t ExitImage() { return Of<RDWnd2DButtonCL>(Panel(), "ExitGame")->GetImageID(); }
  // The panel's button pressed, and the frames after it.
  void Press(const char* button) {
    ASSERT_NE(Panel(), nullptr);
    Click(Of(Panel(), button));
    RDGuiUpDatedataM();
    RDGuiUpDatedataM();
  }
};

TEST_F(LeaveGame, QuitClosesWebBoxesAndUploadsAtOnceAndADismissedPanelDoesNothingMore) {
  EXPECT_TRUE(Seams::WindowManager().GameMainBar_BeginQuitGame(bar));
  RDGuiUpDatedataM();
  // The panel, made last, asks for the day's campaigns.
  EXPECT_EQ(g_events, WithUpload({"call GWebBoxMgr::ClearWebBox"}, {"sent 3:192"}));
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->GetExitMode(), 1);
  EXPECT_EQ(ExitImage(), CampaignLeft::kExitImageQuit);
  Press("ReturnGame");
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_NE(Hud(), nullptr);
  EXPECT_EQ(g_events.size(), 12u);
  EXPECT_EQ(net.frames.size(), 11u);
  // The close button stays as well.
  Click(Of(bar, "Quite"));
  RDGuiUpDatedataM();
  const size_t uploaded = net.frames.size();
  Press("CloseBtn");
  EXPECT_NE(Hud(), nullptr);
  EXPECT_EQ(net.frames.size(), uploaded);
}

TEST_F(LeaveGame, ConfirmedQuitClosesTheScreensThenSendsTheShortcutsAndLeaves) {
  Click(Of(bar, "Quite"));
  RDGuiUpDatedataM();
  g_events.clear();
  Press("ExitGame");
  EXPECT_EQ(Hud(), nullptr);
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.front(), "sent 3:140 (HUD closed)");
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetPackageSlots()[3].ItemGUID, 0u);
  EXPECT_EQ(ClientEnvCL::Instance().exitPending, 0);
}

TEST_F(LeaveGame, BackToTheRoleListRunsEveryStepInOrder) {
  Click(Of(bar, "QuiteToLogin"));
  RDGuiUpDatedataM();
  // Nothing closed or uploaded before the confirmation: only the panel's
  // question for the day's campaigns goes out.
  EXPECT_EQ(g_events, std::vector<std::string>{"sent 3:192"});
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->GetExitMode(), 0);
  EXPECT_EQ(ExitImage(), CampaignLeft::kExitImageToRoleList);
  Press("ExitGame");
  EXPECT_EQ(g_events, WithUpload({"sent 3:192", "call GWebBoxMgr::ClearWebBox"},
                                 {"sent 3:140", "sent 3:2 {2}", "OnQuiteGame", "lua 51"}));
  EXPECT_EQ(Hud(), nullptr);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetPackageSlots()[3].ItemGUID, 0u);
  const ClientEnvCL& env = ClientEnvCL::Instance();
  EXPECT_EQ(env.exitPending, 1);
  EXPECT_EQ(env.inGame, 0);
  EXPECT_EQ(env.gameServerEntered, 0);
}

TEST_F(LeaveGame, TheHotKeysRoadOpensThePanelInModeZeroAndASecondAskMakesNoSecondPanel) {
  Seams::WindowManager().GameMainBar_BeginLeaveToRoleList(bar);
  RDGuiUpDatedataM();
  CampaignLeft* first = Panel();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetExitMode(), 0);
  EXPECT_EQ(g_events, std::vector<std::string>{"sent 3:192"});
  Seams::WindowManager().GameMainBar_BeginQuitGame(bar);
  EXPECT_EQ(Panel(), first);
  EXPECT_EQ(first->GetExitMode(), 1);
}

TEST_F(LeaveGame, GivingUpTheConnectionLeavesTheWorldForTheServerSelection) {
  ::MessageBoxCL* box = Seams::WindowManager().MessageBoxCL_MessageBoxCL("MessageBox", 8, 1);
  ASSERT_NE(box, nullptr);
  box->OnCancelButton(EventDataD());
  RDGuiUpDatedataM();
  EXPECT_EQ(g_events,
            WithUpload({"call GWebBoxMgr::ClearWebBox"}, {"sent 3:140", "sent 3:2 {2}", "OnQuiteGame", "lua 51"}));
  EXPECT_EQ(Hud(), nullptr);
  EXPECT_NE(Forms()->GetServerSelect(), nullptr);
}

} // namespace hudbar
