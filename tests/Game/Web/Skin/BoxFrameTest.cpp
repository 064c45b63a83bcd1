/*
 * Checks the frame GWebBox draws from the placeholder skins by reading single pixels back.
 * FrameFixture writes the skins, loads them into a store, and hands GWebBox the store and a query
 * for whether a type is loaded. Box then sets a type and calls OnSize, after which the backgrounds
 * and button rectangles can be read. The tests compare background pixels, or a surface passed to
 * DrawBk, with the colour of the picture expected there. Because the store and query are set on
 * the class and not on a box, TearDown takes them back before the next test.
 */
#include "SkinFixture.h"

#include "Game/Web/GWebBox.h"

#include <memory>
#include <vector>

namespace WebSkinTest {
namespace {

constexpr uint32_t kTitleColour = 0xFF5B8C39;
// Fill for target surfaces: a pixel that still has this colour after a draw was not painted.
constexpr uint32_t kUnpainted = 0xFFFF00FF;

// The placeholder skins loaded into a store the boxes draw with.
class FrameFixture : public SkinFolder {
protected:
  void SetUp() override {
    SkinFolder::SetUp();
    // An assertion failing inside WriteSkins returns from WriteSkins alone, so SetUp carries on;
    // the ASSERT on LoadBkImages is what stops it when the skins are unusable.
    WriteSkins();
    store_ = std::make_unique<CImageResMgr>(program_);
    ASSERT_TRUE(store_->LoadBkImages());
    GWebBox::SetSkinStore(store_.get());
    loaded_ = store_.get();
    // The lambda captures nothing and reads the static loaded_, so it must give false once that
    // pointer is null.
    GWebBox::SetSkinLoadedQuery([](int uiType) { return loaded_ && loaded_->IsLoaded(uiType); });
  }
  void TearDown() override {
    // GWebBox holds a raw pointer to a store this fixture owns. It is cleared here because store_
    // is destroyed with the fixture, after TearDown.
    GWebBox::SetSkinStore(nullptr);
    GWebBox::SetSkinLoadedQuery(nullptr);
    loaded_ = nullptr;
    SkinFolder::TearDown();
  }
  // A box of that size (host client pixels) and UI type, its frame made.
  std::unique_ptr<GWebBox> Box(int width, int height, int uiType = 0, const std::string& name = "Shop window") {
    WebBoxParam param;
    param.name = name;
    auto box = std::make_unique<GWebBox>(1, param, true);
    // The type goes in before the size, so that OnSize lays out the frame with that type's
    // pictures and margins.
    box->SetUIType(uiType);
    box->OnSize(width, height);
    return box;
  }
  // The count of pixels of a colour in a rectangle of a picture.
  static int Count(const Dialog::SkinSurface& s, const Dialog::SkinRect& r, uint32_t colour) {
    int n = 0;
    // Right and bottom are exclusive: {0, 0, 48, 48} covers 48 * 48 pixels. Just exact matches
    // count, so a text pixel blended with the background is left out.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += s.Pixel(x, y) == colour;
    return n;
  }
  static std::unique_ptr<Dialog::SkinSurface> Unpainted(int w, int h) {
    auto s = std::make_unique<Dialog::SkinSurface>(w, h);
    s->Fill({0, 0, w, h}, kUnpainted);
    return s;
  }
  std::unique_ptr<CImageResMgr> store_;
  static inline const CImageResMgr* loaded_ = nullptr; // what the boxes ask about
};

class SkinTiles : public FrameFixture {};
class TitleButtons : public FrameFixture {};

// One pixel to look up in a box's background: the box's type, look and size, the point, and the
// UIID of the picture that must show there.
struct Probe {
  int uiType;
  bool active;
  int width, height;
  int x, y;
  const char* uiid;
  bool dark; // the picture's frame rather than its inside
};

TEST_F(SkinTiles, TilesLandWhereTheSizeSays) {
  // Tiles are 16 pixels and repeat from 0. At width 320 the right column starts at 320 - 16 = 304.
  // At 321 it starts at 305, so the middle tile begun at 304 shows one pixel, its dark left edge,
  // before the right column covers it. Rows work alike: 224 for height 240, 225 for 241.
  const Probe probes[] = {
      // A width that is a multiple of the tile: the last column at 304.
      {0, false, 320, 240, 0, 0, "LT", true},
      {0, false, 320, 240, 1, 1, "LT", false},
      {0, false, 320, 240, 100, 5, "T", false},
      {0, false, 320, 240, 304, 5, "RT", true},
      {0, false, 320, 240, 304, 100, "R", true},
      {0, false, 320, 240, 305, 100, "R", false},
      {0, false, 320, 240, 5, 100, "L", false},
      {0, false, 320, 240, 100, 100, "C", false},
      {0, false, 320, 240, 100, 224, "B", true},
      {0, false, 320, 240, 5, 230, "LB", false},
      {0, false, 320, 240, 310, 230, "RB", false},
      // One pixel more: the last column and row shifted back by 15.
      {0, false, 321, 241, 304, 5, "T", true},
      {0, false, 321, 241, 305, 5, "RT", true},
      {0, false, 321, 241, 306, 5, "RT", false},
      {0, false, 321, 241, 304, 100, "C", true},
      {0, false, 321, 241, 305, 100, "R", true},
      {0, false, 321, 241, 320, 100, "R", true},
      {0, false, 321, 241, 100, 224, "C", true},
      {0, false, 321, 241, 100, 225, "B", true},
      {0, false, 321, 241, 100, 226, "B", false},
      {0, false, 321, 241, 305, 225, "RB", true},
      {0, false, 321, 241, 310, 230, "RB", false},
      {0, false, 321, 241, 5, 230, "LB", false},
      // The active look's own top tiles.
      {0, true, 321, 241, 1, 1, "LTH", false},
      {0, true, 321, 241, 100, 5, "TH", false},
      {0, true, 321, 241, 306, 5, "RTH", false},
      {0, true, 321, 241, 5, 100, "L", false},
      // Type 1 has none: both looks alike; its title image centred above
      // the buttons' top.
      {1, true, 320, 240, 1, 1, "LT", false},
      {1, false, 320, 240, 100, 5, "T", false},
      {1, true, 320, 240, 130, 18, "ImgTitle", true},
      {1, true, 320, 240, 131, 19, "ImgTitle", false},
      {1, true, 320, 240, 189, 29, "ImgTitle", true},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "type " << p.uiType << (p.active ? " active " : " inactive ") << p.width << "x"
                                    << p.height << " at " << p.x << "," << p.y << " " << p.uiid);
    auto box = Box(p.width, p.height, p.uiType);
    const Dialog::SkinSurface* bk = box->Background(p.active);
    ASSERT_NE(bk, nullptr);
    ASSERT_EQ(bk->Width(), p.width);
    const uint32_t colour = Colour(p.uiType, p.uiid);
    // The dark probes pin a tile's position to the pixel, since the frame is one pixel wide; the
    // others just tell which picture lies there.
    EXPECT_EQ(bk->Pixel(p.x, p.y), p.dark ? Dark(colour) : colour);
  }
  auto type1 = Box(321, 241, 1);
  // ASSERT ends the test at the first difference, instead of reporting up to 321 * 241 pixels.
  for (int y = 0; y < 241; ++y)
    for (int x = 0; x < 321; ++x)
      ASSERT_EQ(type1->Background(true)->Pixel(x, y), type1->Background(false)->Pixel(x, y)) << x << "," << y;
}

TEST_F(SkinTiles, BackgroundsOnlyFromTheMinimumUp) {
  // 48 is three tiles of 16. The limit is inclusive: a box of exactly 48 x 48 still gets both
  // looks.
  ASSERT_EQ(store_->GetMinWidth(), 48);
  auto fits = Box(48, 48);
  EXPECT_NE(fits->Background(true), nullptr);
  EXPECT_NE(fits->Background(false), nullptr);
  auto target = Unpainted(48, 48);
  EXPECT_EQ(fits->DrawBk(*target, false), 1);
  EXPECT_EQ(target->Pixel(1, 1), Colour(0, "LT"));

  // Each size is one pixel short in one direction, so width and height are shown to count
  // separately.
  for (auto [w, h] : {std::pair{47, 48}, std::pair{48, 47}}) {
    auto narrow = Box(w, h);
    EXPECT_EQ(narrow->Background(true), nullptr);
    EXPECT_EQ(narrow->Background(false), nullptr);
    auto untouched = Unpainted(48, 48);
    EXPECT_EQ(narrow->DrawBk(*untouched, false), 0);
    EXPECT_EQ(Count(*untouched, {0, 0, 48, 48}, kUnpainted), 48 * 48);
  }
  // Growing past the minimum makes them; shrinking below frees them.
  fits->OnSize(40, 48);
  // Width 40 is too small although the height still fits, and the pictures made for 48 x 48 must
  // not stay behind.
  EXPECT_EQ(fits->Background(true), nullptr);
  fits->OnSize(64, 64);
  ASSERT_NE(fits->Background(false), nullptr);
  EXPECT_EQ(fits->Background(false)->Width(), 64);
}

TEST_F(SkinTiles, BackgroundsNeverPassTheCanvas) {
  auto box = Box(320, 240);
  // The backgrounds are held to the second pair, 800 x 600, not to 1024 x 768.
  box->SetGameSize(1024, 768, 800, 600);
  box->OnSize(60000, 40000);
  ASSERT_NE(box->Background(true), nullptr);
  EXPECT_EQ(box->Background(true)->Width(), 800);
  EXPECT_EQ(box->Background(true)->Height(), 600);
  // The corner tile covers 784 to 799 by 584 to 599, so RB here proves the frame was laid out for
  // the reduced size. A cut from a larger frame would show C.
  EXPECT_EQ(box->Background(true)->Pixel(790, 590), Colour(0, "RB"));
}

TEST_F(SkinTiles, NoSkinNoFrame) {
  GWebBox::SetSkinStore(nullptr);
  GWebBox::SetSkinLoadedQuery(nullptr);
  auto box = Box(320, 240);
  EXPECT_EQ(box->Background(true), nullptr);
  auto target = Unpainted(320, 240);
  EXPECT_EQ(box->DrawBk(*target, false), 0);
  EXPECT_EQ(target->Pixel(1, 1), kUnpainted);
}

TEST_F(TitleButtons, ButtonsSitAtTheTitleBarsRightEnd) {
  auto box = Box(320, 240);
  // Close: cw - margin 8 - 14 at the buttons' top 11; minimise one pixel left.
  EXPECT_EQ(box->CloseButtonRect(), (Dialog::SkinRect{298, 11, 312, 25}));
  // 283 = 298 - 1 - 14, measured from the close button's left edge.
  EXPECT_EQ(box->MiniButtonRect(), (Dialog::SkinRect{283, 11, 297, 25}));
  const Dialog::SkinSurface& bk = *box->Background(false);
  // Two pixels into the button, past its dark edge. The background itself already contains the
  // buttons in their normal picture, state 0.
  EXPECT_EQ(bk.Pixel(300, 13), Colour(0, "BtnClose", 0));
  EXPECT_EQ(bk.Pixel(285, 13), Colour(0, "BtnMin", 0));
  // Type 1: margin 17, top 20, no minimise button.
  auto type1 = Box(320, 240, 1);
  EXPECT_EQ(type1->CloseButtonRect(), (Dialog::SkinRect{289, 20, 303, 34}));
  // Type 1 has no BtnMin picture, which leaves the rectangle empty.
  EXPECT_EQ(type1->MiniButtonRect().Width(), 0);
  EXPECT_EQ(type1->Background(true)->Pixel(291, 22), Colour(1, "BtnClose", 0));
}

TEST_F(TitleButtons, StatePicturesFollowTheMouse) {
  auto box = Box(320, 240);
  auto screen = Unpainted(320, 240);
  // Draws the button in its present state and reads a pixel inside it. The surface is not refilled
  // between calls; the picture expected next differs from the last one, so a draw that did nothing
  // would be noticed.
  auto drawn = [&](const GButton& b) {
    GButton& button = const_cast<GButton&>(b);
    button.DrawBtnBk(screen.get());
    return screen->Pixel(b.Rect().left + 2, b.Rect().top + 2);
  };
  const GButton& close = box->CloseButton();
  box->OnMouseMove(300, 13);
  EXPECT_EQ(close.State(), GButton::kHover);
  EXPECT_EQ(drawn(close), Colour(0, "BtnClose", 1));
  EXPECT_TRUE(box->OnLButtonDown(300, 13));
  EXPECT_EQ(drawn(close), Colour(0, "BtnClose", 2));
  box->OnMouseMove(100, 100); // pressed, then off: normal
  EXPECT_EQ(close.State(), GButton::kNormal);
  EXPECT_FALSE(box->OnLButtonUp(100, 100));
  box->OnMouseMove(285, 13);
  EXPECT_EQ(box->MiniButton().State(), GButton::kHover);
  // The mouse was over the minimise button, and leaving the box must reset it without another
  // move.
  box->OnMouseLeave();
  EXPECT_EQ(box->MiniButton().State(), GButton::kNormal);
  EXPECT_EQ(close.State(), GButton::kNormal);
  // Without a close button the state is disabled, picture 3, and the move and press that follow
  // must not change it.
  box->SetHasCloseBtn(false);
  EXPECT_EQ(drawn(close), Colour(0, "BtnClose", 3));
  box->OnMouseMove(300, 13);
  EXPECT_FALSE(box->OnLButtonDown(300, 13));
  EXPECT_EQ(close.State(), GButton::kDisabled);
}

TEST_F(TitleButtons, StatePicturesRebuiltOnlyWhenThePlaceChanged) {
  auto box = Box(320, 240);
  EXPECT_EQ(box->CloseButton().StatePictureBuilds(), 1);
  EXPECT_EQ(box->MiniButton().StatePictureBuilds(), 1);
  box->OnSize(320, 300); // the backgrounds anew, the buttons where they were
  EXPECT_EQ(box->Background(true)->Height(), 300);
  EXPECT_EQ(box->CloseButton().StatePictureBuilds(), 1);
  // Ten pixels wider moves the close button from 298 to 308, so both buttons need new state
  // pictures. The height change before it left their rectangles alone.
  box->OnSize(330, 300);
  EXPECT_EQ(box->CloseButton().StatePictureBuilds(), 2);
  EXPECT_EQ(box->MiniButton().StatePictureBuilds(), 2);
}

TEST_F(TitleButtons, OptionsDecideWhichButtonsAnswer) {
  struct OptionCase {
    const char* options;
    bool miniAnswers, closeAnswers;
  };
  const OptionCase cases[] = {
      {"", true, true},
      {"WebBoxNoMove", true, true},
      {"WebBoxNoMini", false, true},
      {"WebBoxNoClose", true, false},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.options);
    WebBoxParam param;
    param.name = "Shop window";
    param.options = c.options;
    GWebBox box(1, param, true);
    // The options take effect through ParseParam, so it runs before the box is sized and clicked.
    box.ParseParam();
    box.OnSize(320, 240);
    EXPECT_EQ(box.OnLButtonDown(285, 13), c.miniAnswers);
    EXPECT_EQ(box.MiniButton().Pressed(), c.miniAnswers);
    // No release comes between the two presses; each button keeps its own pressed flag.
    EXPECT_EQ(box.OnLButtonDown(300, 13), c.closeAnswers);
    EXPECT_EQ(box.CloseButton().Pressed(), c.closeAnswers);
    // Ignored buttons are still drawn.
    EXPECT_EQ(box.Background(false)->Pixel(285, 13), Colour(0, "BtnMin"));
    EXPECT_EQ(box.Background(false)->Pixel(300, 13), Colour(0, "BtnClose"));
    // HitTestClient follows the option too: this point gives true with WebBoxNoClose and false in
    // the other cases.
    EXPECT_EQ(box.HitTestClient(300, 13), !c.closeAnswers);
  }
}

// One press and release on a lone 14 x 14 button, with the number of actions expected and the
// state it ends in.
struct Click {
  const char* what;
  int downX, upX; // on the button: 5; off it: 100
  bool disabled;
  int clicks;
  int stateAfter;
};

TEST_F(TitleButtons, ButtonsActOnlyOnAWholeClick) {
  const Click cases[] = {
      {"pressed and released on it", 5, 5, false, 1, GButton::kHover},
      {"pressed on, released off", 5, 100, false, 0, GButton::kNormal},
      {"pressed off, released on", 100, 5, false, 0, GButton::kHover},
      {"disabled", 5, 5, true, 0, GButton::kDisabled},
  };
  for (const Click& c : cases) {
    SCOPED_TRACE(c.what);
    GButton button;
    std::vector<std::string> acted;
    int redraws = 0;
    button.SetOwner({[&] { ++redraws; }, [&](const std::string& name) { acted.push_back(name); }});
    // No store is needed: the states and clicks depend on the rectangle alone, where 5 is inside
    // and 100 outside.
    button.Lay(nullptr, "BtnClose", {0, 0, 14, 14});
    if (c.disabled)
      button.SetState(GButton::kDisabled);
    button.OnMouseMove(c.downX, 5);
    button.OnLButtonDown(c.downX, 5);
    button.OnMouseMove(c.upX, 5);
    // The result tells whether the release landed on an enabled button, not whether it clicked:
    // pressed off and released on gives true with no action.
    EXPECT_EQ(button.OnLButtonUp(c.upX, 5), c.upX == 5 && !c.disabled);
    EXPECT_EQ(static_cast<int>(acted.size()), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(acted.front(), "BtnClose");
    }
    EXPECT_EQ(button.State(), c.stateAfter);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(redraws > 0, !c.disabled);
    // An enabled button answers true even if it is already normal, as after the release off it.
    EXPECT_EQ(button.OnMouseLeave(), !c.disabled);
  }
}

TEST_F(TitleButtons, TitleShowsTheLoadPercent) {
  // The title's room: x from width("LT") + 2, y from the buttons' top + 2,
  // as wide as the box less both top corners and two edges.
  const Dialog::SkinRect room{18, 13, 18 + 320 - 4 - 32, 13 + 25};
  // Counts title pixels over the whole surface. Each call is a real DrawBk, which matters below
  // because drawing uses up a 100 percent.
  auto titled = [&](GWebBox& box) {
    auto s = Unpainted(320, 240);
    box.DrawBk(*s, false);
    return Count(*s, {0, 0, 320, 240}, kTitleColour);
  };
  auto shortName = Box(320, 240, 0, "abc");
  // The name abc alone draws no text, so the pixels found next come from setting the percentage.
  EXPECT_EQ(titled(*shortName), 0);
  shortName->SetLoadPercent(50);
  EXPECT_GT(titled(*shortName), 0);
  EXPECT_EQ(shortName->LoadPercent(), 50);
  // 150 reads as 100, shown once.
  shortName->SetLoadPercent(150);
  auto at150 = Unpainted(320, 240);
  shortName->DrawBk(*at150, false);
  // Drawing at 100 put the percentage back to -1, so the next draw has no text and 100 must be set
  // again for the comparison.
  EXPECT_EQ(shortName->LoadPercent(), -1);
  EXPECT_EQ(titled(*shortName), 0);
  shortName->SetLoadPercent(100);
  auto at100 = Unpainted(320, 240);
  shortName->DrawBk(*at100, false);
  int differ = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      differ += at150->Pixel(x, y) != at100->Pixel(x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(Count(*at100, room, kTitleColour), 0);

  // A long title ends within its room.
  auto longName = Box(320, 240, 0, std::string(200, 'W'));
  auto s = Unpainted(320, 240);
  longName->DrawBk(*s, false);
  const int inside = Count(*s, room, kTitleColour);
  EXPECT_GT(inside, 0);
  // Equal counts mean no title pixel lies outside the room.
  EXPECT_EQ(Count(*s, {0, 0, 320, 240}, kTitleColour), inside);
  // Text in the last 40 pixels, 262 to 301, shows the title is cut at the room's end and not far
  // earlier.
  EXPECT_GT(Count(*s, {room.right - 40, room.top, room.right, room.bottom}, kTitleColour), 0);
  // A skin with a title image shows no text.
  auto type1 = Box(320, 240, 1, "Shop window");
  EXPECT_EQ(titled(*type1), 0);
}

TEST_F(TitleButtons, ProgressRedrawsOnlyTheTitleStrip) {
  auto box = Box(320, 240);
  auto s = Unpainted(320, 240);
  EXPECT_EQ(box->DrawBk(*s, true), 1);
  EXPECT_EQ(s->Pixel(100, 15), Dark(Colour(0, "T")));
  // The strip is as high as the T tile: row 15 is its dark bottom edge and row 16 stays untouched.
  EXPECT_EQ(s->Pixel(100, 16), kUnpainted);
  EXPECT_EQ(s->Pixel(5, 100), kUnpainted);
}

} // namespace
} // namespace WebSkinTest
