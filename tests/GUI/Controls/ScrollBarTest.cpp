// The scroll bar with the fixed images: 16 x 16 arrows, a 16 x 20 thumb (20
// x 16 on horizontal bars) and a 16 x 30 track, range 0..100 unless a test
// says otherwise.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/UIWndProperty.h"

namespace {

using namespace GuiEvent;

constexpr uint32_t kBarMissing = 300000999;
// A thumb 20 pixels along a horizontal bar (the fixed one is 16 wide).
constexpr uint32_t kWideThumb = 300000400;
constexpr uint32_t kFlatTrack = 300000410; // 16 x 0

class ScrollBar : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    std::vector<GameTools::GuiImage> thumb;
    for (uint32_t i = 0; i < 4; ++i)
      thumb.push_back({kWideThumb + i, GameTools::GuiPicture(20, 16, 0xFF3070C0u)});
    thumb.push_back({kFlatTrack, GameTools::GuiPicture(16, 0, 0xFF3070C0u)});
    Open(thumb);
  }
  // A bar at (400, 100) (vertical) or (100, 400) (horizontal), merged into
  // the tree, its 2100 watched.
  RDWnd2DScrollBarVCL* Make(bool vertical, int32_t length = 200, uint32_t up = ids::kScrollUp) {
    auto* bar = new RDWnd2DScrollBarVCL(vertical ? "v" : "h", Desktop(), up, ids::kScrollDown,
                                        vertical ? ids::kScrollThumb : kWideThumb, ids::kScrollTrack,
                                        vertical ? 400 : 100, vertical ? 100 : 400, length, 0, vertical);
    Step();
    Watch(bar, {kScrollPos});
    return bar;
  }
  static RDPoint Thumb(RDWnd2DScrollBarVCL* bar) { return bar->GetThumbButton()->GetPosM(); }
  // {position, thumb x, thumb y} of each 2100 since the last call, and that
  // the bar sent them.
  std::vector<std::vector<int32_t>> Reports(RDWnd2DScrollBarVCL* bar) {
    std::vector<std::vector<int32_t>> out;
    for (const EventDataD& e : eventData_) {
      EXPECT_EQ(e.sender, bar);
      out.push_back({e.p1, e.p2, e.p3});
    }
    eventData_.clear();
    events_.clear();
    return out;
  }
};

} // namespace

TEST_F(ScrollBar, ThePositionPlacesTheThumbBetweenTheArrowsAndIsReported) {
  struct Case {
    bool vertical;
    int32_t value;
    int32_t along;
  };
  RDWnd2DScrollBarVCL* v = Make(true);
  RDWnd2DScrollBarVCL* h = Make(false);
  EXPECT_EQ(v->GetSizeM(), (RDSize{16, 200}));
  EXPECT_EQ(h->GetSizeM(), (RDSize{200, 16}));
  EXPECT_EQ(v->GetDownButton()->GetPosM(), (RDPoint{0, 184}));
  EXPECT_EQ(h->GetDownButton()->GetPosM(), (RDPoint{184, 0}));
  // 148 pixels of travel after the 16-pixel up arrow.
  for (const Case& c : {Case{true, 50, 90}, Case{true, 100, 164}, Case{true, 0, 16}, Case{true, 150, 164},
                        Case{false, 50, 90}, Case{false, 100, 164}, Case{false, -5, 16}}) {
    RDWnd2DScrollBarVCL* bar = c.vertical ? v : h;
    const int32_t before = bar->GetPos();
    bar->MoveTo(c.value);
    const RDPoint expected = c.vertical ? RDPoint{0, c.along} : RDPoint{c.along, 0};
    EXPECT_EQ(Thumb(bar), expected) << c.vertical << " " << c.value;
    const std::vector<std::vector<int32_t>> reports = Reports(bar);
    if (bar->GetPos() == before)
      EXPECT_TRUE(reports.empty());
    else
      EXPECT_EQ(reports, (std::vector<std::vector<int32_t>>{{bar->GetPos(), expected.x, expected.y}}));
  }
  // With minimum = maximum the thumb sits right after the up arrow.
  v->SetRange(5, 5);
  v->MoveTo(70);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 16}));
  EXPECT_EQ(Reports(v), (std::vector<std::vector<int32_t>>{{5, 0, 16}}));
}

TEST_F(ScrollBar, DraggingTheThumbSetsThePositionInProportion) {
  RDWnd2DScrollBarVCL* v = Make(true);
  ASSERT_EQ(Thumb(v), (RDPoint{0, 16}));
  // Pressed 5 pixels into the thumb, dragged 10 pixels down: 148 pixels of
  // travel for 100 units gives 6, and the thumb snaps to y = 24.
  Move(408, 121);
  Down(408, 121);
  EXPECT_TRUE(v->IsDragging());
  Move(408, 131, true);
  EXPECT_EQ(v->GetPos(), 6);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 24}));
  EXPECT_EQ(Reports(v), (std::vector<std::vector<int32_t>>{{6, 0, 24}}));
  // Far beyond the bar: the maximum; the capture keeps the moves coming.
  Move(600, 500, true);
  EXPECT_EQ(v->GetPos(), 100);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 164}));
  Move(408, 0, true);
  EXPECT_EQ(v->GetPos(), 0);
  Up(408, 0);
  EXPECT_FALSE(v->IsDragging());
  Reports(v);
  // Moves without a press do nothing.
  Move(408, 121);
  Move(408, 150);
  EXPECT_EQ(v->GetPos(), 0);
  EXPECT_TRUE(Reports(v).empty());

  RDWnd2DScrollBarVCL* h = Make(false);
  Move(121, 408);
  Down(121, 408);
  Move(131, 408, true);
  Up(131, 408);
  EXPECT_EQ(h->GetPos(), 6);
  EXPECT_EQ(Thumb(h), (RDPoint{24, 0}));
}

TEST_F(ScrollBar, ABarShorterThanItsButtonsKeepsItsPositionWhileDragged) {
  // Travel = length - thumb - arrows: -12 and 0 pixels.
  for (const int32_t length : {40, 52}) {
    RDUIManagerCL::ResetForTest();
    Manager()->SetCanvas(canvas_.get());
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(kDeskWidth, kDeskHeight));
    RDWnd2DScrollBarVCL* v = Make(true, length);
    v->SetPos(30);
    Move(408, 121);
    Down(408, 121);
    ASSERT_TRUE(v->IsDragging()) << length;
    Move(408, 131, true);
    Move(408, 90, true);
    Up(408, 90);
    EXPECT_EQ(v->GetPos(), 30) << length;
    EXPECT_TRUE(Reports(v).empty()) << length;
  }
}

TEST_F(ScrollBar, ArrowClicksStepAndReportOnlyChanges) {
  RDWnd2DScrollBarVCL* v = Make(true);
  v->SetStep(10);
  // The up arrow at the minimum: nothing to report.
  Click(408, 108);
  EXPECT_EQ(v->GetPos(), 0);
  EXPECT_TRUE(Reports(v).empty());
  Click(408, 292);
  Click(408, 292);
  EXPECT_EQ(v->GetPos(), 20);
  EXPECT_EQ(Reports(v), (std::vector<std::vector<int32_t>>{{10, 0, 30}, {20, 0, 45}}));
  Click(408, 108);
  Click(408, 108);
  Click(408, 108);
  EXPECT_EQ(v->GetPos(), 0);
  EXPECT_EQ(Reports(v), (std::vector<std::vector<int32_t>>{{10, 0, 30}, {0, 0, 16}}));
  // Step and range: the down arrow stops at the maximum.
  v->SetRange(0, 25);
  for (int i = 0; i < 4; ++i)
    Click(408, 292);
  EXPECT_EQ(v->GetPos(), 25);
  EXPECT_EQ(Reports(v).back(), (std::vector<int32_t>{25, 0, 164}));
  // A range above the position raises it, silently and without moving the
  // thumb; a lower maximum leaves it.
  v->SetRange(30, 60);
  EXPECT_EQ(v->GetPos(), 30);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 164}));
  v->SetRange(0, 10);
  EXPECT_EQ(v->GetPos(), 30);
  int32_t lo = -1, hi = -1;
  v->GetRange(&lo, &hi);
  EXPECT_EQ((std::pair{lo, hi}), (std::pair{0, 10}));
  EXPECT_TRUE(Reports(v).empty());
}

TEST_F(ScrollBar, SetPosAboveTheMaximumDiffersBetweenTheOrientations) {
  RDWnd2DScrollBarVCL* v = Make(true);
  RDWnd2DScrollBarVCL* h = Make(false);
  v->SetPos(150);
  h->SetPos(150);
  EXPECT_EQ(v->GetPos(), 100);
  EXPECT_EQ(h->GetPos(), 100);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 164}));
  EXPECT_EQ(Thumb(h), (RDPoint{164, 0}));
  EXPECT_TRUE(Reports(v).empty());
  // The vertical bar kept 150 as reported: the maximum is reported again.
  Click(408, 292);
  EXPECT_EQ(Reports(v), (std::vector<std::vector<int32_t>>{{100, 0, 164}}));
  // The horizontal one kept the clamped 100: nothing.
  Click(292, 408);
  EXPECT_EQ(h->GetPos(), 100);
  EXPECT_TRUE(Reports(h).empty());
}

TEST_F(ScrollBar, WithoutAnUpImageThereIsNoThumbAndNothingIsReported) {
  RDWnd2DScrollBarVCL* v = Make(true, 200, kBarMissing);
  EXPECT_EQ(v->GetUpButton(), nullptr);
  EXPECT_EQ(v->GetThumbButton(), nullptr);
  ASSERT_NE(v->GetDownButton(), nullptr);
  EXPECT_EQ(v->GetSizeM(), (RDSize{0, 0}));
  Click(408, 292);
  EXPECT_EQ(v->GetPos(), 1);
  v->MoveTo(50);
  EXPECT_EQ(v->GetPos(), 50);
  EXPECT_TRUE(Reports(v).empty());
}

TEST_F(ScrollBar, TheTrackIsTiledFromTheUpArrowToTheFullLength) {
  RDWnd2DScrollBarVCL* v = Make(true);
  std::vector<std::string> expected;
  for (int32_t y = 16; y <= 166; y += 30)
    expected.push_back(Cut(ids::kScrollTrack, 400, 100 + y, 0, 0, 16, 30));
  expected.push_back(Cut(ids::kScrollTrack, 400, 296, 0, 0, 16, 4));
  std::vector<std::string> track;
  for (const Piece& p : Draw(v))
    if (p.id == ids::kScrollTrack)
      track.push_back(p.Text());
  EXPECT_EQ(track, expected);
  // The buttons are drawn over it, as children.
  const std::vector<Piece> all = Draw(v);
  EXPECT_EQ(all.back().id, ids::kScrollThumb);

  RDWnd2DScrollBarVCL* h = Make(false, 50);
  track.clear();
  for (const Piece& p : Draw(h))
    if (p.id == ids::kScrollTrack)
      track.push_back(p.Text());
  EXPECT_EQ(track, (std::vector<std::string>{Cut(ids::kScrollTrack, 116, 400, 0, 0, 16, 30),
                                             Cut(ids::kScrollTrack, 132, 400, 0, 0, 16, 30),
                                             Cut(ids::kScrollTrack, 148, 400, 0, 0, 2, 30)}));
  // A track image without height would never reach the end: nothing; an
  // up arrow as long as the bar leaves no track to draw.
  ASSERT_TRUE(canvas_->GetTexture(kFlatTrack));
  v->SetTrackImage(kFlatTrack);
  for (const Piece& p : Draw(v))
    EXPECT_NE(p.id, kFlatTrack);
  v->SetTrackImage(ids::kScrollTrack);
  v->SetLength(16);
  for (const Piece& p : Draw(v))
    EXPECT_NE(p.id, ids::kScrollTrack);
}

TEST_F(ScrollBar, LengthArrowRemovalAndLayoutProperties) {
  RDWnd2DScrollBarVCL* v = Make(true);
  v->SetLength(150);
  EXPECT_EQ(v->GetDownButton()->GetPosM(), (RDPoint{0, 134}));
  EXPECT_EQ(v->GetSizeM(), (RDSize{16, 150}));
  v->MoveTo(100);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 114}));

  // Without arrows the thumb travels over the whole bar.
  v->RemoveArrowButtons();
  EXPECT_EQ(v->GetUpButton(), nullptr);
  EXPECT_EQ(v->GetDownButton(), nullptr);
  EXPECT_EQ(v->FindChildM("upButton"), nullptr);
  EXPECT_EQ(v->GetSizeM(), (RDSize{16, 150}));
  v->MoveTo(0);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 0}));
  v->MoveTo(100);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 130}));

  // A layout record with the bar's images and length changes nothing; a
  // new length rebuilds the buttons; a record missing an image is ignored.
  RDWnd2DScrollBarVCL* w = Make(false);
  const uint32_t thumb = w->GetThumbButton()->GetHandle();
  ScrollBar_UIWndProperty same;
  same.ImageThumb = kWideThumb;
  same.SizeX = 200;
  w->SetPropertyM(&same);
  EXPECT_EQ(w->GetThumbButton()->GetHandle(), thumb);
  ScrollBar_UIWndProperty longer;
  longer.ImageThumb = kWideThumb;
  longer.SizeX = 300;
  w->SetPropertyM(&longer);
  EXPECT_NE(w->GetThumbButton()->GetHandle(), thumb);
  EXPECT_EQ(RDWndBaseCL::FromHandle(thumb), nullptr);
  EXPECT_EQ(w->GetDownButton()->GetPosM(), (RDPoint{284, 0}));
  EXPECT_EQ(w->GetFullLength(), 300);
  EXPECT_EQ(w->GetTrackLength(), 200);
  ScrollBar_UIWndProperty partial;
  partial.ImageUp = 0;
  partial.SizeX = 100;
  w->SetPropertyM(&partial);
  UIWndProperty plain;
  plain.SizeX = 100;
  w->SetPropertyM(&plain);
  EXPECT_EQ(w->GetFullLength(), 300);
  // One child of each name: the old buttons left the bar.
  Step();
  EXPECT_EQ(w->GetChildCountM(), 3);
}

TEST_F(ScrollBar, AReportHandlerMayMoveTheBarAgainWithoutBeingToldTwice) {
  RDWnd2DScrollBarVCL* v = Make(true);
  int told = 0;
  v->RegistEventM(kScrollPos, [&](const EventDataD&) {
    ++told;
    v->MoveTo(v->GetPos());
  });
  v->MoveTo(40);
  EXPECT_EQ(told, 1);
  // A handler that closes and releases the bar ends the click there.
  v->RegistEventM(kScrollPos, [&](const EventDataD&) { delete v; });
  Click(408, 292);
  EXPECT_EQ(Desktop()->FindChildM("v"), nullptr);
}

TEST_F(ScrollBar, ButtonsReleasedFromElsewhereAndOtherChildrenAreLeftAlone) {
  RDWnd2DScrollBarVCL* v = Make(true);
  // A child of the game's own, still pending when the buttons are rebuilt.
  auto* mark = new RDWnd2DBaseCL("mark", v, 0);
  v->CreateButtons(ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb, ids::kScrollTrack);
  EXPECT_EQ(v->FindChildM("mark"), mark);
  Step();
  EXPECT_EQ(v->GetChildCountM(), 4);
  // The thumb released by name from outside: nothing is placed or reported.
  EXPECT_TRUE(v->DelChildM("thumbButton"));
  EXPECT_EQ(v->GetThumbButton(), nullptr);
  v->MoveTo(50);
  EXPECT_EQ(v->GetPos(), 50);
  EXPECT_TRUE(Reports(v).empty());
  Draw(v);
}

TEST_F(ScrollBar, ExtremeRangesAndPositionsStayInsideTheIntegers) {
  RDWnd2DScrollBarVCL* v = Make(true);
  v->SetRange(0, INT32_MAX);
  v->SetStep(INT32_MAX);
  v->MoveTo(INT32_MAX);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 164}));
  Click(408, 292); // one step past the maximum
  EXPECT_EQ(v->GetPos(), INT32_MAX);
  // A maximum lowered under the position leaves it there; the thumb goes
  // far out, but to a defined place.
  v->SetRange(0, 1);
  v->SetStep(1);
  Click(408, 108);
  EXPECT_EQ(v->GetPos(), INT32_MAX - 1);
  EXPECT_EQ(Thumb(v).y, INT32_MAX);
  v->MoveTo(INT32_MIN);
  EXPECT_EQ(Thumb(v), (RDPoint{0, 16}));
}

// Only the visible part of a track is tiled, in the tiles' own phase, and a
// length near the integers' end neither overflows nor takes a frame's worth
// of pieces per pixel row.
TEST_F(ScrollBar, OnlyTheVisiblePartOfALongTrackIsTiled) {
  struct Case {
    bool vertical;
    int32_t at; // the bar's position along its axis
    int32_t length;
    int32_t firstPiece; // screen position of the first track piece
  };
  const std::vector<Case> cases = {
      {true, 100, INT32_MAX, 116},      {true, 100, 2147483610, 116},
      {false, 100, INT32_MAX - 7, 116}, {true, -995, 5000, -19}, // tiles from -979 every 30 pixels: the one over row 0
      {false, -995, 5000, -3},                                   // from -979 every 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    auto* bar = new RDWnd2DScrollBarVCL("long", Desktop(), ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb,
                                        ids::kScrollTrack, c.vertical ? 400 : c.at, c.vertical ? c.at : 400, c.length,
                                        0, c.vertical);
    Step();
    std::vector<int32_t> starts;
    for (const Piece& p : Draw(bar))
      if (p.id == ids::kScrollTrack)
        starts.push_back(c.vertical ? p.y : p.x);
    const int32_t extent = c.vertical ? kDeskHeight : kDeskWidth;
    const int32_t step = c.vertical ? 30 : 16; // the track image is 16 x 30
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), c.firstPiece);
    for (size_t i = 1; i < starts.size(); ++i)
      EXPECT_EQ(starts[i] - starts[i - 1], step);
    EXPECT_LT(starts.back(), extent);
    EXPECT_GE(starts.back() + step, extent) << "the track reaches the edge of the screen";
    bar->Release();
  }
}
