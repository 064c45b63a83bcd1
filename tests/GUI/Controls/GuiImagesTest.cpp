// gametool gui-images: the toolkit's fixed images, read back through the
// pack index and the game side's images as the controls see them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ControlFixture.h"
#include "Platform/Os/SystemPath.h"
#include "tools/GuiImageCommands.h"

namespace {

class GuiImages : public ControlTest {};

} // namespace

TEST_F(GuiImages, TheCommandLaysOutEveryFixedImageWithTransparentCorners) {
  std::ostringstream err;
  ASSERT_EQ(GameTools::RunGuiImageCommand({"gui-images", Os::ToSystemPath(PackFolder())}, err), 0) << err.str();
  OpenCanvas();
  struct Run {
    uint32_t first;
    std::vector<uint32_t> offsets;
    int32_t w, h;
  };
  const Run runs[] = {
      {ids::kScrollThumb, {0, 1, 2, 3}, 16, 20},
      {ids::kScrollUp, {0, 1, 2, 3}, 16, 16},
      {ids::kScrollDown, {0, 1, 2, 3}, 16, 16},
      {ids::kScrollTrack, {0}, 16, 30},
      {ids::kButton, {0, 1, 2, 3}, 60, 20},
      {ids::kButtonSparse, {0, 2}, 60, 20},
      {ids::kFrame, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8, 8},
      {ids::kHighlight, {0, 1}, 64, 16},
      {ids::kCheckBox, {0, 1}, 16, 16},
      {ids::kTreeIcon, {0, 1}, 12, 12},
      {ids::kMenu, {0, 1, 2}, 64, 18},
      {ids::kSlot, {0}, 36, 36},
  };
  size_t count = 0;
  for (const Run& run : runs) {
    for (const uint32_t offset : run.offsets) {
      const uint32_t id = run.first + offset;
      ++count;
      ASSERT_NE(canvas_->IsImageAvailable(id), 0) << id;
      RDSmartPtr<ITexture> t = canvas_->GetTexture(id);
      ASSERT_TRUE(t) << id;
      EXPECT_EQ((std::pair{t->GetWidth(), t->GetHeight()}), (std::pair{run.w, run.h})) << id;
      // Every corner pixel is transparent, the middle is not.
      for (const auto& [x, y] : {std::pair{0, 0}, {run.w - 1, 0}, {0, run.h - 1}, {run.w - 1, run.h - 1}})
        EXPECT_FALSE(t->HitTest(x, y)) << id << " " << x << "," << y;
      EXPECT_TRUE(t->HitTest(run.w / 2, run.h / 2)) << id;
    }
  }
  EXPECT_EQ(GameTools::GuiFixedImages().size(), count);
  // The sparse group really lacks its mouse-over and disabled images.
  EXPECT_EQ(canvas_->IsImageAvailable(ids::kButtonSparse + 1), 0);
  EXPECT_EQ(canvas_->IsImageAvailable(ids::kButtonSparse + 3), 0);
  // Each image has a colour of its own.
  std::map<uint32_t, uint32_t> colours;
  for (const GameTools::GuiImage& image : GameTools::GuiFixedImages())
    EXPECT_TRUE(colours.emplace(image.picture.At(image.picture.width / 2, 1), image.id).second) << image.id;

  EXPECT_EQ(GameTools::RunGuiImageCommand({"gui-images"}, err), 2);
  EXPECT_EQ(GameTools::RunGuiImageCommand({"gui-images", "a", "b"}, err), 2);
  EXPECT_EQ(GameTools::RunGuiImageCommand({"gui-image", "a"}, err), -1);
  // Run-time ids belong to no pack.
  EXPECT_FALSE(GameTools::WriteGuiImageFolder(PackFolder(), {{2000000100u, GameTools::GuiPicture(4, 4, ~0u)}}));
}
