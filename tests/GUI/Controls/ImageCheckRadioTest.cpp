// The image control's draw and hit modes, the check box and the radio
// button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ControlFixture.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRadioCL.h"

namespace {

using namespace GuiEvent;

constexpr uint32_t kBar = 300000300;       // 100 x 40
constexpr uint32_t kLateImage = 300000301; // 50 x 30, its pack arrives late
constexpr uint32_t kLateFit = 300000302;

// The draw and state records of a drawing, by name, in order.
std::vector<std::string> Ops(const std::vector<Record>& records) {
  std::vector<std::string> out;
  for (const Record& r : records) {
    switch (r.op) {
    case kOpDrawImage: out.push_back("image"); break;
    case kOpDrawImagePart: out.push_back("part"); break;
    case kOpPushRenderState:
      out.push_back("push " + std::to_string(r.Word(0)) + "=" + std::to_string(r.Word(1)));
      break;
    case kOpPopRenderState: out.push_back("pop " + std::to_string(r.Word(0))); break;
    case kOpSetPixelShader: out.push_back("shader"); break;
    case kOpSetShaderFloat: out.push_back("float " + std::string(reinterpret_cast<const char*>(&r.payload[4]))); break;
    default: break;
    }
  }
  return out;
}

class ImageControl : public ControlTest {
protected:
  RDWnd2DImageCL* Make(uint32_t image, int32_t x = 10, int32_t y = 20, int32_t w = 5, int32_t h = 5) {
    auto* i = new RDWnd2DImageCL("i" + std::to_string(++made_), Desktop(), image, -1, x, y, w, h, 0);
    Step();
    return i;
  }
  int made_ = 0;
};

} // namespace

TEST_F(ImageControl, ShowRateDrawsAPartWithItsLowerEdgeOnTheWindowsLowerEdge) {
  Open({{kBar, Plain(100, 40)}});
  RDWnd2DImageCL* i = Make(kBar);
  EXPECT_EQ(i->GetSizeM(), (RDSize{100, 40}));
  EXPECT_EQ(Texts(Draw(i)), (std::vector<std::string>{Cut(kBar, 10, 20, 0, 0, 100, 40)}));
  struct Case {
    float left, right, top, bottom;
    std::string piece;
  };
  for (const Case& c :
       {Case{0, 1, 0.5f, 1, Cut(kBar, 10, 40, 0, 20, 100, 40)}, Case{0, 1, 0, 0.5f, Cut(kBar, 10, 40, 0, 0, 100, 20)},
        Case{0, 0.25f, 0, 1, Cut(kBar, 10, 20, 0, 0, 25, 40)},
        Case{0.5f, 1, 0.25f, 0.75f, Cut(kBar, 10, 40, 50, 10, 100, 30)}}) {
    i->SetShowRate(c.left, c.right, c.top, c.bottom);
    EXPECT_EQ(Texts(Draw(i)), (std::vector<std::string>{c.piece})) << c.left << c.right << c.top << c.bottom;
  }
  // Fractions a script may pass (far beyond the image, infinite, not a
  // number) give parts within the 32-bit range and draw no garbage.
  for (const float f : {1e20f, -1e20f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    i->SetShowRate(0, f, 0, f);
    Draw(i);
  }
  i->SetShowRate(0, 1, 0, 1);
  i->SetColor(0x7F102030u);
  EXPECT_EQ(Draw(i).at(0).colour, 0x7F102030u);
  // Chosen before the first draw, the part stays.
  RDWnd2DImageCL* fresh = Make(kBar, 10, 100);
  fresh->SetShowRate(0, 1, 0.5f, 1);
  EXPECT_EQ(Texts(Draw(fresh)), (std::vector<std::string>{Cut(kBar, 10, 120, 0, 20, 100, 40)}));
}

TEST_F(ImageControl, AMissingImageKeepsTheGivenSizeUntilItArrives) {
  Open({{kLateImage, Plain(50, 30)}, {kLateFit, Plain(50, 30)}}, {GetResourceBucket(kLateImage)});
  RDWnd2DImageCL* i = Make(kLateImage, 10, 20, 80, 60);
  RDWnd2DImageCL* fit = Make(kLateFit, 10, 100, 80, 60);
  fit->SetFitSize(1);
  EXPECT_EQ(i->GetSizeM(), (RDSize{80, 60}));
  i->SetShowRate(0, 1, 0.5f, 1);
  EXPECT_TRUE(Draw(i).empty());
  EXPECT_EQ(i->GetSizeM(), (RDSize{80, 60}));
  Arrive(GetResourceBucket(kLateImage));
  // The first draw sizes the control and takes the whole image again.
  EXPECT_EQ(Texts(Draw(i)), (std::vector<std::string>{Cut(kLateImage, 10, 20, 0, 0, 50, 30)}));
  EXPECT_EQ(i->GetSizeM(), (RDSize{50, 30}));
  // Stretched to the window, the control keeps its size.
  EXPECT_EQ(Draw(fit).size(), 1u);
  EXPECT_EQ(fit->GetSizeM(), (RDSize{80, 60}));
  // A new image that is there sizes the control at once.
  i->SetImageID(ids::kSlot);
  EXPECT_EQ(i->GetSizeM(), (RDSize{36, 36}));
}

TEST_F(ImageControl, AnAnimationStepsOnTheLogicClockAndWraps) {
  Open();
  // The button group's four images, 1900100200 to 203, are the frames.
  RDWnd2DImageCL* i = Make(ids::kButton);
  SetLogicClock(1000);
  i->SetAnimateEnable(true, 100);
  EXPECT_EQ(i->GetDrawMode(), RDWnd2DImageCL::kAnimation);
  std::vector<uint32_t> drawn, expected;
  for (uint32_t step = 1; step <= 26; ++step) {
    SetLogicClock(1000 + 17 * step);
    const std::vector<Piece> pieces = Draw(i);
    ASSERT_EQ(pieces.size(), 1u);
    drawn.push_back(pieces[0].id - ids::kButton);
    // Each step comes with the first logic step more than 100 ms (6 steps
    // of 17) after the last.
    expected.push_back(step / 6 % 4);
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(Draw(i).at(0).Text(), At(ids::kButton + 0, 10, 20));
  i->SetAnimateEnable(false, 100);
  EXPECT_EQ(i->GetDrawMode(), RDWnd2DImageCL::kPlain);
}

TEST_F(ImageControl, HitModesAndADisabledControl) {
  Open();
  RDWnd2DImageCL* i = Make(ids::kButton, 300, 300); // 60 x 20, transparent corners
  struct Case {
    int32_t mode;
    int32_t x, y;
    bool hit;
  };
  for (const Case& c : {Case{0, 0, 0, true}, Case{1, 0, 0, false}, Case{1, 30, 10, true}, Case{2, 0, 0, true},
                        Case{2, 59, 19, true}, Case{0, 60, 0, false}, Case{1, 60, 0, false}, Case{2, 60, 20, false}}) {
    i->SetCheckPoint(c.mode);
    EXPECT_EQ(i->PtInWindowM(c.x, c.y), c.hit) << c.mode << " " << c.x << "," << c.y;
  }
  // Stretched over a larger window: the image's bounds end before the
  // window's.
  i->SetFitSize(1);
  i->SetSizeM(200, 100);
  for (const Case& c : {Case{0, 150, 50, true}, Case{1, 150, 50, false}, Case{2, 150, 50, false}}) {
    i->SetCheckPoint(c.mode);
    EXPECT_EQ(i->PtInWindowM(c.x, c.y), c.hit) << c.mode << " " << c.x << "," << c.y;
  }

  i->SetCheckPoint(0);
  Watch(i, {kMouseIn, kLButtonDown});
  i->SetEnableM(false);
  EXPECT_FALSE(i->PtInWindowM(10, 10));
  Click(310, 310);
  EXPECT_TRUE(TakeEvents().empty());
  i->SetEnableM(true);
  Click(311, 311);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{i->GetNameM() + " 1011", i->GetNameM() + " 1001"}));
}

TEST_F(ImageControl, GrayAndAdditiveDrawingSwitchTheirStatesAroundTheImage) {
  Open();
  RDWnd2DImageCL* i = Make(ids::kSlot);
  auto ops = [&] {
    canvas_->Clear();
    i->RenderM(canvas_.get());
    return Ops(canvas_->Records());
  };
  EXPECT_EQ(ops(), (std::vector<std::string>{"part"}));
  i->SetAddBlend(1);
  EXPECT_EQ(ops(), (std::vector<std::string>{"push 19=2", "push 20=2", "part", "pop 19", "pop 20"}));
  i->SetFitSize(1);
  EXPECT_EQ(ops(), (std::vector<std::string>{"push 19=2", "push 20=2", "image", "pop 19", "pop 20"}));
  EXPECT_EQ(canvas_->GetScaleX(), 1.0f);
  i->SetAddBlend(0);
  i->SetFitSize(0);
  i->SetGray(true);
  EXPECT_EQ(ops(), (std::vector<std::string>{"shader", "float GrayRate", "part", "shader"}));
  // Without its image the shader is still switched back.
  i->SetImageID(300000999);
  EXPECT_EQ(ops(), (std::vector<std::string>{"shader", "float GrayRate", "shader"}));
}

TEST_F(ImageControl, FrameAndTileModes) {
  Open();
  const uint32_t f = ids::kFrame; // the hint box's pieces: 0 top, 1 bottom, 2 left, 3 right,
                                  // 4 top-left, 5 bottom-left, 6 top-right, 7 bottom-right, 8 centre
  RDWnd2DImageCL* i = Make(ids::kSlot);
  i->SetSizeM(40, 24);
  i->SetColor(0x80FFFFFFu);
  i->SetAroundImage(f + 4, f + 6, f + 5, f + 7, f + 8, f + 0, f + 1, f + 2, f + 3);
  EXPECT_EQ(i->GetImageID(), 0u);
  EXPECT_EQ(i->GetHitMode(), RDWnd2DImageCL::kHitRectangle);
  const FrameImages& frame = i->GetFrameImages();
  EXPECT_EQ((std::vector<uint32_t>(frame.ids, frame.ids + 9)),
            (std::vector<uint32_t>{f + 4, f + 0, f + 6, f + 2, f + 8, f + 3, f + 5, f + 1, f + 7}));
  const std::vector<Piece> pieces = Draw(i);
  // 8 x 8 corners on 40 x 24: three 8-pixel pieces along each long edge,
  // one along each short one, 3 x 1 centre tiles.
  EXPECT_EQ(pieces.size(), 4u + 3 + 3 + 1 + 1 + 3);
  EXPECT_EQ(pieces.front().Text(), At(f + 4, 10, 20));
  for (const Piece& p : pieces)
    EXPECT_EQ(p.colour, 0x80FFFFFFu) << p.Text();

  i->SetImageID(ids::kScrollUp); // 16 x 16; any mode ends
  EXPECT_EQ(i->GetDrawMode(), RDWnd2DImageCL::kPlain);
  i->SetTileMode();
  i->SetSizeM(40, 20);
  EXPECT_EQ(Texts(Draw(i)), (std::vector<std::string>{
                                Cut(ids::kScrollUp, 10, 20, 0, 0, 8, 4), Cut(ids::kScrollUp, 10, 24, 0, 0, 8, 16),
                                Cut(ids::kScrollUp, 18, 20, 0, 0, 16, 4), Cut(ids::kScrollUp, 34, 20, 0, 0, 16, 4),
                                At(ids::kScrollUp, 18, 24), At(ids::kScrollUp, 34, 24)}));
}

TEST_F(ImageControl, AnImageWithoutSizeIsNotStretched) {
  constexpr uint32_t kFlat = 300000303; // 16 x 0
  Open({{kFlat, GameTools::GuiPicture(16, 0, ~0u)}});
  RDWnd2DImageCL* i = Make(kFlat, 10, 20, 30, 30);
  ASSERT_TRUE(canvas_->GetTexture(kFlat));
  i->SetFitSize(1);
  i->SetSizeM(30, 30);
  EXPECT_TRUE(Draw(i).empty());
  EXPECT_EQ(canvas_->GetScaleX(), 1.0f);
}

TEST_F(ImageControl, ParamAndDefaults) {
  Open();
  RDWnd2DImageCL* i = Make(ids::kSlot);
  EXPECT_EQ(i->GetParam(), -1);
  i->SetParam(42);
  EXPECT_EQ(i->GetParam(), 42);
  EXPECT_EQ(i->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(i->GetHitMode(), RDWnd2DImageCL::kHitPixels);
  EXPECT_EQ(i->GetDrawMode(), RDWnd2DImageCL::kPlain);
}

namespace {

class CheckBox : public ControlTest {
protected:
  RDWnd2DCheckCL* Make(uint32_t image, const std::string& caption, int32_t x = 100, int32_t y = 50) {
    auto* c = new RDWnd2DCheckCL("c", Desktop(), image, caption, x, y, 0);
    Step();
    return c;
  }
};

} // namespace

TEST_F(CheckBox, AClickTogglesTheBoxAndRaises1200) {
  Open();
  RDWnd2DCheckCL* c = Make(ids::kCheckBox, "abc"); // 16 x 16 box, 18-pixel caption, 12-pixel font
  // The caption starts 5 pixels right of the box; the box moves down by
  // half of what it is higher than the font.
  EXPECT_EQ(c->GetCaptionX(), 21);
  EXPECT_EQ(c->GetSizeM(), (RDSize{39, 16}));
  EXPECT_EQ(c->GetPosM(), (RDPoint{100, 52}));
  c->SetTextColorM(0xFF445566u);
  Watch(c, {kCheckToggle});
  canvas_->Clear();
  c->RenderM(canvas_.get());
  EXPECT_EQ(Texts(PiecesOf(canvas_->Records())), (std::vector<std::string>{At(ids::kCheckBox, 100, 52)}));
  const std::vector<Record> texts = canvas_->Records(kOpDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ((std::pair{texts[0].Int(1), texts[0].Int(2)}), (std::pair{121, 55}));
  EXPECT_EQ(texts[0].Word(8), 0xFF445566u);

  Click(130, 60); // on the caption
  EXPECT_TRUE(c->GetCheckM());
  EXPECT_EQ(Draw(c).at(0).id, ids::kCheckBox + 1);
  Click(101, 53);
  EXPECT_FALSE(c->GetCheckM());
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"c 1200", "c 1200"}));
  // Pressed inside, released outside: nothing.
  Move(101, 53);
  Down(101, 53);
  Up(300, 300);
  EXPECT_FALSE(c->GetCheckM());
  EXPECT_TRUE(TakeEvents().empty());
  // Disabled: nothing either.
  c->SetEnableM(false);
  Click(101, 53);
  EXPECT_FALSE(c->GetCheckM());
  EXPECT_TRUE(TakeEvents().empty());
  // A handler may release the box it hears from.
  c->SetEnableM(true);
  c->RegistEventM(kCheckToggle, [c](const EventDataD&) { delete c; });
  Click(101, 53);
  EXPECT_EQ(Desktop()->FindChildM("c"), nullptr);
}

TEST_F(CheckBox, ACaptionGivenBeforeTheBoxPictureArrivesStandsBesideItOnceItDoes) {
  constexpr uint32_t kLateBox = 300000304; // 16 x 16 in a pack that arrives late
  Open({{kLateBox, Plain(16, 16)}}, {GetResourceBucket(kLateBox)});
  RDWnd2DCheckCL* c = Make(kLateBox, "abc");
  // Neither box nor caption while the picture is missing: a caption drawn
  // from the box's own corner would cover the tick.
  canvas_->Clear();
  c->RenderM(canvas_.get());
  EXPECT_TRUE(canvas_->Records(kOpDrawText).empty());
  EXPECT_EQ(c->GetCaptionX(), 0);
  Arrive(GetResourceBucket(kLateBox));
  canvas_->Clear();
  c->RenderM(canvas_.get());
  EXPECT_EQ(c->GetCaptionX(), 21);
  EXPECT_EQ(c->GetSizeM(), (RDSize{39, 16}));
  const std::vector<Record> texts = canvas_->Records(kOpDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Int(1), c->GetPosM().x + 21);
  // Clicks on the caption now tick the box.
  Watch(c, {kCheckToggle});
  Click(130, 60);
  EXPECT_TRUE(c->GetCheckM());
}

TEST_F(CheckBox, ACaptionGivenBeforeTheFontLoadsStandsBesideTheBoxOnceItDoes) {
  fontLate_ = true;
  Open();
  RDWnd2DCheckCL* c = Make(ids::kCheckBox, "abc");
  c->SetCheckM(1);
  // The ticked box alone while the font is missing.
  canvas_->Clear();
  c->RenderM(canvas_.get());
  EXPECT_TRUE(canvas_->Records(kOpDrawText).empty());
  EXPECT_EQ(Texts(PiecesOf(canvas_->Records())), (std::vector<std::string>{At(ids::kCheckBox + 1, 100, 50)}));
  canvas_->LoadTestFont();
  canvas_->Clear();
  c->RenderM(canvas_.get());
  // The box moved while it drew; the origin comes back whole, so what is
  // drawn after it stands where it did.
  int32_t ox = -1, oy = -1;
  canvas_->GetOrigin(&ox, &oy);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);
  EXPECT_EQ(c->GetCaptionX(), 21);
  EXPECT_EQ(c->GetSizeM(), (RDSize{39, 16}));
  const std::vector<Record> texts = canvas_->Records(kOpDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Int(1), 121);
  EXPECT_EQ(c->GetPosM(), (RDPoint{100, 52}));
  // Laid out again, the box keeps its place.
  c->SetTitleM("abcd");
  c->UpdateTitleM("");
  EXPECT_EQ(c->GetPosM(), (RDPoint{100, 52}));
  EXPECT_EQ(c->GetSizeM(), (RDSize{45, 16}));
}

TEST_F(CheckBox, WithoutAutoCheckEveryClickRaises1200AndNothingChanges) {
  Open();
  RDWnd2DCheckCL* c = Make(ids::kCheckBox, "");
  EXPECT_EQ(c->GetSizeM(), (RDSize{16, 16}));
  c->SetAutoCheck(0);
  Watch(c, {kCheckToggle});
  for (int i = 0; i < 3; ++i)
    Click(105, 55);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>(3, "c 1200")));
  EXPECT_FALSE(c->GetCheckM());
  // The owner sets the state itself; only 1 is drawn checked.
  c->SetCheckM(2);
  EXPECT_TRUE(c->GetCheckM());
  EXPECT_EQ(Draw(c).at(0).id, ids::kCheckBox);
  c->SetCheckM(0x101);
  EXPECT_EQ(c->GetCheckValue(), 1);
  EXPECT_EQ(Draw(c).at(0).id, ids::kCheckBox + 1);
}

TEST_F(CheckBox, ABoxMadeWithImage0HasNoSizeAndTakesNoClicksUntilItGetsABox) {
  Open();
  RDWnd2DCheckCL* c = Make(0, "abc");
  EXPECT_EQ(c->GetSizeM(), (RDSize{0, 0}));
  EXPECT_EQ(c->GetBoxImage(0), 0u);
  Watch(c, {kCheckToggle});
  Click(100, 50);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_TRUE(Draw(c).empty());
  c->SetImageID(ids::kCheckBox);
  EXPECT_EQ(c->GetSizeM(), (RDSize{16, 16})); // the caption is not laid out again
  Click(105, 55);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"c 1200"}));
  EXPECT_TRUE(c->GetCheckM());
  // A checked image of its own; index 2 and id 0 are ignored.
  c->SetCheckImageM(ids::kSlot, 2);
  c->SetCheckImageM(0, 1);
  EXPECT_EQ(c->GetBoxImage(1), ids::kCheckBox + 1);
  c->SetCheckImageM(ids::kSlot, 1);
  EXPECT_EQ(Draw(c).at(0).id, ids::kSlot);
}

TEST_F(CheckBox, TheRadioButtonOnlyKeepsItsImageId) {
  Open();
  auto* r = new RDWnd2DRadioCL("r", Desktop(), 5, 6, ids::kSlot, 0);
  Step();
  EXPECT_EQ(r->GetImageID(), ids::kSlot);
  EXPECT_EQ(r->GetPosM(), (RDPoint{5, 6}));
  EXPECT_EQ(r->GetSizeM(), (RDSize{0, 0}));
  r->SetImageID(ids::kCheckBox);
  EXPECT_EQ(r->GetImageID(), ids::kCheckBox);
  canvas_->Clear();
  r->RenderM(canvas_.get());
  EXPECT_TRUE(PiecesOf(canvas_->Records()).empty());
}
