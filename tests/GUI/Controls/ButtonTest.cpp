// The push button: state images, marks, the shine, the pixel hit test, the
// press sound, the caption and lazy sizing from pack images.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "GUI/src/RDWnd2DButtonCL.h"

namespace {

using namespace GuiEvent;

constexpr uint32_t kLate = 300000200; // 60 x 20, its pack arrives late
// No test puts an image of this id into the packs, so a button made with it has no picture to draw
// or to take its size from.
constexpr uint32_t kMissing = 300000099;

class Button : public ControlTest {
protected:
  // A button at (100, 100) on the desktop, merged into the tree.
  RDWnd2DButtonCL* Make(uint32_t image, const std::string& name = "b", int32_t y = 100) {
    // Width and height are passed as 0 because the image decides the size. The button is given to
    // the desktop as its parent, and the tests never delete it.
    auto* b = new RDWnd2DButtonCL(name, Desktop(), image, 100, y, 0, 0, 0);
    Step();
    return b;
  }
  // The image the button draws (its first image draw).
  uint32_t Drawn(RDWnd2DButtonCL* b) {
    const std::vector<Piece> pieces = Draw(b);
    // The first piece is the button's own picture even when the shine draws a second copy over it;
    // 0 means no image was drawn.
    return pieces.empty() ? 0 : pieces.front().id;
  }
};

} // namespace

TEST_F(Button, StatesAndMarksDrawTheirImagesAndMissingOnesFallBackToTheFirst) {
  Open();
  struct Case {
    uint32_t group;
    uint32_t normal, over, pressed, disabled, activePage, selected, highlighted;
  };
  const uint32_t n = ids::kButton, s = ids::kButtonSparse;
  int32_t y = 100;
  // The full group has four pictures: active page shares the pressed one (n + 2), selected the
  // disabled one (n + 3) and highlighted the over one (n + 1). The sparse group has only its first
  // and third, so over, disabled, selected and highlighted all come back to s.
  for (const Case& c : {Case{n, n, n + 1, n + 2, n + 3, n + 2, n + 3, n + 1}, Case{s, s, s, s + 2, s, s + 2, s, s}}) {
    y += 100;
    RDWnd2DButtonCL* b = Make(c.group, "b" + std::to_string(y), y);
    // The slot of a missing picture stays 0; the fallback to the first one shows only in what is
    // drawn.
    EXPECT_EQ(b->GetStateImage(1), c.group == n ? n + 1 : 0u);
    EXPECT_EQ(Drawn(b), c.normal);
    Move(130, y + 10);
    EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kOver);
    EXPECT_EQ(Drawn(b), c.over);
    Down(130, y + 10);
    EXPECT_EQ(Drawn(b), c.pressed);
    Up(130, y + 10);
    EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kOver);
    // The buttons stand at y 200 and 300 and are 60 wide, so x 300 is off both of them.
    Move(300, 300);
    EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kNormal);
    b->SetEnableM(false);
    EXPECT_EQ(Drawn(b), c.disabled);
    b->SetEnableM(true);
    EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kNormal);
    // The marks, strongest first: active page, selected, highlighted.
    b->SetHighlighted(true);
    EXPECT_EQ(Drawn(b), c.highlighted);
    // The earlier marks stay set, so each new one has to win over those below it.
    b->SetSelected(true);
    EXPECT_EQ(Drawn(b), c.selected);
    b->SetIsActivePageBtn(true);
    EXPECT_EQ(Drawn(b), c.activePage);
  }
}

TEST_F(Button, AButtonWithoutImagesIsAWhiteRectangleHitEverywhere) {
  Open();
  RDWnd2DButtonCL* b = Make(kMissing);
  EXPECT_EQ(b->GetSizeM(), (RDSize{0, 0}));
  b->SetSizeM(40, 20);
  canvas_->Clear();
  // Rendered by hand because Draw returns image draws only and would drop the filled rectangle.
  b->RenderM(canvas_.get());
  const std::vector<Record> fills = canvas_->Records(kOpFillRect);
  ASSERT_EQ(fills.size(), 1u);
  // The record holds left, top, right and bottom on the screen: 100 + 40 and 100 + 20 give the far
  // edges, which lie outside the button, as the hit tests show with x 39 in and x 40 out.
  EXPECT_EQ((std::vector<int32_t>{fills[0].Int(0), fills[0].Int(1), fills[0].Int(2), fills[0].Int(3)}),
            (std::vector<int32_t>{100, 100, 140, 120}));
  EXPECT_EQ(fills[0].Word(4), 0xFFFFFFFFu);
  EXPECT_TRUE(PiecesOf(canvas_->Records()).empty());
  for (const auto& [x, y] : {std::pair{0, 0}, {39, 19}, {39, 0}, {0, 19}})
    EXPECT_TRUE(b->PtInWindowM(x, y)) << x << "," << y;
  EXPECT_FALSE(b->PtInWindowM(40, 0));
  Watch(b, {kLButtonClick});
  Click(100, 100);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"b 1003"}));
}

TEST_F(Button, TransparentPixelsOfTheCurrentImageAreNoHit) {
  Open();
  RDWnd2DButtonCL* b = Make(ids::kButton);
  ASSERT_EQ(b->GetSizeM(), (RDSize{60, 20}));
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // The picture's two-pixel-deep corners are transparent.
  for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}, Case{30, 10, true},
                       Case{59, 19, false}, Case{58, 19, false}, Case{58, 18, true}, Case{60, 10, false}})
    EXPECT_EQ(b->PtInWindowM(c.x, c.y), c.hit) << c.x << "," << c.y;
  Watch(b, {kLButtonDown, kLButtonClick});
  Click(100, 100); // the corner: the click goes to the desktop
  EXPECT_TRUE(TakeEvents().empty());
  Click(101, 101);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"b 1001", "b 1003"}));
}

TEST_F(Button, APressPlaysTheSoundAndADisabledButtonIgnoresTheMouse) {
  Open();
  RDWnd2DButtonCL* b = Make(ids::kButton);
  Move(130, 110);
  Down(130, 110);
  // TakeCalls also empties the list, so the check further down sees only what came after this
  // press.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"PlayUISound Sound/UI/anxiaanniu 5"}));
  Up(130, 110);
  Move(300, 300);

  b->SetEnableM(false);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kDisabled);
  Watch(b, {kLButtonDown, kLButtonUp, kLButtonClick});
  Move(130, 110); // in
  Move(131, 111);
  Down(131, 111);
  Move(135, 112, true);
  Up(135, 112);
  Move(300, 300); // out
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kDisabled);
  EXPECT_EQ(Drawn(b), ids::kButton + 3);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(TakeEvents().empty());
  b->SetEnableM(true);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kNormal);
}

TEST_F(Button, DraggingOffAndBackShowsPressedAgainAndAReleaseOutsideIsNoClick) {
  Open();
  RDWnd2DButtonCL* b = Make(ids::kButton);
  Watch(b, {kLButtonDown, kLButtonUp, kLButtonClick});
  Move(130, 110);
  Down(130, 110);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kPressed);
  Move(300, 300, true);
  // While the button is still held, leaving it shows the over state, not normal; only the release
  // outside brings it back to normal.
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kOver);
  Move(131, 111, true);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kPressed);
  EXPECT_EQ(Drawn(b), ids::kButton + 2);
  Move(300, 300, true);
  Up(300, 300);
  EXPECT_EQ(b->GetState(), RDWnd2DButtonCL::kNormal);
  // The button that took the press also gets the release (1002) far outside its area, but no click
  // (1003) follows.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"b 1001", "b 1002"}));
}

TEST_F(Button, TheCaptionIsCentredAndMovesOneDownRightWhilePressed) {
  Open();
  RDWnd2DButtonCL* b = Make(ids::kButton);
  b->SetTextM("abcde"); // 30 pixels in the test font
  b->SetTextColorM(0xFF112233u);
  auto caption = [&] {
    canvas_->Clear();
    b->RenderM(canvas_.get());
    const std::vector<Record> texts = canvas_->Records(kOpDrawText);
    // A fatal assertion cannot be used in a lambda that returns a value, so a missing caption is
    // reported here and answered with {-1, -1} instead of reading an empty list.
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? std::pair{-1, -1} : std::pair{texts[0].Int(1) - 100, texts[0].Int(2) - 100};
  };
  // Centred in 60 x 20 with a text of 30 x 12: (60 - 30) / 2 = 15 and (20 - 12) / 2 = 4.
  EXPECT_EQ(caption(), (std::pair{15, 4}));
  const std::vector<Record> texts = canvas_->Records(kOpDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Word(8), 0xFF112233u);
  // The text follows nine 4-byte words, the last of which is the colour in word 8, so it starts at
  // byte 36.
  EXPECT_STREQ(reinterpret_cast<const char*>(texts[0].payload.data() + 36), "abcde");
  Move(130, 110);
  Down(130, 110);
  EXPECT_EQ(caption(), (std::pair{16, 5}));
  // A caption wider than the button starts at its left edge.
  b->SetTextM("abcdefghijklmn");
  Up(130, 110);
  // Fourteen characters are 84 pixels wide; centring would give (60 - 84) / 2 = -12, which is held
  // at 0. After the release the pressed offset is gone, so y is 4 again.
  EXPECT_EQ(caption(), (std::pair{0, 4}));
}

TEST_F(Button, TheShinePulsesOneStepPerDrawnFrameAndAddsItsCopy) {
  Open();
  RDWnd2DButtonCL* b = Make(ids::kButton);
  b->SetShine(1);
  std::vector<int32_t> expected;
  // The rise goes in sevens to 252, and the next step, 259, is held at 255. The fall runs from 248
  // to 3, where another step would give -4 and is held at 0 before the pulse rises again.
  for (int32_t a = 0; a <= 252; a += 7)
    expected.push_back(a);
  expected.push_back(255);
  for (int32_t a = 248; a >= 3; a -= 7)
    expected.push_back(a);
  expected.push_back(0);
  expected.push_back(7);
  std::vector<int32_t> alphas;
  for (size_t i = 0; i < expected.size(); ++i) {
    canvas_->Clear();
    b->RenderM(canvas_.get());
    const std::vector<Record> records = canvas_->Records();
    std::vector<std::string> order;
    for (const Record& r : records) {
      if (r.op == kOpDrawImage)
        order.push_back("image " + std::to_string(r.Word(0)));
      else if (r.op == kOpPushRenderState)
        order.push_back("push " + std::to_string(r.Word(0)) + "=" + std::to_string(r.Word(1)));
      else if (r.op == kOpPopRenderState)
        order.push_back("pop " + std::to_string(r.Word(0)));
    }
    const std::string image = "image " + std::to_string(ids::kButton);
    // The plain picture comes before the two state pushes, and both states are popped after the
    // second copy, so they apply to that copy alone. Stopping on a mismatch also guarantees the
    // two pieces read below.
    ASSERT_EQ(order, (std::vector<std::string>{image, "push 19=5", "push 20=2", image, "pop 19", "pop 20"}));
    const std::vector<Piece> pieces = PiecesOf(records);
    EXPECT_EQ(pieces[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(pieces[1].colour & 0xFFFFFFu, 0xFFFFFFu);
    // The copy keeps white in its lower 24 bits; the pulse is only in the top byte.
    alphas.push_back(int32_t(pieces[1].colour >> 24));
  }
  EXPECT_EQ(alphas, expected);
  // Switched off and on again: the pulse resumes rising from where it was.
  b->SetShine(0);
  EXPECT_EQ(Draw(b).size(), 1u);
  b->SetShine(1);
  Draw(b);
  // The last frame of the loop drew 7. With the step taken after drawing, 14 was waiting, the
  // frame without shine left it alone, and this draw used it and moved on to 21.
  EXPECT_EQ(b->GetShineAlpha(), 21);
}

TEST_F(Button, TheSizeAlwaysComesFromTheImage) {
  Open();
  auto* b = new RDWnd2DButtonCL("b", Desktop(), ids::kButton, 5, 6, 100, 100, 0);
  // The 100 x 100 given to the constructor gives way to the picture's 60 x 20, while the position
  // is kept.
  EXPECT_EQ(b->GetSizeM(), (RDSize{60, 20}));
  EXPECT_EQ(b->GetPosM(), (RDPoint{5, 6}));
  b->SetImageID(ids::kScrollUp);
  EXPECT_EQ(b->GetSizeM(), (RDSize{16, 16}));
  EXPECT_EQ(b->GetStateImage(3), ids::kScrollUp + 3);
  // 4095 takes the image's size, another value is kept.
  b->SetImages(ids::kButton, 30, RDWnd2DButtonCL::kImageSize);
  EXPECT_EQ(b->GetSizeM(), (RDSize{30, 20}));
  // With no picture to measure, the given numbers stand.
  b->SetImages(kMissing, 44, 55);
  EXPECT_EQ(b->GetSizeM(), (RDSize{44, 55}));
  // A group taken over later sizes the button only from a device texture,
  // which the game side's images are not.
  b->SetImageGroupM(ids::kButtonSparse);
  EXPECT_EQ(b->GetStateImage(0), ids::kButtonSparse);
  EXPECT_EQ(b->GetStateImage(1), 0u);
  EXPECT_EQ(b->GetSizeM(), (RDSize{44, 55}));
  // The four state slots are 0 to 3; 4 and -1 lie just outside and must be harmless, and slot 1,
  // which the sparse group left at 0, can still be filled.
  b->SetStateImageM(4, 123);
  b->SetStateImageM(-1, 123);
  b->SetStateImageM(1, ids::kButton + 1);
  EXPECT_EQ(b->GetStateImage(1), ids::kButton + 1);
}

TEST_F(Button, AnImageNotYetInThePacksIsAskedForAtEveryDrawAndSizesTheButtonOnArrival) {
  // The picture is in the pack files, but its bucket is kept out of the canvas's table until
  // Arrive.
  Open({{kLate, Plain(60, 20, 0xFF00FF00u)}}, {GetResourceBucket(kLate)});
  std::vector<uint32_t> requested;
  // Set before the button is made, so that the request made during Make is recorded too.
  canvas_->SetImagePackRequester([&](uint32_t id) { requested.push_back(id); });
  RDWnd2DButtonCL* b = Make(kLate);
  EXPECT_EQ(requested, (std::vector<uint32_t>{kLate}));
  EXPECT_EQ(b->GetSizeM(), (RDSize{0, 0}));
  for (int i = 0; i < 3; ++i)
    Draw(b);
  // One request from Make and one from each of the three draws.
  EXPECT_EQ(requested, (std::vector<uint32_t>(4, kLate)));
  Arrive(GetResourceBucket(kLate));
  EXPECT_EQ(Texts(Draw(b)), (std::vector<std::string>{At(kLate, 100, 100)}));
  // The size is picked up by the draw after the arrival, without any call to set it. The draw
  // below then adds no request to the four.
  EXPECT_EQ(b->GetSizeM(), (RDSize{60, 20}));
  Draw(b);
  EXPECT_EQ(requested.size(), 4u);
}
