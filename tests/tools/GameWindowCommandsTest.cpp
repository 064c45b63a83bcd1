// gametool window-layouts and window-images: the layouts load into the
// windows the descriptions name, and every picture is one colour of its own
// inside a darker frame.
#include "tools/GameWindowCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "tools/GameWindowLayouts.h"

namespace {

// The window manager is shared by the whole process. It is reset before and after a test, so
// windows built by one test are not found by the next, nor by another suite in the same program.
class GameWindowCommands : public testing::Test {
protected:
  void SetUp() override { RDUIManagerCL::ResetForTest(); }
  void TearDown() override { RDUIManagerCL::ResetForTest(); }
  int Run(const std::vector<std::string>& args) {
    std::ostringstream err;
    const int status = GameTools::RunGameWindowCommand(args, err);
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string errors;
};

} // namespace

TEST_F(GameWindowCommands, LayoutsBuildTheDescribedWindows) {
  const std::string layouts = folder.System("GUILayout").string();
  ASSERT_EQ(Run({"window-layouts", layouts}), 0) << errors;
  for (const GameTools::WindowDescription& d : GameTools::GameWindowDescriptions()) {
    SCOPED_TRACE(d.name);
    auto* wnd = new RDWnd2DBaseCL(d.name, RDGetDeskTop(), 0);
    // The command was given the system's form of the path; the layout loader gets the same folder
    // written with backslashes.
    ASSERT_TRUE(wnd->LoadLayOut(folder.Path() + "\\GUILayout\\" + d.name + ".lay"));
    EXPECT_EQ(wnd->GetPosM(), (RDPoint{d.x, d.y}));
    // The count has to match exactly: the loop below finds a missing control by name, but would
    // not notice one too many.
    ASSERT_EQ(wnd->GetChildCountM(), static_cast<int32_t>(d.controls.size()));
    for (const GameTools::WindowControlDescription& c : d.controls) {
      auto* child = dynamic_cast<RDWnd2DBaseCL*>(wnd->FindChildM(c.name));
      ASSERT_NE(child, nullptr) << c.name;
      EXPECT_EQ(child->GetPosM(), (RDPoint{c.x, c.y})) << c.name;
      // Type 1 must load as an image, 2 as a button and 13 as an item control; a class derived
      // from these passes as well. The last line lets other types through unchecked, so a new type
      // that needs its own class needs a line here.
      const bool kindMatches = (c.type == 1 && dynamic_cast<RDWnd2DImageCL*>(child) != nullptr) ||
                               (c.type == 2 && dynamic_cast<RDWnd2DButtonCL*>(child) != nullptr) ||
                               (c.type == 13 && dynamic_cast<RDWnd2DItemCtrl*>(child) != nullptr) ||
                               (c.type != 1 && c.type != 2 && c.type != 13);
      EXPECT_TRUE(kindMatches) << c.name << " type " << c.type;
      // A described tip is written as the control's hint (shown on hover).
      if (!c.hint.empty())
        EXPECT_NE(GameTools::GameWindowLayoutText(d).find("UIID=\"" + c.name + "\" UIHint=\"" + c.hint + "\""),
                  std::string::npos)
            << c.name;
    }
  }
  // Checked for null before it is dereferenced below, so a renamed window fails the test instead
  // of crashing it.
  const GameTools::WindowDescription* pattern = GameTools::FindGameWindow("PatternWindow");
  ASSERT_NE(pattern, nullptr);
  EXPECT_NE(GameTools::GameWindowLayoutText(*pattern).find("UIID=\"GUI_2\""), std::string::npos);

  // Only the named windows; a name nobody describes writes nothing.
  const std::string one = folder.System("one").string();
  ASSERT_EQ(Run({"window-layouts", one, "PatternWindow"}), 0) << errors;
  EXPECT_TRUE(std::filesystem::exists(folder.System("one/PatternWindow.lay")));
  const std::string none = folder.System("none").string();
  // One good name beside the unknown one shows that all names are checked before anything is
  // written: not even the folder may exist afterwards.
  EXPECT_EQ(Run({"window-layouts", none, "PatternWindow", "Nobody"}), 2);
  EXPECT_NE(errors.find("Nobody"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.System("none")));
}

TEST_F(GameWindowCommands, EveryPictureIsAColourOfItsOwnInAFrame) {
  const std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  std::set<uint32_t> ids, colours;
  for (const GameTools::GuiImage& image : images) {
    SCOPED_TRACE(image.id);
    const GameTools::Picture& p = image.picture;
    // Three by three is the smallest picture with a frame of one pixel and something inside it;
    // its middle is then (1, 1).
    ASSERT_GE(p.width, 3);
    ASSERT_GE(p.height, 3);
    const uint32_t inside = p.At(p.width / 2, p.height / 2);
    // The top byte is alpha, so the inside is fully opaque.
    EXPECT_EQ(inside >> 24, 0xFFu);
    EXPECT_NE(p.At(0, 0), inside);
    EXPECT_EQ(p.At(p.width - 1, p.height / 2), p.At(0, 0));
    // (1, 1) already has the inside colour, which fixes the frame at one pixel wide.
    EXPECT_EQ(p.At(1, 1), inside);
    // The fill can be asked for by id alone, and has to agree with what the drawing code put into
    // the picture.
    EXPECT_EQ(GameTools::GameWindowImageFill(image.id), inside) << "the fill without the drawing";
    ids.insert(image.id);
    colours.insert(inside);
  }
  // The set drops repeated ids, so equal sizes mean that no id occurs twice. The colours are
  // checked the same way below.
  EXPECT_EQ(ids.size(), images.size()) << "each id once";
  // An id two windows name is one picture: both must want it at one size
  // (else one window would show the other's picture).
  std::map<uint32_t, std::pair<int, int>> sizes;
  // An entry stands for a run of ids of one size: first 100 with count 3 covers 100, 101 and 102.
  for (const GameTools::WindowDescription& w : GameTools::GameWindowDescriptions())
    for (const GameTools::WindowImageDescription& image : w.images)
      for (int32_t k = 0; k < image.count; ++k) {
        // try_emplace leaves an existing entry as it is, so the size seen first stays and later
        // windows are compared with it. For a new id the comparison is with the size just stored.
        const auto [at, fresh] = sizes.try_emplace(image.first + uint32_t(k), image.width, image.height);
        EXPECT_EQ(at->second, (std::pair<int, int>(image.width, image.height)))
            << w.name << " names picture " << at->first << " at another size";
      }
  // With no colour used twice, a colour seen on the screen tells which picture was drawn.
  EXPECT_EQ(colours.size(), images.size()) << "each its own colour";
  EXPECT_TRUE(ids.count(1990900004) && ids.count(1990900007)) << "a button's four states";
  // An id without a picture gives 0, which no real fill can be since those have alpha 0xFF. The
  // check for ids keeps the test valid if one of these numbers is described some day.
  for (const uint32_t unknown : {0u, 1990900003u, 0xFFFFFFFFu})
    if (!ids.count(unknown))
      EXPECT_EQ(GameTools::GameWindowImageFill(unknown), 0u) << unknown;
  ASSERT_EQ(Run({"window-images", folder.System("resource2").string()}), 0) << errors;
  // Only asks that something was written; the pictures themselves were checked above.
  EXPECT_FALSE(std::filesystem::is_empty(folder.System("resource2")));
}
