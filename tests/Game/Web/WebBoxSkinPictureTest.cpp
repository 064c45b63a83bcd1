// The skinned frame as the display shows it.
#include "Game/Web/CImageResMgr.h"
#include "Platform/Os/SystemPath.h"
#include "WebBoxFixture.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

namespace WebBoxTest {
namespace {

class WebBoxSkinPictures : public WebBoxFixture {
protected:
  void TearDown() override {
    WebBoxFixture::TearDown();
    // The other tests' boxes stay bare (no box reads the skins by now).
    CImageResMgr::GetInstance()->RestBkImages(0);
    CImageResMgr::GetInstance()->RestBkImages(1);
    std::error_code ec;
    std::filesystem::remove_all(World::Get().program / "GUIRes", ec);
  }
  // 0xRRGGBB of a pixel of a box's window as the display shows it.
  static uint32_t Shown(const std::string& title, int x, int y) {
    Display* d = World::Get().display;
    const Window window = WindowNamed(d, title);
    if (!window)
      return 0xFFFFFFFFu;
    XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xFFFFFFFFu;
    const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
  }
  static uint32_t Rgb(const char* uiid) { return GameTools::WebBoxSkinColour(0, uiid) & 0xFFFFFFu; }
  // Moves the box (sized to its page once loaded) to a known place and
  // waits until the display shows it there.
  bool PlaceAt(const std::string& name, int id, int x, int y, int width, int height) {
    if (Boxes().MoveWebBox(name, x, y, width, height) != 1)
      return false;
    return PumpUntil([&] {
      const auto b = Info(id);
      return b.x == x && b.y == y && b.screenRight - b.screenLeft == width && b.screenBottom - b.screenTop == height;
    });
  }
};

TEST_F(WebBoxSkinPictures, TheFrameShowsTheActiveAndInactiveLooks) {
  std::string error;
  ASSERT_TRUE(GameTools::WriteWebBoxSkin(Os::FromSystemPath(World::Get().program.string()), -1, "", &error)) << error;
  ASSERT_TRUE(CImageResMgr::GetInstance()->LoadBkImages()); // no box yet: nothing reads them meanwhile
  const std::string page = Page("skin.html", "<html><body>skin</body></html>");
  ASSERT_EQ(NewBox("SkinA", 0, 0, 400, 300, page), 1);
  const int a = WaitShown("SkinA");
  ASSERT_NE(a, 0);
  ASSERT_TRUE(PlaceAt("SkinA", a, 0, 0, 400, 300));
  // The newest box is the active one.
  EXPECT_TRUE(PumpUntil([&] { return Shown("SkinA", 1, 1) == Rgb("LTH"); }));
  EXPECT_EQ(Shown("SkinA", 100, 5), Rgb("TH"));

  ASSERT_EQ(NewBox("SkinB", 0, 0, 400, 300, page), 1);
  const int b = WaitShown("SkinB");
  ASSERT_NE(b, 0);
  ASSERT_TRUE(PlaceAt("SkinB", b, 400, 300, 400, 300));
  EXPECT_TRUE(PumpUntil([&] { return Shown("SkinB", 1, 1) == Rgb("LTH") && Shown("SkinA", 1, 1) == Rgb("LT"); }));
  EXPECT_EQ(Shown("SkinA", 100, 5), Rgb("T"));
  EXPECT_EQ(Shown("SkinA", 5, 100), Rgb("L"));

  // A click into the first box makes it the active one again.
  ASSERT_TRUE(PumpUntil([&] { return Info(a).screenLeft + 400 == Info(a).screenRight && Info(b).x == 400; }));
  const auto first = Info(a);
  Click(first.screenLeft + 3, first.screenTop + 150);
  EXPECT_TRUE(PumpUntil([&] { return Shown("SkinA", 1, 1) == Rgb("LTH") && Shown("SkinB", 1, 1) == Rgb("LT"); }));
  EXPECT_EQ(Shown("SkinA", 399 - 8, 5), Rgb("RTH"));
}

TEST_F(WebBoxSkinPictures, TitleButtonsHideAndCloseTheBox) {
  std::string error;
  ASSERT_TRUE(GameTools::WriteWebBoxSkin(Os::FromSystemPath(World::Get().program.string()), -1, "", &error)) << error;
  ASSERT_TRUE(CImageResMgr::GetInstance()->LoadBkImages());
  const std::string page = Page("buttons.html", "<html><body>buttons</body></html>");
  ASSERT_EQ(NewBox("Buttons", 0, 0, 400, 300, page), 1);
  const int id = WaitShown("Buttons");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(PlaceAt("Buttons", id, 0, 0, 400, 300));
  ASSERT_TRUE(PumpUntil([&] { return Shown("Buttons", 1, 1) == Rgb("LTH"); }));
  // Minimise (283 + 2 at 400 wide: 400 - 8 - 14 - 14 - 1) hides the box.
  const auto shown = Info(id);
  Click(shown.screenLeft + 400 - 8 - 14 - 14 - 1 + 4, shown.screenTop + 15);
  ASSERT_TRUE(PumpUntil([&] { return !Info(id).shown; }));
  EXPECT_NE(Info(id).id, 0);
  ASSERT_EQ(Boxes().ShowWebBox("Buttons"), 1);
  ASSERT_TRUE(PumpUntil([&] { return Info(id).shown; }));
  ASSERT_TRUE(PumpUntil([&] { return Shown("Buttons", 1, 1) != 0xFFFFFFFFu; }));
  const auto again = Info(id);
  Click(again.screenLeft + 400 - 8 - 4, again.screenTop + 15);
  EXPECT_TRUE(WaitGone(id));
}

} // namespace
} // namespace WebBoxTest
