// The family window on a real GL canvas with the game's window pictures: its
// frame, tabs and the main page's buttons, the family's name in its colour
// and the notice and information text; the chat page with a member's line
// in green and a system line in yellow. The pictures are saved beside the
// test program (FamilyMain.png, FamilyChat.png).
#include <gtest/gtest.h>

#include <cstring>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/Seams/ChatLine.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

class FamilyWindowPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"FamilyWnd", "FamilyMain", "FamilyRelation", "FamilyMember", "FamilyChat"}, nullptr));
    CFamilyDataMgr::GetInstance()->ResetData(true);
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self_.get());
  }
  void TearDown() override {
    CFamilyDataMgr::GetInstance()->ResetData(true);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    WindowPixelTest::TearDown();
  }

  RDSmartPtr<CPlayerSelf> self_;
};

// A family record as the chat centre's header gives it.
void FamilyPixelHeader(const char* name) {
  CClientCS::FamilyInfoNtf info{};
  info.familyId = 5;
  std::strncpy(info.familyName, name, sizeof info.familyName - 1);
  info.a = 3;
  info.creationTime = 1797206400;
  info.rank = 1;
  CFamilyDataMgr::GetInstance()->OnFamilyInfo(info);
}

TEST_F(FamilyWindowPixels, TheMainPageWithItsNoticeAndInformation) {
  FamilyPixelHeader("Meadow Guard");
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  store->SetNotice("Meet at the well at dusk.");
  store->AppendEventLog("Ann joined the family.");
  auto* window = new FamilyWnd("FamilyWnd");
  window->SetPosM(10, 10);
  window->RefreshBaseInfo();
  window->RefreshNotice();
  window->RefreshInfo();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, PictureAt(1901600000)},
      {{at.x + 110 + 48, at.y + 44 + 22}, PictureAt(1901600008)},
      {{at.x + 10 + 10 + 50, at.y + 77 + 350 + 20}, PictureAt(1901600034)},
      {{at.x + 10 + 290 + 50, at.y + 77 + 350 + 20}, PictureAt(1901600038)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The name in its title colour; the notice and the information text.
  const RDPoint name = ScreenOf(window->TryFindChildM("NameEdit"));
  EXPECT_GT(Count(px, name, 200, 24, FamilyWnd::kNameColour), 3);
  const RDPoint notice = ScreenOf(window->GetMainPage()->TryFindChildM("NoticeRE"));
  const RDPoint info = ScreenOf(window->GetMainPage()->GetView());
  EXPECT_GT(Count(px, notice, 300, 20, 0xFFFFFFFF), 3);
  EXPECT_GT(Count(px, info, 300, 20, 0xFFFFFFFF), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyMain.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(FamilyWindowPixels, TheChatPageWithAMembersLineAndASystemLine) {
  FamilyPixelHeader("Meadow Guard");
  auto* window = new FamilyWnd("FamilyWnd");
  window->SetPosM(10, 10);
  auto* tab = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM("FamilyChatPage"));
  ASSERT_NE(tab, nullptr);
  tab->RaiseEventM(1002, EventDataD(nullptr, 0, 0, 0));
  ChatLine said, system;
  std::strcpy(said.name, "Ann");
  std::strcpy(said.text, "hello all");
  std::strcpy(system.text, "Bob joined the family.");
  window->GetFamilyChatWnd()->AddChatLine(said);
  window->GetFamilyChatWnd()->AddChatLine(system);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, PictureAt(1901600000)},
      // The chat tab in its active page state, the main tab back to its plain one.
      {{at.x + 310 + 48, at.y + 44 + 22}, PictureAt(1901600016 + 2)},
      {{at.x + 10 + 48, at.y + 44 + 22}, PictureAt(1901600004)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  const RDPoint view = ScreenOf(window->GetFamilyChatWnd()->GetView());
  EXPECT_GT(Count(px, view, 300, 18, FamilyChatWnd::kSenderColour), 3);
  EXPECT_GT(Count(px, {view.x, view.y + 14}, 300, 24, FamilyChatWnd::kSystemColour), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyChat.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
