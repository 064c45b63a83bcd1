// The heads-up display: where its panels stand at two screen sizes, the two
// layouts switched by their buttons with the chat's remembered place, the
// quest trace's stored place, the portrait buttons, the order of the Lua
// events and what CloseM leaves behind.
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/FriendChatMinWnd.h"
#include "Game/GUI/Chat/SpeakerWindow.h"
#include "Game/GUI/Hud/EquimentNoticWindow.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/LittleGameMainBar.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Hud/TeamMemberWindow.h"
#include "Game/GUI/Notices/ActAnnRollWindow.h"
#include "Game/GUI/Notices/AnnPlayWnd.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"
#include "Game/GUI/Notices/BubbleTooltips.h"
#include "Game/GUI/Notices/SysAnnWindow.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "Game/GUI/Protect/DefendIcon.h"
#include "Game/GUI/Quest/TaskWindow.h"

namespace {

using hud::HudTest;
using GameMainInterfaceTest = HudTest;

struct Place {
  const char* panel;
  RDPoint small; // at 1024 x 768
  RDPoint large; // at 1280 x 800
  bool shown;
};

// Fresh position file, traditional layout.
TEST_F(GameMainInterfaceTest, PanelsStandWhereTheScreenSizeSays) {
  const Place places[] = {
      {"LittleMap", {812, 0}, {1068, 0}, true},
      {"TaskWindow", {869, 186}, {1125, 186}, true},
      {"SysMsgWindow", {20, 130}, {20, 130}, true},
      {"EquimentNoticWindow", {20, 130}, {20, 130}, true},
      {"SysAnnWindow", {263, 100}, {391, 100}, true},
      {"ActAnnRollWindow", {222, 130}, {350, 130}, true},
      {"AnnPlayWnd", {752, 386}, {1008, 418}, true},
      {"AnnReplayWnd", {979, 546}, {1235, 578}, false},
      {"SpeakerWindow", {10, 498}, {10, 530}, true},
      {"PlayerHeaderInfo", {0, 0}, {0, 0}, true},
      {"DefendIcon", {230, 10}, {230, 10}, true},
      {"BubbleTooltips", {800, 612}, {1056, 644}, true},
      {"FriendChatMinWnd", {952, 494}, {1208, 526}, false},
      {"TeamMemberWindow", {0, 148}, {0, 148}, false}, // until there is a team
      {"GameMainBar", {0, 566}, {0, 598}, true},
      {"LittleGameMainBar", {992, 443}, {1248, 475}, false},
      {"ChatWindow", {163, 629}, {163, 661}, true},
      {"SkillBar", {279, 588}, {407, 620}, true},
  };
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "1280 x 800" : "1024 x 768");
    FreshPositions();
    SetSize(large ? 1280 : 1024, large ? 800 : 768);
    GameMainInterface* hud = Open();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetPosM().x, 0);
    EXPECT_EQ(hud->GetPosM().y, 0);
    for (const Place& p : places) {
      SCOPED_TRACE(p.panel);
      RDWnd2DBaseCL* panel = Child(hud, p.panel);
      ASSERT_NE(panel, nullptr);
      const RDPoint want = large ? p.large : p.small;
      EXPECT_EQ(panel->GetPosM().x, want.x);
      EXPECT_EQ(panel->GetPosM().y, want.y);
      EXPECT_EQ(Shown(panel), p.shown);
    }
    // The announcement strip lets the mouse through; the team column stands
    // 20 pixels below it.
    EXPECT_EQ(hud->GetSysAnnWindow()->GetSizeM().height, SysAnnWindow::kStripHeight);
    EXPECT_EQ(hud->GetSysAnnWindow()->GetMouseEnable(), 0);
    RDWnd2DBaseCL* hide = Child(hud, "HideBtn");
    ASSERT_NE(hide, nullptr);
    EXPECT_GT(hide->GetSizeM().height, 0); // its picture's
    EXPECT_EQ(hide->GetPosM().y, hud->GetChatWindow()->GetPosM().y - hide->GetSizeM().height);
    EXPECT_EQ(hide->GetPosM().x, 0);
    EXPECT_TRUE(Shown(hide));
    EXPECT_FALSE(Shown(Child(hud, "ShowBtn")));
    CloseHud();
  }
}

// The simple layout from its button: the chat at the bottom left and
// draggable, the skill bar at the bottom without its side decorations; a
// dragged chat keeps its place across layout switches until the window's
// size changes.
TEST_F(GameMainInterfaceTest, TheSimpleLayoutRemembersWhereTheChatWasDragged) {
  const int32_t w = 1024, h = 768;
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);
  Click(Child(hud, "HideBtn"));
  EXPECT_EQ(ClientEnvCL::Instance().compactBar, 1);
  EXPECT_FALSE(Shown(hud->GetGameMainBar()));
  EXPECT_FALSE(Shown(hud->GetAnnReplayWnd()));
  EXPECT_TRUE(Shown(hud->GetLittleGameMainBar()));
  ChatWindow* chat = hud->GetChatWindow();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->GetPosM().x, 0);
  EXPECT_EQ(chat->GetPosM().y, h - 138);
  EXPECT_EQ(chat->GetDragMode(), 1);
  auto* scroll = dynamic_cast<RDWnd2DScrollBarVCL*>(chat->TryFindChildM("ChatScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->GetTrackImage(), 0u);
  SkillBar* bar = hud->GetSkillBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetNameM(), "SkillBar");
  EXPECT_EQ(bar->GetPosM().x, w / 2 - 233);
  EXPECT_EQ(bar->GetPosM().y, h - 40);
  EXPECT_FALSE(Shown(Child(bar, "BKLeft")));
  EXPECT_FALSE(Shown(Child(bar, "BKRight")));
  RDWnd2DBaseCL* show = Child(hud, "ShowBtn");
  ASSERT_TRUE(Shown(show));
  EXPECT_FALSE(Shown(Child(hud, "HideBtn")));
  EXPECT_EQ(show->GetPosM().y, h - show->GetSizeM().height - 138);

  // A scripted click on the hidden button changes nothing.
  hud->OnSimpleLayout(EventDataD());
  EXPECT_EQ(hud->GetChatWindow(), chat);

  DragTo(chat, {30, 108}, 40, 500);
  EXPECT_EQ(chat->GetPosM().x, 40);
  EXPECT_EQ(chat->GetPosM().y, 500);
  Click(show);
  EXPECT_EQ(ClientEnvCL::Instance().compactBar, 0);
  ASSERT_NE(hud->GetChatWindow(), nullptr);
  EXPECT_EQ(hud->GetChatWindow()->GetPosM().x, 163);
  EXPECT_EQ(hud->GetChatWindow()->GetDragMode(), 0);
  scroll = dynamic_cast<RDWnd2DScrollBarVCL*>(hud->GetChatWindow()->TryFindChildM("ChatScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_NE(scroll->GetTrackImage(), 0u);
  EXPECT_TRUE(Shown(Child(hud->GetSkillBar(), "BKLeft")));
  hud->OnTraditionalLayout(EventDataD()); // already traditional: nothing
  Click(Child(hud, "HideBtn"));
  EXPECT_EQ(hud->GetChatWindow()->GetPosM().x, 40);
  EXPECT_EQ(hud->GetChatWindow()->GetPosM().y, 500);

  // A size change forgets the place: the display is built again for the
  // new size, the chat at its first place.
  ClientEnvCL::Instance().inGame = 1;
  GameMain::GetInstance()->GetCanvas()->Device().SetLogicSizeFields(1280, 800);
  GameMain::GetInstance()->OnWidowSizeChange();
  hud = Hud();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->GetChatWindow(), nullptr);
  EXPECT_EQ(hud->GetChatWindow()->GetPosM().x, 0);
  EXPECT_EQ(hud->GetChatWindow()->GetPosM().y, 800 - 138);
}

// The skill bar's two forms at the width where they change, in both layouts.
TEST_F(GameMainInterfaceTest, NarrowScreensGetTheSmallSkillBar) {
  struct Case {
    int32_t width;
    int compact;
    const char* bar;
    int32_t x;
    int32_t bottom;
  };
  const Case cases[] = {
      {949, 0, "SkillBarSmall", 293, 180},
      {950, 0, "SkillBar", 242, 180},
      {949, 1, "SkillBarSmall", 293, 40},
      {950, 1, "SkillBar", 242, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.compact ? " simple" : " traditional"));
    SetSize(c.width, 768);
    ClientEnvCL::Instance().compactBar = c.compact;
    GameMainInterface* hud = Open();
    ASSERT_NE(hud, nullptr);
    SkillBar* bar = hud->GetSkillBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetNameM(), c.bar);
    EXPECT_EQ(bar->GetPosM().x, c.x);
    EXPECT_EQ(bar->GetPosM().y, 768 - c.bottom);
    CloseHud();
  }
}

// The store keeps the quest trace's place in percent of the screen. A place
// that is unset or lower than H - 325 gives the default; one within 2 pixels
// of it snaps onto it.
TEST_F(GameMainInterfaceTest, TheQuestTraceTakesItsStoredPlaceWithinLimits) {
  struct Case {
    RDPoint percent;
    RDPoint want;
  };
  const int32_t w = 1024;
  const Case cases[] = {
      {{0, 0}, {w - 155, 186}},   // never moved
      {{50, 58}, {w - 155, 186}}, // y 445, below 768 - 325
      {{50, 57}, {512, 438}},     // y 438
      {{85, 24}, {w - 155, 186}}, // (870, 184): snaps
      {{84, 25}, {860, 192}},     // 9 and 6 pixels off: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.percent.x) + "%," + std::to_string(c.percent.y) + "%");
    FreshPositions();
    WndPosMgr::GetInstance()->AddWndPos("TaskWindow", c.percent.x, c.percent.y, 1, "", "");
    GameMainInterface* hud = Open();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetTaskWindow(), nullptr);
    EXPECT_EQ(hud->GetTaskWindow()->GetPosM().x, c.want.x);
    EXPECT_EQ(hud->GetTaskWindow()->GetPosM().y, c.want.y);
    CloseHud();
  }
}

// The portrait buttons, and their state across a rebuild of the display.
TEST_F(GameMainInterfaceTest, ThePortraitHidesAndShowsAndStaysSoAcrossARebuild) {
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(Shown(hud->GetPlayerHeaderInfo()));
  EXPECT_TRUE(Shown(Child(hud, "HideHeroHeadBtn")));
  EXPECT_FALSE(Shown(Child(hud, "ShowHeroHeadBtn")));
  Click(Child(hud, "HideHeroHeadBtn"));
  EXPECT_FALSE(Shown(hud->GetPlayerHeaderInfo()));
  EXPECT_FALSE(Shown(Child(hud, "HideHeroHeadBtn")));
  EXPECT_TRUE(Shown(Child(hud, "ShowHeroHeadBtn")));
  CloseHud();
  hud = Open();
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(Shown(hud->GetPlayerHeaderInfo()));
  Click(Child(hud, "ShowHeroHeadBtn"));
  EXPECT_TRUE(Shown(hud->GetPlayerHeaderInfo()));
  EXPECT_TRUE(Shown(Child(hud, "HideHeroHeadBtn")));
  EXPECT_FALSE(Shown(Child(hud, "ShowHeroHeadBtn")));
  EXPECT_EQ(ClientEnvCL::Instance().playerHeader, 1);
}

// Scripts hear 64 from the constructor, then 3 from the form manager; a
// second show makes nothing; the replay button follows the announcement
// store in the traditional layout; after CloseM nothing is left to find.
TEST_F(GameMainInterfaceTest, OpeningTellsTheScriptsAndClosingLeavesNothing) {
  CAnnPlayDataMgr::GetInstance()->current.state = AnnRecord::kPlayed;
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(GameEvents(), (std::vector<std::string>{"64", "3"}));
  Forms()->ShowGameMainInterface();
  EXPECT_EQ(Hud(), hud);
  EXPECT_EQ(GameEvents().size(), 2u);
  EXPECT_TRUE(Shown(hud->GetAnnReplayWnd()));
  // A new announcement while none plays hides it.
  CAnnPlayDataMgr::GetInstance()->AddAnnouncement("t", "x", 1000);
  EXPECT_FALSE(Shown(hud->GetAnnReplayWnd()));
  EXPECT_EQ(Forms()->GetWndByName("任务追踪面板"), hud->GetTaskWindow());
  EXPECT_EQ(Forms()->GetWndByName("主界面"), hud->GetGameMainBar());

  hud->CloseM();
  EXPECT_EQ(hud->GetChatWindow(), nullptr);
  EXPECT_EQ(hud->GetGameMainBar(), nullptr);
  EXPECT_EQ(hud->GetSkillBar(), nullptr);
  EXPECT_EQ(hud->GetLittleMap(), nullptr);
  EXPECT_EQ(hud->GetSysMsgWindow(), nullptr);
  EXPECT_EQ(hud->GetSpeakerWindow(), nullptr);
  EXPECT_EQ(hud->GetPlayerHeaderInfo(), nullptr);
  EXPECT_EQ(hud->GetFriendChatMinWnd(), nullptr);
  EXPECT_EQ(hud->GetTeamMemberWindow(), nullptr);
  EXPECT_EQ(hud->GetTaskWindow(), nullptr);
  EXPECT_EQ(Forms()->GetWndByName("任务追踪面板"), nullptr);
  RDGuiUpDatedataM();
  EXPECT_EQ(Hud(), nullptr);
}

// In game the frame opens exactly one display.
TEST_F(GameMainInterfaceTest, TheFrameOpensOneDisplayInGame) {
  GameMain* game = GameMain::GetInstance();
  game->Render();
  EXPECT_EQ(Hud(), nullptr);
  ClientEnvCL::Instance().inGame = 1;
  game->Render();
  GameMainInterface* hud = Hud();
  ASSERT_NE(hud, nullptr);
  game->Render();
  EXPECT_EQ(Hud(), hud);
  int displays = 0;
  for (RDWndBaseCL* w : RDGetDeskTop()->GetChildListM())
    displays += dynamic_cast<GameMainInterface*>(w) != nullptr && w->IsAliveM() ? 1 : 0;
  EXPECT_EQ(displays, 1);
  const std::vector<std::string> events = GameEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "64"), 1);
  // A size change builds it again for the new size (a new window: its
  // handle is new, whatever its address).
  const uint32_t first = hud->GetHandle();
  game->GetCanvas()->Device().SetLogicSizeFields(1280, 800);
  game->OnWidowSizeChange();
  GameMainInterface* rebuilt = Hud();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt->GetHandle(), first);
  ASSERT_NE(rebuilt->GetLittleMap(), nullptr);
  EXPECT_EQ(rebuilt->GetLittleMap()->GetPosM().x, 1280 - 212);
  int32_t w = 0, h = 0;
  WndPosMgr::GetInstance()->GetMainWndSize(w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 800);
}

} // namespace
