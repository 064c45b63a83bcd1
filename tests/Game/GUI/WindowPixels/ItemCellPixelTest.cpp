// An item cell on a real GL canvas: its icon fills the cell, the cool-down
// sweep of a used skill covers it half-way through and is gone when the
// cool-down ends. The pictures come from the game's window images (the
// cells' sweep frames among them) and one icon of the test's own; the
// picture half-way is saved beside the test program (ItemCellSweep.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

const auto* const g_pixelVideo = ::testing::AddGlobalTestEnvironment(new GlSuiteEnvironment);

constexpr uint32_t kIcon = 1990300100;

class ItemCellPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    SetLogicClock(100000);
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(ItemCellPixels, IconThenSweepThenIconAgain) {
  RDWndBaseCL* made =
      Seams::ItemWindows().RDItemCtrlCL_RDItemCtrlCL("Item0", RDGetDeskTop(), 0, 0xFFFFFFFFu, 100, 100, 0);
  auto* cell = dynamic_cast<RDItemCtrlCL*>(made);
  ASSERT_NE(cell, nullptr);
  cell->SetSizeM(32, 32);
  ItemGUIDataCL record;
  record.Kind = 1;
  record.ObjID = 11; // casts skill 30 (CD 1000)
  record.Count = 42;
  record.Open = 1;
  record.Pos = 30;
  record.ItemGUID = 0x100000005ull;
  cell->SetItem(&record);
  RDGuiUpDatedataM();

  // The 64 x 64 icon scaled into the 32 x 32 cell: its colour at the centre,
  // its darker frame at the cell's edge, the desktop's black beside it.
  std::vector<uint32_t> px = PresentUntil({{{116, 110}, windowpixels::PictureAt(kIcon)}});
  EXPECT_TRUE(Near(At(px, 116, 110), windowpixels::PictureAt(kIcon))) << std::hex << At(px, 116, 110);
  EXPECT_EQ(At(px, 140, 110), 0u);

  Seams::ItemWindows().ObserverMgr_NotifySkillUsed(30);
  ASSERT_EQ(record.Cooling, 1u);
  SetLogicClock(100500);
  const uint32_t frame19 = windowpixels::PictureAt(RDItemCtrlCL::kSweepFirstImage + 19);
  px = PresentUntil({{{116, 110}, frame19}});
  EXPECT_TRUE(Near(At(px, 116, 110), frame19)) << std::hex << At(px, 116, 110);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\ItemCellSweep.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));

  SetLogicClock(101000);
  px = Present();
  EXPECT_TRUE(Near(At(px, 116, 110), windowpixels::PictureAt(kIcon))) << std::hex << At(px, 116, 110);
  EXPECT_EQ(record.Cooling, 0u);
  cell->SetItem(nullptr);
}

} // namespace
