// The demo's caption table (tools/windows/*.def) and what it draws: every
// button of every described window carries a caption, a pictogram or its
// window's own text; each pictogram is a mark of its own; a ticked check box
// shows its tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/GameWindowLayouts.h"
#include "tools/demo/DemoCaptions.h"
#include "tools/demo/DemoFolder.h"
#include "tools/demo/DemoPictograms.h"

namespace {

using Demo::DemoPictogram;
using GameTools::Picture;

// The pixels of `a` far (by more than 48 in a channel) from `b`'s.
int FarPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int shift : {0, 8, 16})
        if (std::abs(int((a.At(x, y) >> shift) & 0xFF) - int((b.At(x, y) >> shift) & 0xFF)) > 48) {
          ++n;
          break;
        }
  return n;
}

// The described picture of that id: its size; {0, 0} when none.
std::pair<int, int> DescribedSize(uint32_t id) {
  for (const GameTools::WindowDescription& w : GameTools::GameWindowDescriptions())
    for (const GameTools::WindowImageDescription& image : w.images)
      if (id >= image.first && id - image.first < uint32_t(std::max(image.count, 0)))
        return {image.width, image.height};
  return {0, 0};
}

} // namespace

TEST(DemoCaptionsTest, EveryButtonOfEveryDescribedWindowSaysWhatItDoes) {
  std::vector<std::string> blank;
  for (const GameTools::WindowDescription& w : GameTools::GameWindowDescriptions())
    for (const GameTools::WindowControlDescription& c : w.controls)
      if (c.type == 2 && c.image != 0 && Demo::FindButtonCaption(c.image) == nullptr)
        blank.push_back(w.name + "\\" + c.name + " (" + std::to_string(c.image) + ")");
  EXPECT_TRUE(blank.empty()) << "buttons without WINDOW_CAPTION, WINDOW_PICTOGRAM or WINDOW_CODE_CAPTION: "
                             << ::testing::PrintToString(blank);
  // Each caption names a described picture (a typo would caption nothing),
  // a button's a button's run, a panel's box within its picture; a
  // pictogram stands on a small plate and says what it does on hover.
  for (const Demo::DemoCaption& c : Demo::DemoCaptions()) {
    SCOPED_TRACE(c.image);
    const auto [width, height] = DescribedSize(c.image);
    ASSERT_GT(width, 0) << "not a described picture";
    if (c.kind == Demo::DemoCaption::Kind::Panel) {
      EXPECT_LE(c.x + c.width, width);
      EXPECT_LE(c.y + c.height, height);
    } else if (c.kind == Demo::DemoCaption::Kind::Button) {
      EXPECT_TRUE(c.pictogram != DemoPictogram::None || !c.text.empty());
    }
  }
  for (const GameTools::WindowDescription& w : GameTools::GameWindowDescriptions())
    for (const GameTools::WindowControlDescription& c : w.controls)
      if (const Demo::DemoCaption* caption = c.type == 2 ? Demo::FindButtonCaption(c.image) : nullptr;
          caption != nullptr && caption->pictogram != DemoPictogram::None)
        EXPECT_FALSE(c.hint.empty()) << w.name << "\\" << c.name << ": a pictogram without a tip";
}

TEST(DemoCaptionsTest, EachPictogramIsAMarkOfItsOwnOnASmallPlate) {
  std::map<int, Picture> drawn;
  for (int kind = int(DemoPictogram::Close); kind <= int(DemoPictogram::Replay); ++kind) {
    SCOPED_TRACE(kind);
    for (const int side : {12, 24}) {
      Demo::DemoCanvas canvas(Demo::DemoButton(uint16_t(side), uint16_t(side), Demo::DemoFolderIds::kButtonTint, 0));
      Demo::DrawPictogram(canvas, DemoPictogram(kind), 0, 0, side, side, Demo::ButtonCaptionColour(0));
      const Picture bare = Demo::DemoButton(uint16_t(side), uint16_t(side), Demo::DemoFolderIds::kButtonTint, 0);
      // Strokes, but not a filled plate.
      EXPECT_GE(FarPixels(canvas.Get(), bare), side * side / 16) << side;
      EXPECT_LE(FarPixels(canvas.Get(), bare), side * side * 3 / 4) << side;
      if (side == 24)
        drawn[kind] = canvas.Take();
    }
  }
  // No two alike.
  for (auto a = drawn.begin(); a != drawn.end(); ++a)
    for (auto b = std::next(a); b != drawn.end(); ++b)
      EXPECT_GT(FarPixels(a->second, b->second), 12) << a->first << " and " << b->first;
}

TEST(DemoCaptionsTest, ATickedBoxShowsItsTickAndAButtonItsCaptionInEveryState) {
  for (const bool radio : {false, true}) {
    SCOPED_TRACE(radio);
    const Picture clear = Demo::DemoCheckBox(16, 16, false, radio);
    const Picture ticked = Demo::DemoCheckBox(16, 16, true, radio);
    EXPECT_GE(FarPixels(ticked, clear), 20);
  }
  // A caption of the table drawn into each of its button's four pictures.
  const Demo::DemoCaption* ok = Demo::FindButtonCaption(1990903010); // the message box's OK
  ASSERT_NE(ok, nullptr);
  for (int state = 0; state < 4; ++state) {
    const Picture bare = Demo::DemoButton(80, 28, Demo::DemoFolderIds::kButtonTint, state);
    Picture captioned = bare;
    Demo::DrawCaptionsOf(ok->image + uint32_t(state), captioned);
    EXPECT_GE(FarPixels(captioned, bare), 40) << state;
  }
}
