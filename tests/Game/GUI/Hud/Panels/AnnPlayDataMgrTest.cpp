// The announcement queue: how a text is cut into at most four lines of 30
// character widths of the "system" font (a font of fixed advances: 6 pixels
// a byte, 12 a two-byte character, so a line is 180 pixels), what a new
// announcement does to the replay button, and what Clear leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/CAnnPlayDataMgr.h"

namespace {

class AnnFontCanvas : public DXCanvas {
public:
  // The loader must be in place before LoadFonts, which calls it to fill the font list. It is set
  // through a free function and not on this canvas, so it is taken out again afterwards; otherwise
  // canvases made later would get the test font too.
  AnnFontCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

class AnnPlayDataMgrTest : public ::testing::Test {
protected:
  // The store is a singleton and keeps its queue and play state from one test to the next, so it
  // is emptied here as well as in TearDown.
  void SetUp() override {
    RDUIManagerCL::ResetForTest();
    canvas_ = std::make_unique<AnnFontCanvas>();
    RDGetUIManager()->SetCanvas(canvas_.get());
    Store()->Clear();
  }
  // The hider may capture a test's local by reference, so it must go before another test can add
  // an announcement. The UI manager holds a plain pointer to the canvas, which is why the canvas
  // is detached first and destroyed last.
  void TearDown() override {
    Store()->Clear();
    Store()->SetReplayHider(nullptr);
    RDGetUIManager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    canvas_.reset();
  }
  static CAnnPlayDataMgr* Store() { return CAnnPlayDataMgr::GetInstance(); }
  // The text the one queued record holds.
  static std::string Queued(const std::string& text) {
    Store()->Clear();
    Store()->AddAnnouncement("title", text, 3000);
    return Store()->GetQueue().empty() ? "<none>" : Store()->GetQueue().back().text;
  }

  std::unique_ptr<AnnFontCanvas> canvas_;
};

TEST_F(AnnPlayDataMgrTest, TextsAreCutIntoAtMostFourLines) {
  const std::string a30(30, 'a'), b60(60, 'b'), c31(31, 'c');
  // 16 two-byte characters: 15 fit (180 pixels), the 16th goes whole.
  std::string wide;
  for (int i = 0; i < 16; ++i)
    wide += "字";
  std::string wide15;
  for (int i = 0; i < 15; ++i)
    wide15 += "字";
  struct Case {
    const char* what;
    std::string text;
    std::string want;
  };
  // A source line is cut once at most: 90 characters give 30 and then 60, although 60 characters
  // are 360 pixels and wider than a line. On the fourth line there is no room for the rest, so the
  // 31st "c" is lost.
  const Case cases[] = {
      {"five short lines keep four", "a\nb\nc\nd\ne", "a\nb\nc\nd"},
      {"three widths give two lines", a30 + b60, a30 + "\n" + b60},
      {"trailing breaks dropped", "ab\n\n", "ab"},
      {"a fitting line stays whole", a30, a30},
      {"a cut never splits a character", wide, wide15 + "\n字"},
      {"the fourth line ends it", "a\nb\nc\n" + c31, "a\nb\nc\n" + std::string(30, 'c')},
      {"an empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Queued(c.text), c.want);
  }
  // The font selected before is selected again.
  canvas_->SelectFont("SIMLI18");
  // The name is read back from the canvas and not taken from the literal, so the check compares
  // the real selection before and after the text is measured.
  const std::string before = canvas_->GetFontName();
  Queued("x");
  EXPECT_EQ(canvas_->GetFontName(), before);
}

TEST_F(AnnPlayDataMgrTest, RecordsQueueInOrderAndNothingWithoutACanvas) {
  Store()->AddAnnouncement("one", "first", 1000);
  Store()->AddAnnouncement("two", "second", 2000);
  ASSERT_EQ(Store()->GetQueue().size(), 2u);
  EXPECT_EQ(Store()->GetQueue().front().title, "one");
  EXPECT_EQ(Store()->GetQueue().back().title, "two");
  EXPECT_EQ(Store()->GetQueue().back().duration, 2000u);
  EXPECT_EQ(Store()->GetQueue().back().state, uint32_t(AnnRecord::kNone));
  // Cutting a text needs the canvas's font for its widths, so without a canvas the third
  // announcement is dropped and the queue stays at two.
  RDGetUIManager()->SetCanvas(nullptr);
  Store()->AddAnnouncement("three", "third", 1000);
  EXPECT_EQ(Store()->GetQueue().size(), 2u);
}

TEST_F(AnnPlayDataMgrTest, AFloodKeepsTheNewestRecords) {
  for (int i = 0; i < 100; ++i)
    Store()->AddAnnouncement("t" + std::to_string(i), "x", 1000);
  ASSERT_EQ(Store()->GetQueue().size(), CAnnPlayDataMgr::kMaxQueued);
  // Records 0 to 99 go in and the oldest leave from the front: with t36 first and t99 last, 64
  // remain.
  EXPECT_EQ(Store()->GetQueue().front().title, "t36");
  EXPECT_EQ(Store()->GetQueue().back().title, "t99");
}

TEST_F(AnnPlayDataMgrTest, ANewAnnouncementHidesTheReplayButtonUnlessOnePlays) {
  int hidden = 0;
  // The counter shows how often the store calls the hider. A current record that has played or has
  // no state lets the call through, and one that is playing holds it back.
  Store()->SetReplayHider([&hidden] { ++hidden; });
  Store()->current.state = AnnRecord::kPlayed;
  Store()->AddAnnouncement("t", "x", 1000);
  EXPECT_EQ(hidden, 1);
  Store()->current.state = AnnRecord::kPlaying;
  Store()->AddAnnouncement("t", "x", 1000);
  EXPECT_EQ(hidden, 1);
  // Even without a canvas, where nothing is queued.
  Store()->current.state = AnnRecord::kNone;
  // The count still rises to 2 here, so hiding the button does not depend on the record being
  // queued.
  RDGetUIManager()->SetCanvas(nullptr);
  Store()->AddAnnouncement("t", "x", 1000);
  EXPECT_EQ(hidden, 2);
}

TEST_F(AnnPlayDataMgrTest, ClearEmptiesTheQueueAndResetsThePlay) {
  Store()->AddAnnouncement("t", "x", 1000);
  // Each field gets a value different from the one Clear leaves, so a field that Clear skipped
  // would fail its check.
  Store()->current = AnnRecord{"t", "x", 1000, AnnRecord::kPlayed};
  Store()->slidePos = 40;
  Store()->alpha = 255;
  Store()->phase = 2;
  Store()->endTick = 99;
  Store()->replayFlag = 1;
  Store()->Clear();
  EXPECT_TRUE(Store()->GetQueue().empty());
  EXPECT_EQ(Store()->current.title, "");
  EXPECT_EQ(Store()->current.state, uint32_t(AnnRecord::kNone));
  // The slide position starts again from 1, unlike the other numbers, which return to 0.
  EXPECT_EQ(Store()->slidePos, 1);
  EXPECT_EQ(Store()->alpha, 0);
  EXPECT_EQ(Store()->phase, 0);
  EXPECT_EQ(Store()->endTick, 0u);
  EXPECT_EQ(Store()->replayFlag, 0u);
}

} // namespace
