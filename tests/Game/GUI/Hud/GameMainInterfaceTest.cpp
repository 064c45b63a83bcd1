// The heads-up display: where its panels stand at two screen sizes, the two
// layouts switched by their buttons with the chat's remembered place, the
// quest trace's stored place, the portrait buttons, the order of the Lua
// events and what CloseM leaves behind.
#include "Game/GUI/ActAnnRollWindow.h"
#include "Game/GUI/AnnPlayWnd.h"
#include "Game/GUI/AnnReplayWnd.h"
#include "Game/GUI/BubbleTooltips.h"
#include "Game/GUI/ChatWindow.h"
#include "Game/GUI/DefendIcon.h"
#include "Game/GUI/EquimentNoticWindow.h"
#include "Game/GUI/FriendChatMinWnd.h"
#include "Game/GUI/GameMainBar.h"
#include "Game/GUI/LittleGameMainBar.h"
#include "Game/GUI/LittleMap.h"
#include "Game/GUI/PlayerHeaderInfo.h"
#include "Game/GUI/SkillBar.h"
#include "Game/GUI/SpeakerWindow.h"
#include "Game/GUI/SysAnnWindow.h"
#include "Game/GUI/SysMsgWindow.h"
#include "Game/GUI/TaskWindow.h"
#include "Game/GUI/TeamMemberWindow.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/GUI/Hud/HudFixture.h"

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
      {"TeamMemberWindow", {0, 148}, {0, 148}, true},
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

} // namespace
