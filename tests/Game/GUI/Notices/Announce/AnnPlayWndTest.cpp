// The announcement player on the hand-driven timers: frames, fades, the
// text's time, the replay button, clicks on the picture and on the text,
// and a display rebuilt in the middle of an announcement.
#include <gtest/gtest.h>

#include "GUI/src/RDWnd2DAniButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Notices/Announce/AnnounceFixture.h"

namespace announce {
namespace {

// Runs the announcement player by calling its timer handler by hand and compares the record in
// CAnnPlayDataMgr with what the windows show. A record passes through fade-in, opening frames,
// text, closing frames and fade-out. Fade steps move alpha and frame steps move slidePos and the
// text, so a test must run the two kinds in that order and in the right number. The logic clock
// stands still unless At or PlayOut moves it, and it alone decides when the text's time is over.
// Clicks go in as mouse messages and can end a record at any clock value.
class AnnPlayWndTest : public AnnounceTest {
protected:
  // Fade-in done and the title and text shown (four frame steps).
  void ToText(const std::string& title, const std::string& text, uint32_t duration = 5000) {
    // The 17 fade steps are 16 to bring alpha to 255 and one to enter phase 1; frame steps run
    // before that would not bring up the text.
    Ann().AddAnnouncement(title, text, duration);
    Tick(AnnPlayWnd::kFadeTimer, 17);
    Tick(AnnPlayWnd::kFrameTimer, 4);
    ASSERT_TRUE(Shown(Player()->GetTitle()));
  }
  // The point is the window's screen position plus x and y, so callers pass offsets inside the
  // window, such as 3, 3 for the replay button.
  static RDPoint CentreOf(RDWnd2DBaseCL* wnd, int32_t x, int32_t y) {
    const RDPoint at = ScreenOf(wnd);
    return {at.x + x, at.y + y};
  }
  static void ClickAt(RDPoint p) {
    RDGuiUpDatedataM();
    Mouse(Wnd::kMsgMouseMove, p.x, p.y);
    Mouse(Wnd::kMsgLButtonDown, p.x, p.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, p.x, p.y);
  }
};

TEST_F(AnnPlayWndTest, PlaysThroughFadesFramesAndTextTime) {
  AnnPlayWnd* player = Player();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetImageBase(), 1991000150u);
  EXPECT_EQ(player->GetFrameCount(), 5);

  Ann().AddAnnouncement("Title", "hello", 5000);
  Tick(AnnPlayWnd::kFrameTimer); // a frame step does not start a record
  EXPECT_EQ(Ann().current.state, AnnRecord::kNone);
  // The first fade step both starts the record and raises alpha by 16, so 15 steps give 15 * 16 =
  // 240.
  Tick(AnnPlayWnd::kFadeTimer, 15);
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlaying);
  EXPECT_TRUE(Shown(player));
  EXPECT_EQ(Ann().alpha, 240);
  // 240 + 16 would be 256; alpha stops at 255, and the phase changes only on the step after.
  Tick(AnnPlayWnd::kFadeTimer);
  EXPECT_EQ(Ann().alpha, 255);
  EXPECT_EQ(Ann().phase, 0);
  Tick(AnnPlayWnd::kFadeTimer);
  EXPECT_EQ(Ann().phase, 1);
  EXPECT_EQ(Ann().endTick, now + 5000);
  EXPECT_FALSE(Shown(player->GetTitle()));

  Tick(AnnPlayWnd::kFadeTimer, 5); // the fade timer has nothing to do now
  // Three frame steps still leave the text hidden; the fourth shows title and text together, hence
  // the four in ToText.
  Tick(AnnPlayWnd::kFrameTimer, 3);
  EXPECT_EQ(Ann().slidePos, 4);
  EXPECT_FALSE(Shown(player->GetTitle()));
  Tick(AnnPlayWnd::kFrameTimer);
  EXPECT_TRUE(Shown(player->GetTitle()));
  EXPECT_TRUE(Shown(player->GetDesc()));
  EXPECT_EQ(player->GetTitle()->GetTextM(), "Title");
  std::string text;
  player->GetDesc()->GetAllText(text);
  EXPECT_EQ(text, "hello");

  // The clock now equals endTick, which still counts as inside the text's time; one millisecond
  // more ends it.
  At(now + 5000);
  Tick(AnnPlayWnd::kFrameTimer);
  EXPECT_TRUE(Shown(player->GetTitle()));
  At(now + 1);
  Tick(AnnPlayWnd::kFrameTimer);
  EXPECT_FALSE(Shown(player->GetTitle()));
  EXPECT_FALSE(Shown(player->GetDesc()));
  EXPECT_EQ(Ann().endTick, 0u);
  EXPECT_EQ(Ann().phase, 2);

  Tick(AnnPlayWnd::kFrameTimer, 4);
  EXPECT_EQ(Ann().slidePos, 1);
  Tick(AnnPlayWnd::kFrameTimer);
  EXPECT_EQ(Ann().phase, 3);
  // 15 steps take 255 down to 15 and the 16th stops at 0. The record still counts as playing until
  // a 17th step finishes it.
  Tick(AnnPlayWnd::kFadeTimer, 16);
  EXPECT_EQ(Ann().alpha, 0);
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlaying);
  EXPECT_FALSE(Shown(Replay()));
  Tick(AnnPlayWnd::kFadeTimer);
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
  EXPECT_EQ(Ann().phase, 0);
  EXPECT_TRUE(Shown(Replay()));
  Tick(AnnPlayWnd::kFadeTimer);
  EXPECT_FALSE(Shown(player));

  // The replay plays once and leaves nothing to replay.
  ASSERT_NE(Replay()->GetReplayButton(), nullptr);
  // The click itself puts the record back to playing, with no timer step between, so PlayOut can
  // run straight after it.
  ClickAt(CentreOf(Replay()->GetReplayButton(), 3, 3));
  EXPECT_FALSE(Shown(Replay()));
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlaying);
  PlayOut();
  EXPECT_EQ(Ann().current.state, AnnRecord::kNone);
  EXPECT_FALSE(Shown(Replay()));
}

TEST_F(AnnPlayWndTest, QueueAndLayoutDecideTheReplayButton) {
  Ann().AddAnnouncement("One", "first", 100);
  Ann().AddAnnouncement("Two", "second", 100);
  // PlayOut loops only while a record is playing, so one fade step must start the record first;
  // otherwise it would return at once.
  Tick(AnnPlayWnd::kFadeTimer);
  PlayOut();
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
  EXPECT_FALSE(Shown(Replay())); // the second still waits
  Tick(AnnPlayWnd::kFadeTimer);
  EXPECT_EQ(Ann().current.title, "Two");
  PlayOut();
  EXPECT_TRUE(Shown(Replay()));

  // A new announcement while none plays hides the button.
  Ann().AddAnnouncement("Three", "third", 100);
  EXPECT_FALSE(Shown(Replay()));
  Tick(AnnPlayWnd::kFadeTimer);
  // Set while the third record is already playing: the queue is empty at its end, yet the button
  // stays hidden. TearDown puts the value back to 0.
  ClientEnvCL::Instance().compactBar = 1;
  PlayOut();
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
  EXPECT_FALSE(Shown(Replay()));
}

TEST_F(AnnPlayWndTest, ClickOnThePictureEndsAtOnce) {
  ToText("Title", "hello");
  RDWnd2DBaseCL* picture = Child(Player(), "GUI_2");
  ASSERT_NE(picture, nullptr);
  // 4 pixels in from the left and 4 up from the bottom edge. No timer step follows, so the closing
  // frames and the fade-out are skipped.
  ClickAt(CentreOf(picture, 4, picture->GetSizeM().height - 4));
  EXPECT_FALSE(Shown(Player()));
  EXPECT_FALSE(Shown(Player()->GetTitle()));
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
  EXPECT_EQ(Ann().endTick, 0u);
  EXPECT_TRUE(links.links.empty());
}

TEST_F(AnnPlayWndTest, TextTakesClicksOnlyOverALink) {
  ToText("Title", "ab#UILINK<WND:成就,STR:go>#");
  AnnPlayRichEdit* desc = Player()->GetDesc();
  const RDWnd2DRichEditCL::RenderItem* link = nullptr;
  const RDWnd2DRichEditCL::RenderItem* plain = nullptr;
  // Sorts the laid-out items into link and plain text; if there are several of a kind, the last
  // one is kept.
  for (int32_t i = 0; i < desc->GetTextItemCount(); ++i) {
    const RDWnd2DRichEditCL::RenderItem* item = desc->GetItem(i);
    (item->kind == RDWnd2DRichEditCL::kKindUiLink ? link : plain) = item;
  }
  ASSERT_NE(link, nullptr);
  ASSERT_NE(plain, nullptr);
  const RDPoint onPlain{plain->x + 2, plain->layoutY + 2};
  const RDPoint onLink{link->x + 2, link->layoutY + 2};
  // The text window denies holding a point over plain text or in its empty corner, and that is
  // what lets a click there reach the picture.
  EXPECT_FALSE(desc->PtInWindowM(onPlain.x, onPlain.y));
  EXPECT_FALSE(desc->PtInWindowM(desc->GetSizeM().width - 2, desc->GetSizeM().height - 2));
  EXPECT_TRUE(desc->PtInWindowM(onLink.x, onLink.y));

  // Over plain text the click goes through to the picture beneath: the
  // announcement ends without a link.
  ClickAt(CentreOf(desc, onPlain.x, onPlain.y));
  EXPECT_TRUE(links.links.empty());
  EXPECT_FALSE(Shown(Player()));

  // The first click left a played record behind; a blank one lets the same text run again from the
  // start.
  Ann().current = AnnRecord{};
  ToText("Title", "ab#UILINK<WND:成就,STR:go>#");
  // onLink is a copied point, so it outlives the first layout, and the same text puts the link in
  // the same place.
  ClickAt(CentreOf(desc, onLink.x, onLink.y));
  ASSERT_EQ(links.links.size(), 1u);
  EXPECT_EQ(links.links[0], "AnnPlayWnd 成就");
  EXPECT_FALSE(Shown(Player()));
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
}

TEST_F(AnnPlayWndTest, RebuiltDisplayShowsTheTextAgain) {
  ToText("Title", "hello");
  // The record lives in the data manager and outlasts the windows. Player() is asked again after
  // Open because the old pointer belongs to the closed display, and no timer step is needed before
  // the text shows.
  CloseHud();
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Shown(Player()->GetTitle()));
  EXPECT_EQ(Player()->GetTitle()->GetTextM(), "Title");
  std::string text;
  Player()->GetDesc()->GetAllText(text);
  EXPECT_EQ(text, "hello");
  PlayOut();
  EXPECT_EQ(Ann().current.state, AnnRecord::kPlayed);
}

} // namespace
} // namespace announce
