// The mail list and a mail, and the chat block list, on a real GL canvas
// with the game's window pictures: the frames and buttons, an unread mail's
// row in green, the mail's take button and its item cell. The pictures are
// saved beside the test program (MailWindow.png, BlockList.png).
#include <gtest/gtest.h>

#include "Core/Log/BoundedFormat.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/GUI/Social/ChatBlockListMgr.h"
#include "Game/GUI/Social/ChatBlockListWnd.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailWnd.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

// Feeds mails and blocked names to the stores and windows, runs one GUI update, draws, and
// compares pixels of the presented frame. The fixture writes the layouts for the three windows and
// empties both singleton stores around each test, because they outlive it. In both tests the data
// goes in before the update pass, and the one buffer from PresentUntil serves the colour checks,
// the text count and the saved picture.
class BlockMailPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so this check stops the
    // setup here as well.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"MailListWnd", "MailWnd", "ChatBlockListWnd"}, nullptr));
    CMailDataMgr::GetInstance()->ClearData();
    ChatBlockListMgr::GetInstance()->Clear();
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    CMailDataMgr::GetInstance()->ClearData();
    ChatBlockListMgr::GetInstance()->Clear();
  }
};

TEST_F(BlockMailPixels, TheMailListAndAMailWithItsGoldAndItem) {
  MailHeader headers[2] = {};
  headers[0].mailId = 1;
  headers[0].flags = 0;
  headers[1].mailId = 2;
  headers[1].flags = 0x1 | 0x2 | 0x8; // unread, gold and item 0 attached
  headers[1].f3 = 3600;
  // Mail 2 stands second in the array, yet its green row is looked for at the top of the list, so
  // the order in which received mail is shown is tested too.
  CMailDataMgr::GetInstance()->OnMailList(2, headers);
  auto* list = new MailListWnd("MailListWnd");
  list->UpdateMailList(CMailDataMgr::GetInstance()->ReceivedBox());
  list->SetPosM(5, 5);
  auto* mail = new MailWnd("MailWnd");
  auto body = std::make_unique<MailBody>();
  CopyTextField(body->text, sizeof body->text, "Welcome! A gift to start with.");
  body->gold = 100;
  body->itemCount = 1;
  body->items[0].ItemGUID = 7001;
  body->items[0].TemplateID = 1;
  body->items[0].Count = 1;
  // The id matches headers[1], whose flags add up to 0xB and announce the 100 gold and the single
  // item this body carries.
  mail->SetMail(2, *body);
  mail->SetPosM(365, 95);
  RDGuiUpDatedataM();
  DrawStraight(list);
  DrawStraight(mail);
  const RDPoint l = ScreenOf(list), m = ScreenOf(mail);
  // Each sum keeps a control's place apart from the step into it: 12 + 45 and 290 + 20 read the
  // pixel (57, 310) from the list's corner.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{l.x + 6, l.y + 200}, PictureAt(1901400012)},
      {{l.x + 12 + 45, l.y + 290 + 20}, PictureAt(1901400028)},
      {{m.x + 320, m.y + 340}, PictureAt(1901400044)},
      {{m.x + 230 + 44, m.y + 208 + 19}, PictureAt(1901400048)},
      {{m.x + 228 + 45, m.y + 360 + 20}, PictureAt(1901400060)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The newest mail, unread, on the first row in green.
  const RDPoint rows = ScreenOf(list->TryFindChildM("GUI_LIST_MAIL"));
  EXPECT_GT(Count(px, rows, 300, 16, MailListWnd::kUnreadColour), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\MailWindow.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(BlockMailPixels, TheBlockListWithItsNames) {
  ChatBlockListMgr::GetInstance()->Add("Mean");
  ChatBlockListMgr::GetInstance()->Add("Rude");
  // The names are stored before the window exists and the test calls no refresh, so the window
  // must pick them up itself by the end of the update pass.
  auto* window = new ChatBlockListWnd("ChatBlockListWnd");
  window->SetPosM(20, 20);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 210}, PictureAt(1901400000)},
      {{at.x + 12 + 40, at.y + 218 + 20}, PictureAt(1901400004)},
      {{at.x + 108 + 40, at.y + 218 + 20}, PictureAt(1901400008)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // Both names written into the list.
  const RDPoint list = ScreenOf(window->TryFindChildM("BlockList"));
  EXPECT_GT(Count(px, list, 150, 36, 0xFFFFFFFFu), 6);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\BlockList.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
