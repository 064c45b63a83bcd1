// The animated button, the notice strip, the progress window and the
// play-time notice.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/RDWnd2DAniButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Login/FangChenMiDlg.h"
#include "Game/GUI/Notices/Announce/AnnounceFixture.h"
#include "Game/GUI/Notices/ProgressBar.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace announce {
namespace {

// The image ids a canvas was asked to draw.
class ImageLog : public DXCanvas {
public:
  ImageLog() : DXCanvas(nullptr, 0, 64, 64, 0, 0) {}
  // Notes the id and reports success without drawing, so a test can read which picture was chosen
  // with no image loaded.
  bool DrawImage(int32_t, int32_t, uint32_t id, int32_t) override {
    ids.push_back(id);
    return true;
  }
  std::vector<uint32_t> ids;
};

using AniButtonTest = AnnounceTest;

TEST_F(AniButtonTest, CyclesFramesOnlyInItsNormalState) {
  auto* button = Replay()->GetReplayButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetFrameCount(), 6);
  ImageLog canvas;
  // Each frame lasts 10 draws, so six frames fill 60; draw 59 shows the last frame, 1991000115,
  // and draw 60 wraps to 1991000110.
  for (int i = 0; i < 61; ++i)
    button->DrawM(&canvas);
  ASSERT_EQ(canvas.ids.size(), 61u);
  for (int i = 0; i < 61; ++i)
    EXPECT_EQ(canvas.ids[size_t(i)], 1991000110u + uint32_t((i / 10) % 6)) << i;

  // Hovered it is a plain button: its hover picture, no frame counted.
  const int32_t draws = button->GetDrawCount();
  // No announcement has played here, so the test shows the window itself to let the mouse find the
  // button.
  Replay()->SetVisibleM(true);
  const RDPoint at = ScreenOf(button);
  RDGuiUpDatedataM();
  Mouse(Wnd::kMsgMouseMove, at.x + 2, at.y + 2);
  ASSERT_EQ(button->GetState(), RDWnd2DButtonCL::kOver);
  canvas.ids.clear();
  button->DrawM(&canvas);
  // An unchanged count means hovering holds the animation where it was.
  EXPECT_EQ(button->GetDrawCount(), draws);
  ASSERT_FALSE(canvas.ids.empty());
  EXPECT_EQ(canvas.ids[0], button->GetStateImage(RDWnd2DButtonCL::kOver));
}

using SysAnnWindowTest = AnnounceTest;

TEST_F(SysAnnWindowTest, NoticesScrollTheirPassesThenTheNextStarts) {
  SysAnnWindow* strip = Strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->IsShowing());
  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_FALSE(strip->IsShowing());

  strip->AddNotice("", 2); // dropped: it could never leave
  EXPECT_EQ(strip->GetQueuedCount(), 0u);
  strip->AddNotice("abcd", 2);     // 24 pixels in "system"
  strip->AddNotice("\xD6\xD0", 0); // one two-byte character, 0 passes = 1
  // The first step takes the notice from the queue's front and already moves it one pixel, so
  // after step n of a pass x is kStripWidth - n.
  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_TRUE(strip->IsShowing());
  EXPECT_EQ(strip->GetText(), "abcd");
  EXPECT_EQ(strip->GetTextWidth(), 24);
  EXPECT_EQ(strip->GetX(), 496);

  // A pass lasts until the whole text is off the left edge: the strip's width plus the 24 pixels
  // of text. After pass - 1 steps x is -23, one pixel still inside.
  const int pass = SysAnnWindow::kStripWidth + 24;
  for (int i = 1; i < pass - 1; ++i)
    strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_EQ(strip->GetX(), -23);
  strip->OnTimer(SysAnnWindow::kTimerId); // left the strip: the second pass
  EXPECT_EQ(strip->GetX(), SysAnnWindow::kStripWidth);
  // The second pass ends here. The notice leaves the queue on that same step, x rests at 0, and
  // only the two-byte notice is left.
  for (int i = 0; i < pass; ++i)
    strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_EQ(strip->GetX(), 0);
  EXPECT_EQ(strip->GetQueuedCount(), 1u);

  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_EQ(strip->GetText(), "\xD6\xD0");
  EXPECT_EQ(strip->GetX(), SysAnnWindow::kStripWidth - 1);
  // With the step above this makes kStripWidth + 12 steps, one pass for 12 pixels of text, so 0
  // passes did run as 1.
  for (int i = 1; i < SysAnnWindow::kStripWidth + 12; ++i)
    strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_EQ(strip->GetQueuedCount(), 0u);
  // Emptying the queue does not hide the strip in this check; the next step, finding nothing to
  // scroll, does.
  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_FALSE(strip->IsShowing());
}

// A flood of notices keeps the newest 64 waiting; the one scrolling stays
// until it has left the strip.
TEST_F(SysAnnWindowTest, AFloodKeepsTheNewestNoticesAndTheOneScrolling) {
  SysAnnWindow* strip = Strip();
  ASSERT_NE(strip, nullptr);
  // Of 100 notices the oldest 36 are dropped, leaving n36 to n99. With 255 passes each, none can
  // finish during the test.
  for (int i = 0; i < 100; ++i)
    strip->AddNotice("n" + std::to_string(i), 255);
  std::vector<std::string> texts = strip->GetQueuedTexts();
  ASSERT_EQ(texts.size(), SysAnnWindow::kMaxQueued);
  EXPECT_EQ(texts.front(), "n36");
  EXPECT_EQ(texts.back(), "n99");
  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_EQ(strip->GetText(), "n36");
  // The queue is full and n36 is at its front but scrolling, so the oldest waiting notice, n37,
  // makes room instead.
  strip->AddNotice("late", 1);
  texts = strip->GetQueuedTexts();
  ASSERT_EQ(texts.size(), SysAnnWindow::kMaxQueued);
  EXPECT_EQ(texts[0], "n36") << "the scrolling one stays";
  EXPECT_EQ(texts[1], "n38");
  EXPECT_EQ(texts.back(), "late");
  EXPECT_EQ(strip->GetText(), "n36");
}

// Each step goes to the strip's own buffer, which the draw thread replays
// whatever frames it drops on a busy machine; none of it is in the frame.
TEST_F(SysAnnWindowTest, EachStepIsDrawnIntoTheStripsOwnBuffer) {
  SysAnnWindow* strip = Strip();
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->GetStripImage(), nullptr);
  const uint32_t id = strip->GetStripImage()->GetId();
  CommandBufferManager* manager = canvas->GetCommandBufferManager();
  // Takes away whatever setting up left for this target, and the reset below empties the frame's
  // buffer, so the checks see only the steps run here.
  TakeTargetRecords(*manager, id);
  manager->CurrentBuffer()->Reset();
  strip->AddNotice("abcd", 1);
  for (int step = 0; step < 3; ++step) {
    strip->OnTimer(SysAnnWindow::kTimerId);
    const std::vector<Record> drawn = TakeTargetRecords(*manager, id);
    ASSERT_FALSE(drawn.empty()) << step;
    // The target must be opened before anything is drawn, so its record has to come first in each
    // step's batch.
    EXPECT_EQ(drawn.front().op, uint32_t(kOpBeginTarget));
    EXPECT_NE(std::find_if(drawn.begin(), drawn.end(), [](const Record& r) { return r.op == kOpDrawText; }),
              drawn.end());
  }
  // Target mode must be off again after a step; otherwise later drawing would not go to the
  // frame's buffer.
  EXPECT_FALSE(manager->TargetMode());
  for (const Record& r : RecordsOf(*manager->CurrentBuffer()))
    EXPECT_NE(r.op, uint32_t(kOpBeginTarget));
  // Its end clears the strip in its own buffer too.
  for (int i = 0; i < 10000 && strip->GetQueuedCount() != 0; ++i)
    strip->OnTimer(SysAnnWindow::kTimerId);
  ASSERT_EQ(strip->GetQueuedCount(), 0u);
  // Drops the records of the scrolling steps, so that what is taken next comes from the hiding
  // step alone.
  TakeTargetRecords(*manager, id);
  strip->OnTimer(SysAnnWindow::kTimerId);
  EXPECT_FALSE(strip->IsShowing());
  const std::vector<Record> cleared = TakeTargetRecords(*manager, id);
  ASSERT_FALSE(cleared.empty());
  EXPECT_EQ(cleared.front().op, uint32_t(kOpBeginTarget));
}

TEST_F(SysAnnWindowTest, GlobalNoticeReachesTheStripWithItsPassCount) {
  // As the global module's handler hands it on: the third byte is the
  // pass count.
  WindowManagerSeam& windows = Seams::WindowManager();
  SysAnnWindow* strip = windows.GameMainInterface_GetSysAnnWindow(windows.GUIFormManager_GetGameMainInterface());
  ASSERT_EQ(strip, Strip());
  windows.SysAnnWindow_AddAnnounce(strip, 1, 1, 3, "notice");
  ASSERT_EQ(Strip()->GetQueuedCount(), 1u);
  int ticks = 0;
  // The cap keeps a notice that never leaves from hanging the test; the count below would then
  // fail.
  while (Strip()->GetQueuedCount() != 0 && ticks < 10000) {
    Strip()->OnTimer(SysAnnWindow::kTimerId);
    ++ticks;
  }
  // "notice" is 6 bytes of 6 pixels, 36 in all, so each of the 3 passes takes kStripWidth + 36
  // steps, the starting step included.
  EXPECT_EQ(ticks, 3 * (SysAnnWindow::kStripWidth + 6 * 6));
}

using ProgressBarTest = AnnounceTest;

TEST_F(ProgressBarTest, FillsOverItsDurationAndStaysFull) {
  GUIFormManager* forms = Forms();
  EXPECT_EQ(forms->CloseProgressBar(), forms->CloseProgressBar()); // nothing open: nothing changes
  EXPECT_EQ(forms->GetProgressBar(), nullptr);
  forms->ShowProgressBar();
  ProgressBar* bar = forms->GetProgressBar();
  ASSERT_NE(bar, nullptr);
  // Centred on x = 512; the top is 0.68 * 768 = 522.24, cut to 522.
  EXPECT_EQ(bar->GetPosM().x, 512 - bar->GetSizeM().width / 2);
  EXPECT_EQ(bar->GetPosM().y, int32_t(0.68 * 768));

  // Kept apart because At overwrites now on each turn of the loop, while the cases count from the
  // start.
  const uint32_t start = now;
  bar->Start(4000);
  bar->SetText("Digging");
  EXPECT_EQ(Child(bar, "ProgressText")->GetTextM(), "Digging");
  struct Case {
    uint32_t after;
    const char* percent;
    float fraction;
  };
  // The percentage is cut, not rounded: 3999 of 4000 is 0.99975 and reads 99%. Past the duration
  // the fraction stays at 1, as 60000 shows.
  for (const Case& c : {Case{0, "0%", 0.0f}, Case{2000, "50%", 0.5f}, Case{3999, "99%", 0.99975f},
                        Case{4000, "100%", 1.0f}, Case{60000, "100%", 1.0f}}) {
    At(start + c.after);
    bar->UpDatedataM();
    EXPECT_EQ(Child(bar, "Edit")->GetTextM(), c.percent) << c.after;
    EXPECT_FLOAT_EQ(bar->GetFraction(), c.fraction) << c.after;
  }
  // The clock stands 60000 past the first start, so 0% proves that the start time was taken anew.
  bar->Start(4000); // a second start restarts it
  bar->UpDatedataM();
  EXPECT_EQ(Child(bar, "Edit")->GetTextM(), "0%");
  // A zero duration counts as full at once, although the clock has not moved since Start.
  bar->Start(0); // nothing to wait for
  bar->UpDatedataM();
  EXPECT_EQ(Child(bar, "Edit")->GetTextM(), "100%");
  forms->CloseProgressBar();
  EXPECT_EQ(forms->GetProgressBar(), nullptr);
}

using FangChenMiDlgTest = AnnounceTest;

TEST_F(FangChenMiDlgTest, OneNoticeClosedOnlyByItsButton) {
  GUIFormManager* forms = Forms();
  forms->ShowFangChenMiDlg();
  FangChenMiDlg* first = forms->GetFangChenMiDlg();
  ASSERT_NE(first, nullptr);
  // A second request while the notice is open keeps the same window rather than stacking another.
  forms->ShowFangChenMiDlg();
  EXPECT_EQ(forms->GetFangChenMiDlg(), first);
  EXPECT_EQ(first->GetPosM().x, 312);
  EXPECT_EQ(first->GetPosM().y, 234);
  EXPECT_FALSE(first->IsCloseByESCM());

  // The form manager has already let go of the window when the click returns, and the notice can
  // be shown again afterwards.
  Click(Child(first, "Close"));
  EXPECT_EQ(forms->GetFangChenMiDlg(), nullptr);
  RDGuiUpDatedataM();
  forms->ShowFangChenMiDlg();
  EXPECT_NE(forms->GetFangChenMiDlg(), nullptr);
}

} // namespace
} // namespace announce
