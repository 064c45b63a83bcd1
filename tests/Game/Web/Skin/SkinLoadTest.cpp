/*
 * Checks how CImageResMgr loads the skins from their layout files and numbered pictures. SkinLoad
 * provides a folder but no store, so a test writes the skins, changes files, and then constructs a
 * store that reads the result. The cases show that type 0 is required and type 1 optional: a fault
 * in WebBox2.lay leaves both unloaded, while a broken Register.lay costs type 1 alone.
 */
#include "SkinFixture.h"

#include "Game/Web/CGdiPlusBmp.h"
#include "Platform/Dialog/SkinImage.h"

#include <functional>

namespace WebSkinTest {
namespace {

class SkinLoad : public SkinFolder {};

struct LoadCase {
  const char* what;
  std::function<void(SkinLoad&)> change; // after both skins were written
  // What LoadBkImages returns. It goes with type 0: a missing type 1 still gives true.
  bool result;
  bool type0, type1;
};

// A picture's middle pixel, 0 without it.
uint32_t Middle(const CGdiPlusBmp* image) {
  // The middle is clear of the picture's dark edge, so it has the plain colour.
  return image && image->Image() ? image->Image()->Pixel(image->GetWidth() / 2, image->GetHeight() / 2) : 0;
}

TEST_F(SkinLoad, SkinFilesLoadWholeOrNotAtAll) {
  // A UIID is searched from the top and the search ends at its match, ignoring case. A Property
  // without UIID therefore fails the skin when it comes first and does no harm after the last
  // match.
  const LoadCase cases[] = {
      {"both skins", [](SkinLoad&) {}, true, true, true},
      {"type 0 without RTH fails both", [](SkinLoad& t) { t.Edit("WebBox2.lay", "UIID=\"RTH\"", "UIID=\"XX\""); },
       false, false, false},
      {"broken Register.lay: type 1 only is missing",
       [](SkinLoad& t) { t.Overwrite("Register.lay", "<Root><ClassProperty><Property UIID="); }, true, true, false},
      {"no layout file", [](SkinLoad& t) { t.Remove("WebBox2.lay"); }, false, false, false},
      {"no Root",
       [](SkinLoad& t) {
         // Edit replaces one occurrence, so the opening and closing tags are changed separately.
         // The file stays well formed and lacks nothing but the expected name.
         t.Edit("WebBox2.lay", "<Root>", "<Other>");
         t.Edit("WebBox2.lay", "</Root>", "</Other>");
       },
       false, false, false},
      {"no ClassProperty",
       [](SkinLoad& t) {
         t.Edit("WebBox2.lay", "<ClassProperty>", "<Class>");
         t.Edit("WebBox2.lay", "</ClassProperty>", "</Class>");
       },
       false, false, false},
      {"a Property without UIID before the match",
       [](SkinLoad& t) { t.Edit("WebBox2.lay", "<ClassProperty>", "<ClassProperty><Property ImageID=\"10\" />"); },
       false, false, false},
      {"a Property without UIID after every match",
       [](SkinLoad& t) { t.Edit("WebBox2.lay", "</ClassProperty>", "<Property ImageID=\"10\" /></ClassProperty>"); },
       true, true, true},
      {"UIID in another case", [](SkinLoad& t) { t.Edit("WebBox2.lay", "UIID=\"LT\"", "UIID=\"lT\""); }, true, true,
       true},
      {"ImageID leaving the folder",
       [](SkinLoad& t) { t.Edit("WebBox2.lay", "ImageID=\"10\"", "ImageID=\"../../x\""); }, false, false, false},
      {"ImageID not a number", [](SkinLoad& t) { t.Edit("WebBox2.lay", "ImageID=\"10\"", "ImageID=\"1x\""); }, false,
       false, false},
      {"ImageID missing", [](SkinLoad& t) { t.Edit("WebBox2.lay", "ImageID=\"10\"", ""); }, false, false, false},
      {"a button without its third state", [](SkinLoad& t) { t.Remove("106.PNG"); }, false, false, false},
      {"a button's ImageID not a number",
       [](SkinLoad& t) { t.Edit("WebBox2.lay", "ImageID=\"104\"", "ImageID=\"x104\""); }, false, false, false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's damage, so that each case starts from two complete skins.
    std::filesystem::remove_all(dir_ / "GUIRes");
    WriteSkins();
    // A picture where "../../x" would lead: it must not be taken.
    std::ofstream(dir_ / "x.PNG", std::ios::binary) << std::ifstream(SkinPath("10.PNG"), std::ios::binary).rdbuf();
    c.change(*this);
    CImageResMgr store(program_);
    EXPECT_EQ(store.LoadBkImages(), c.result);
    EXPECT_EQ(store.IsLoaded(0), c.type0);
    EXPECT_EQ(store.IsLoaded(1), c.type1);
    EXPECT_EQ(store.GetMinWidth(), c.type0 ? 48 : 0);
    EXPECT_EQ(store.GetMinHeight(), c.type0 ? 48 : 0);
    // A failed skin keeps no picture.
    if (!c.type0) {
      // The close button's pictures must be gone even when the fault lay elsewhere, as with the
      // missing RTH.
      EXPECT_EQ(store.Images(0, CImageResMgr::kBtnClose), nullptr);
    }
  }
}

TEST_F(SkinLoad, PicturesAreTakenByNumber) {
  WriteSkins();
  // "LT" names the picture of "LB"; a button's run starts where its ImageID says.
  Edit("WebBox2.lay", "ImageID=\"10\"", "ImageID=\"12\"");
  CImageResMgr store(program_);
  ASSERT_TRUE(store.LoadBkImages());
  EXPECT_EQ(Middle(store.Image(0, CImageResMgr::kLT)), Colour(0, "LB"));
  // A button's four states have consecutive numbers from its ImageID on, so a run starting at 104
  // has its third state in 106.
  for (int state = 0; state < 4; ++state)
    EXPECT_EQ(Middle(store.Image(0, CImageResMgr::kBtnClose, state)), Colour(0, "BtnClose", state)) << state;
  // Parts a skin does not use have no picture.
  EXPECT_EQ(store.Image(0, CImageResMgr::kImgTitle), nullptr);
  EXPECT_EQ(store.Image(1, CImageResMgr::kBtnMin), nullptr);
  EXPECT_EQ(Middle(store.Image(1, CImageResMgr::kImgTitle)), Colour(1, "ImgTitle"));
}

TEST_F(SkinLoad, MinimumComesFromTheCornerAndEdgeTiles) {
  WriteSkins();
  // Overwrites the picture a UIID refers to with one of another size, which has to happen before
  // the store loads.
  auto picture = [&](const char* uiid, int w, int h) {
    ASSERT_TRUE(
        GameTools::WriteWebBoxSkinPicture(program_, GameTools::WebBoxSkinImageId(0, uiid), w, h, Colour(0, uiid)));
  };
  picture("RT", 20, 16);
  picture("T", 16, 25);
  picture("LT", 18, 22);
  picture("L", 16, 17);
  picture("LB", 16, 19);
  CImageResMgr store(program_);
  ASSERT_TRUE(store.LoadBkImages());
  // 20 + 16 + 18 = 54 from RT, T and LT. The sizes differ so that a wrong tile shows in the sum.
  EXPECT_EQ(store.GetMinWidth(), 20 + 16 + 18);
  // 17 + 19 + 22 = 58 from L, LB and LT. T's height of 25 has no part in it, though it is the
  // largest.
  EXPECT_EQ(store.GetMinHeight(), 17 + 19 + 22);
}

} // namespace
} // namespace WebSkinTest
