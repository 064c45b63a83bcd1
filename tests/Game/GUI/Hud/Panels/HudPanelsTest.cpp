// The panels as the display uses them: a panel whose layout is missing is
// left out and the display goes on without it; the announcement windows'
// shared sizes come from their pictures.
#include <filesystem>

#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Notices/AnnPlayWnd.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"

namespace {

using HudPanels = hud::HudTest;

TEST_F(HudPanels, APanelWithoutItsLayoutIsLeftOutAndTheRestStands) {
  for (const char* layout : {"LittleMap.lay", "ChatWindow.lay"})
    ASSERT_TRUE(std::filesystem::remove(Folder().System(std::string("GUILayout/") + layout)));
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->GetLittleMap(), nullptr);
  EXPECT_EQ(hud->GetChatWindow(), nullptr);
  ASSERT_NE(hud->GetGameMainBar(), nullptr);
  // Without a chat the layout buttons stand where the chat would.
  RDWnd2DBaseCL* hide = Child(hud, "HideBtn");
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->GetPosM().y, 768 - 139 - hide->GetSizeM().height);
  Click(hide);
  EXPECT_EQ(ClientEnvCL::Instance().compactBar, 1);
  ASSERT_NE(hud->GetSkillBar(), nullptr);
  EXPECT_EQ(hud->GetSkillBar()->GetPosM().y, 768 - 40);
  EXPECT_EQ(ClientEnvCL::Instance().savedChatX, -100); // no chat, no place
}

TEST_F(HudPanels, TheAnnouncementWindowsShareTheirPicturesSizes) {
  AnnWindowSizes::Get().playWidth = 1;
  AnnWindowSizes::Get().replayWidth = 1;
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(AnnWindowSizes::Get().playWidth, 282);
  EXPECT_EQ(AnnWindowSizes::Get().playHeight, 180);
  EXPECT_EQ(AnnWindowSizes::Get().replayWidth, 40);
  EXPECT_EQ(AnnWindowSizes::Get().replayHeight, 40);
  EXPECT_EQ(hud->GetAnnPlayWnd()->GetPosM().x, 1024 - 282 + 10);
}

} // namespace
