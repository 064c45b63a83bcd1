// The loading screens on a canvas without a screen: what each frame records
// for the preparation, download and scene-initialisation screens, the
// background change, the logo and the tips.
#include <gtest/gtest.h>

#include "LoadingCanvasSupport.h"

namespace {

// Matches a whole record, so a line that differs only in its last alpha digits counts as absent.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The scale is 1280 / 1024 = 1.25 by 720 / 768 = 0.9375 and touches only the backgrounds: the bar
// keeps its full length of 1000 pixels on this screen as on a 1024 x 768 one. A preparation of 150
// is halfway through the second hundred, so the bar is 500 wide.
TEST_F(LoadingCanvasTest, BackgroundsFillTheScreenAndTheBarShowsThePreparation) {
  Open(1280, 720);
  preparation = 150;
  const std::vector<std::string> lines = Hook();
  // Backgrounds 3 (next) and 1 (current) scaled to 1280 x 720 about the
  // logical centre; the bar's back at (640, 648), half the bar above it.
  const std::vector<std::string> expected = {
      "begin 1 00ffffff",
      "font SIMLI18",
      "scale 1.25 0.9375",
      "centre 512 384",
      "file StartBack3.jpg @512,384 w1024 ff",
      "centre 0 0",
      "scale 1 1",
      "scale 1.25 0.9375",
      "centre 512 384",
      "file StartBack1.jpg @512,384 w1024 ff",
      "centre 0 0",
      "scale 1 1",
      "centre 505 15",
      "file ProgressBack.tga @640,648 w1010 ff",
      "centre 0 0",
      "centre 500 10",
      "file ProgressBar.jpg @640,638 w500 ff",
      "centre 0 0",
      "centre 16 16",
      "file ProgressEffect.tga @627,630 w32 ff",
      "centre 0 0",
      "font SIMLI18",
      "text 初 始 化 资 源 @565,678 ffff0000",
      "font system",
      "end",
  };
  // Comparing the whole list also pins the order: the next picture lies under the current one, and
  // the centre, scale and font go back after use, so that what is drawn later does not inherit
  // them.
  EXPECT_EQ(lines, expected);
}

// The preparation runs through two bars, 0 to 100 and 100 to 200. The value 100 already belongs to
// the second, with its text and an empty bar; 201 drops the text but leaves the bar full. A pack
// check of 40 wins over a preparation of 30: the bar is 400 wide, not 300.
TEST_F(LoadingCanvasTest, TheTextAndBarFollowPreparationAndPackCheck) {
  Open(1024, 768);
  struct Case {
    int32_t preparation;
    int32_t packCheck;
    const char* text; // empty: none
    int32_t bar;
  } cases[] = {
      {50, -1, "合 并 资 源 包", 500},    {100, -1, "初 始 化 资 源", 0},
      {200, -1, "初 始 化 资 源", 1000},  {201, -1, "", 1000},
      {30, 40, "正 在 下 载 资 源", 400},
  };
  for (const Case& c : cases) {
    preparation = c.preparation;
    // Set in each round, -1 included: with -1 the text and the bar follow the preparation.
    canvas->SetPackCheckProgress(c.packCheck);
    const std::vector<std::string> lines = Hook();
    const std::vector<std::string> texts = Starting(lines, "text");
    if (*c.text) {
      ASSERT_EQ(texts.size(), 1u) << c.preparation;
      // The first 5 characters are "text "; only as many bytes as the expected text has are
      // compared, since the position and colour come after it.
      EXPECT_EQ(texts[0].substr(5, std::strlen(c.text)), c.text);
    } else {
      EXPECT_TRUE(texts.empty()) << c.preparation;
    }
    const std::vector<std::string> bar = Starting(lines, "file ProgressBar.jpg");
    ASSERT_EQ(bar.size(), 1u);
    // The space after the width makes the number match whole; without it a width of 100 would also
    // be found in 1000.
    EXPECT_NE(bar[0].find(" w" + std::to_string(c.bar) + " "), std::string::npos) << bar[0];
  }
}

// The bar is 1000 pixels times the fraction, and 1.5 is held at 1000. The effect needs more than
// 50 pixels: 0.05 gives exactly 50 and shows none, 0.06 gives 60 and shows it.
TEST_F(LoadingCanvasTest, TheEffectShowsOnlyPastFiftyPixelsOfBar) {
  Open(1024, 768);
  struct Case {
    float fraction;
    const char* bar;
    bool effect;
  } cases[] = {
      {0.04f, "file ProgressBar.jpg @512,681 w40 ff", false},
      {0.05f, "file ProgressBar.jpg @512,681 w50 ff", false},
      {0.06f, "file ProgressBar.jpg @512,681 w60 ff", true},
      {1.5f, "file ProgressBar.jpg @512,681 w1000 ff", true},
  };
  for (const Case& c : cases) {
    // Each case needs an empty buffer, or the effect recorded for 0.06 would be counted again for
    // 1.5.
    canvas->Buffer().Reset();
    canvas->DrawLoadingScreen(c.fraction, "", nullptr);
    const std::vector<std::string> lines = Describe(canvas->Buffer());
    EXPECT_TRUE(Has(lines, c.bar)) << c.fraction;
    EXPECT_EQ(Starting(lines, "file ProgressEffect").size(), c.effect ? 1u : 0u) << c.fraction;
    EXPECT_EQ(lines.back(), "font system"); // the font selected before
  }
}

TEST_F(LoadingCanvasTest, ABackgroundChangeStartsAfterMoreThanThirtySecondsAndCrossFades) {
  Open(1024, 768);
  // Exactly 30000 ms is still too early; one millisecond more starts the change.
  SetLogicClock(30000);
  Hook();
  EXPECT_FALSE(canvas->GetLoadingState().changing);
  SetLogicClock(30001);
  std::vector<std::string> lines = Hook();
  DXCanvasCL::LoadingState s = canvas->GetLoadingState();
  EXPECT_TRUE(s.changing);
  // The frame that starts the change already takes the first step of 3 from 255, and its own
  // records show it: the current picture is drawn with fc, which is 252, over the next one at full
  // strength.
  EXPECT_EQ(s.crossFade, 252);
  EXPECT_EQ(s.lastChange, 30001u);
  EXPECT_TRUE(Has(lines, "file StartBack3.jpg @512,384 w1024 ff"));
  EXPECT_TRUE(Has(lines, "file StartBack1.jpg @512,384 w1024 fc"));
  // 83 more steps of 3 bring 252 down to 252 - 249 = 3, so the frame after them is the 85th and
  // last of the change.
  for (int i = 0; i < 83; ++i)
    Hook();
  EXPECT_EQ(canvas->GetLoadingState().crossFade, 3);
  // The last step reaches 0: the next picture becomes the current one, the fade value goes back to
  // 255 and another next picture is picked, which must differ from the new current one for the
  // following change to be visible.
  lines = Hook();
  s = canvas->GetLoadingState();
  EXPECT_FALSE(s.changing);
  EXPECT_EQ(s.crossFade, 255);
  EXPECT_EQ(s.currentBackground, 3);
  EXPECT_NE(s.nextBackground, 3);
  // The frame that ends the change still shows picture 3 opaque, so there is no jump back to the
  // old picture at the handover.
  EXPECT_TRUE(Has(lines, "file StartBack3.jpg @512,384 w1024 ff"));
}

TEST_F(LoadingCanvasTest, TheLogoFadesInAndOutOnceThenTheGameDraws) {
  Open(1024, 768);
  canvas->SetSceneReady(1);
  std::vector<int> alphas;
  // Each call draws one frame and moves the fade one step on, so the hook must not be called
  // elsewhere in the loop; it returns false once the logo is gone.
  while (canvas->DrawLoadingHook()) {
    const std::vector<std::string> logo = Starting(Describe(*canvas->GetLoadingBuffer()), "file QuillonBack.tga");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0].rfind("file QuillonBack.tga @512,384 w1024 ", 0), 0u) << logo[0];
    // The alpha is the last two hex digits of the record.
    alphas.push_back(std::stoi(logo[0].substr(logo[0].size() - 2), nullptr, 16));
    // Ends the test if the fade never finishes; otherwise the loop would not stop.
    ASSERT_LT(alphas.size(), 200u);
  }
  // The alpha moves by 4 a frame. Frame 63 has 4 x 63 = 252, frame 64 would have 256 and is held
  // at 255, and from there it falls: 251 at frame 65 and 251 - 4 x 62 = 3 at frame 127. The next
  // step would pass 0, which ends the fade after 128 frames.
  ASSERT_EQ(alphas.size(), 128u);
  EXPECT_EQ(alphas[1], 4);
  EXPECT_EQ(alphas[63], 252);
  EXPECT_EQ(alphas[64], 255);
  EXPECT_EQ(alphas[65], 251);
  EXPECT_EQ(alphas.back(), 3);
  // The end is final: a further call does not start the logo again.
  EXPECT_FALSE(canvas->DrawLoadingHook());
  EXPECT_EQ(canvas->DrawStandaloneFrame(), 0);
}

// Unlike the frames of the hook, which are read from the loading buffer, this screen is recorded
// in the canvas's own buffer, and it starts with ffffffff instead of 00ffffff. The argument is a
// percentage: 50 gives a bar of 500 pixels.
TEST_F(LoadingCanvasTest, TheSceneInitScreenDrawsIntoTheGamesBuffer) {
  Open(1024, 768);
  canvas->Buffer().Reset();
  canvas->DrawSceneInitScreen(50);
  const std::vector<std::string> lines = Describe(canvas->Buffer());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "begin 1 ffffffff");
  EXPECT_TRUE(Has(lines, "file ProgressBar.jpg @512,681 w500 ff"));
  const std::vector<std::string> texts = Starting(lines, "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].substr(5, std::strlen("正 在 初 始 化 场 景")), "正 在 初 始 化 场 景");
  // The frame is whole: it ends, and so is shown.
  EXPECT_EQ(lines.back(), "end");
}

// Tips: lines of at most 0.8 x the width, two-byte characters kept whole,
// drawn while their top is within 0.75 x the height.
TEST_F(LoadingCanvasTest, TipsWrapAtTheirWidthAndStayInsideTheirBox) {
  Open(100, 100); // lines of 80 pixels from (10, 15), tops up to 75
  // The cases fit 6 pixels for a letter and 12 for a two-byte character: 13 letters take 78 of the
  // 80 pixels and a 14th would need 84, and six Chinese characters take 72. Lines are 20 apart, an
  // empty one included, so a fifth line would start at 95, beyond 75, and is left out.
  struct Case {
    const char* tip;
    std::vector<std::string> lines; // "text" records without colour
  } cases[] = {
      {"aaaaaaaaaaaaaaaa", {"aaaaaaaaaaaaa @10,15", "aaa @10,35"}},
      {"你好你好你好你好", {"你好你好你好 @10,15", "你好 @10,35"}},
      {"a\n\nb\t\r", {"a @10,15", "b @10,55"}},
      {"ab\xB0", {"ab @10,15"}}, // a lead byte without its second byte ends the tip
      {"1\n2\n3\n4\n5\n6", {"1 @10,15", "2 @10,35", "3 @10,55", "4 @10,75"}},
  };
  for (const Case& c : cases) {
    canvas->Buffer().Reset();
    canvas->DrawTip(c.tip, 255, nullptr);
    // Cuts the leading "text " (5 characters) and the space with eight colour digits at the end
    // (9).
    std::vector<std::string> texts;
    for (const std::string& t : Starting(Describe(canvas->Buffer()), "text "))
      texts.push_back(t.substr(5, t.size() - 5 - 9));
    EXPECT_EQ(texts, c.lines) << c.tip;
  }
}

// The additive blending covers the tip's lines only: what was queued before
// is drawn first, the lines before the blending goes back.
TEST_F(LoadingCanvasTest, TipsAreAdditiveCappedInAlphaAndRestoreWhatTheyChanged) {
  Open(1024, 768);
  canvas->Buffer().Reset();
  canvas->DrawTip("tip", 255, nullptr);
  // The flush before the pushes and the one before the pops fence the tip in. The two states are
  // popped in the reverse order of their pushes, then the grow setting and the font go back.
  const std::vector<std::string> expected = {
      "flush", "push 19 5", "push 20 2", "grow 0", "font SIMLI18", "text tip @102,115 dcf7cfad",
      "flush", "pop 20",    "pop 19",    "grow 1", "font system",
  };
  EXPECT_EQ(Describe(canvas->Buffer()), expected);
  // An alpha of 100 passes unchanged as 64 hex, while the 255 above was capped to dc, which is
  // 220; the colour digits stay the same.
  canvas->Buffer().Reset();
  canvas->DrawTip("tip", 100, nullptr);
  EXPECT_EQ(Starting(Describe(canvas->Buffer()), "text")[0], "text tip @102,115 64f7cfad");
}

TEST_F(LoadingCanvasTest, TipsShowAfterTheDownloadScreenAndCrossFadeWithTheBackground) {
  // Scripted random numbers make the picks repeatable; the 0 and 2 among them come back below as
  // the current and the next tip.
  randoms = {1, 3, 0, 2, 1};
  Open(1024, 768);
  canvas->SetLoadingTips({"tip zero", "tip one", "tip two"});
  canvas->SetPackCheckProgress(10);
  std::vector<std::string> lines = Hook();
  DXCanvasCL::LoadingState s = canvas->GetLoadingState();
  EXPECT_TRUE(s.downloadSeen);
  EXPECT_TRUE(s.showTips);
  // The current tip stays hidden until the first background change is over, so the first frame has
  // no tip although two are picked already.
  EXPECT_FALSE(s.showCurrentTip);
  EXPECT_EQ(s.currentTip, 0);
  EXPECT_EQ(s.nextTip, 2);
  EXPECT_TRUE(Starting(lines, "text tip").empty());
  // During a change the next tip shows at full strength.
  SetLogicClock(40000);
  lines = Hook();
  EXPECT_EQ(Starting(lines, "text tip"), std::vector<std::string>{"text tip two @102,115 dcf7cfad"});
  // The clock stands still at 40000 here, so no second change can begin before the state is read.
  while (canvas->GetLoadingState().changing)
    Hook();
  s = canvas->GetLoadingState();
  EXPECT_TRUE(s.showCurrentTip);
  EXPECT_EQ(s.currentTip, 2);
  // Tip two is now the current tip and is drawn at the same place and strength as during the
  // change, so the handover does not show.
  lines = Hook();
  EXPECT_EQ(Starting(lines, "text tip"), std::vector<std::string>{"text tip two @102,115 dcf7cfad"});
}

// A table with a single tip counts like an empty one: no tip is picked in either case.
TEST_F(LoadingCanvasTest, WithoutAWordsTableThereIsNoTip) {
  for (const std::vector<const char*>& tips : {std::vector<const char*>{}, std::vector<const char*>{"only"}}) {
    Open(1024, 768);
    canvas->SetLoadingTips(tips);
    canvas->SetPackCheckProgress(10);
    SetLogicClock(1000);
    Hook();
    SetLogicClock(40000);
    std::vector<std::string> lines;
    // 200 frames are more than the 85 of a whole background change, so a tip that came up during
    // or after one would be caught.
    for (int i = 0; i < 200; ++i)
      for (const std::string& l : Starting(Hook(), "text"))
        lines.push_back(l);
    EXPECT_EQ(canvas->GetLoadingState().currentTip, DXCanvasCL::kNoTip);
    for (const std::string& l : lines)
      EXPECT_EQ(l.substr(0, 5 + std::strlen("正 在 下 载 资 源")), "text 正 在 下 载 资 源");
  }
}

} // namespace
