// The friend panel and a private chat on a real GL canvas with the game's
// window pictures: the panel's frame, page and add buttons, its lists'
// names in their colours and the details panel beside it with the
// player's portrait; the chat window's frame and buttons, its lines' headers
// in the player's and the partner's colours, and the record panel beside
// it. The pictures are saved beside the test program (FriendWindow.png,
// FriendChat.png).
#include <gtest/gtest.h>

#include "GUI/GlGuiSupport.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/GUI/Social/FriendChatRecordWnd.h"
#include "Game/GUI/Social/FriendChatWnd.h"
#include "Game/GUI/Social/FriendInfoWnd.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

uint32_t FriendCentreOf(uint32_t id) { return GameTools::GameWindowImageFill(id) & 0xFFFFFFu; }

class FriendWindowPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"FriendWindow", "FriendInfoWnd", "FriendChatWnd", "FriendChatRecordWnd"}, nullptr));
    CFriendDataMgr::GetInstance()->Clear();
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self_.get());
  }
  void TearDown() override {
    CFriendDataMgr::GetInstance()->Clear();
    RDUIManagerCL::ResetForTest();
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    WindowPixelTest::TearDown();
  }

  RDSmartPtr<CPlayerSelf> self_;
};

TEST_F(FriendWindowPixels, ThePanelItsListsAndTheDetailsBesideIt) {
  CFriendDataMgr* friends = CFriendDataMgr::GetInstance();
  friends->AddOrReplaceFriend({1, "Ann", 0, 1});
  friends->AddOrReplaceFriend({2, "Bob", 0, 0});
  auto* panel = new FriendWindow("FriendWindow");
  panel->SetPosM(10, 10);
  panel->ShowInfoPanel("Ann");
  FriendDetailRecord ann;
  ann.Name = "Ann";
  ann.Face = 3;
  ann.Sex = 1;
  ann.Online = 1;
  ann.Map = "meadow";
  panel->ShowFriendInfo(ann);
  RDGuiUpDatedataM();
  DrawStraight(panel);
  const RDPoint at = ScreenOf(panel);
  const Points points = {
      {{at.x + 6, at.y + 300}, FriendCentreOf(1901300000)},
      {{at.x + 89 + 36, at.y + 96 + 13}, FriendCentreOf(1901300016)},
      {{at.x + 14 + 50, at.y + 424 + 20}, FriendCentreOf(1901300040)},
      {{at.x + 250 + 6, at.y + 280}, FriendCentreOf(1901300050)},
      {{at.x + 250 + 14 + 24, at.y + 36 + 24}, FriendCentreOf(1989900003)},
      {{at.x + 250 + 116 + 45, at.y + 288 + 20}, FriendCentreOf(1901300058)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The online name in blue on the first row, the offline one in grey on
  // the second (rows from the list's top).
  const RDPoint list = ScreenOf(panel->TryFindChildM("FriendLB"));
  EXPECT_GT(Count(px, list, 120, 18, FriendWindow::kOnlineColour), 3);
  EXPECT_GT(Count(px, {list.x, list.y + 18}, 120, 18, FriendWindow::kOfflineColour), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FriendWindow.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(FriendWindowPixels, AChatItsLinesInTheirColoursAndTheRecordBesideIt) {
  CFriendChatRecordMgr* history = CFriendChatRecordMgr::GetInstance();
  FriendChatRecord mine, theirs;
  CopyTextField(mine.from, sizeof mine.from, "Me");
  CopyTextField(mine.to, sizeof mine.to, "Ann");
  CopyTextField(mine.text, sizeof mine.text, "hello Ann");
  CopyTextField(theirs.from, sizeof theirs.from, "Ann");
  CopyTextField(theirs.to, sizeof theirs.to, "Me");
  CopyTextField(theirs.text, sizeof theirs.text, "hello yourself");
  history->AddRecord(mine, false);
  history->AddRecord(theirs, false);
  auto* chat = new FriendChatWnd("FriendChatWnd_Ann", "Ann", RDGetDeskTop());
  chat->SetPosM(10, 10);
  RDGuiUpDatedataM();
  auto* record = dynamic_cast<RDWnd2DBaseCL*>(chat->TryFindChildM("ChatRecordBtn"));
  ASSERT_NE(record, nullptr);
  record->RaiseEventM(1002, EventDataD(record, 0, 1, 1));
  RDGuiUpDatedataM();
  ASSERT_NE(chat->GetRecordPanel(), nullptr);
  DrawStraight(chat);
  const RDPoint at = ScreenOf(chat);
  const Points points = {
      {{at.x + 6, at.y + 200}, FriendCentreOf(1901300062)},
      {{at.x + 238 + 40, at.y + 292 + 20}, FriendCentreOf(1901300086)},
      {{at.x + 12 + 40, at.y + 292 + 20}, FriendCentreOf(1901300078)},
      {{at.x + 330 + 4, at.y + 310}, FriendCentreOf(1901300090)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The headers: the player's own in light blue, the partner's in orange,
  // in the conversation and in the record panel.
  const RDPoint view = ScreenOf(chat->GetContent());
  EXPECT_GT(Count(px, view, 200, 20, FriendChatWnd::kOwnColour), 3);
  EXPECT_GT(Count(px, {view.x, view.y + 20}, 200, 60, FriendChatWnd::kPartnerColour), 3);
  const RDPoint stored = ScreenOf(chat->GetRecordPanel()->GetView());
  EXPECT_GT(Count(px, stored, 160, 80, FriendChatWnd::kPartnerColour), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FriendChat.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
