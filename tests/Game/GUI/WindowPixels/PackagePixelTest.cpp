// The bag on a real GL canvas: a stack's icon with its count, a stack the
// trade holds drawn locked, and a potion whose skill was just used under
// its cool-down sweep half-way through. The picture is saved beside the
// test program (Package.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace bagpixels {

constexpr uint32_t kPotionIcon = 1990300100;
constexpr int32_t kBagX = 20, kBagY = 20;

class PackagePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"Package"}, nullptr));
    SetLogicClock(100000);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }
  // The centre of bag cell n on the screen.
  static std::pair<int, int> CellCentre(int32_t n) {
    return {kBagX + 20 + 40 * (n % 8) + 16, kBagY + 70 + 40 * (n / 8) + 16};
  }

  GameItemWindowSeam seam_;
};

TEST_F(PackagePixels, CountsALockAndASweep) {
  auto* bag = new Package("Package");
  bag->SetPosM(kBagX, kBagY);
  ItemGUIDataCL* records = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  for (int32_t n = 0; n < 3; ++n) {
    ItemGUIDataCL& r = records[n];
    r.Kind = 1;
    r.ObjID = 11; // the potion: casts skill 30 (CD 1000)
    r.IconID = kPotionIcon;
    r.Count = uint32_t(12 + n);
    r.Pos = 22 + n;
    r.ItemGUID = 0x100000001ull + uint64_t(n);
  }
  // The trade holds the second stack: the lock pass marks it.
  ItemGUIDataStore::GetInstance()->GetExchangeData()[0].ItemGUID = records[1].ItemGUID;
  bag->RefreshAll();

  const auto [x0, y0] = CellCentre(0);
  const auto [x1, y1] = CellCentre(1);
  const auto [x2, y2] = CellCentre(2);
  std::vector<uint32_t> px = PresentUntil({{{x0, y0}, windowpixels::PictureAt(kPotionIcon)}});
  EXPECT_TRUE(Near(At(px, x0, y0), windowpixels::PictureAt(kPotionIcon))) << std::hex << At(px, x0, y0);
  EXPECT_EQ(records[1].lock, 1);
  // Translucent over the bag's background: neither the icon nor the frame.
  EXPECT_FALSE(Near(At(px, x1, y1), windowpixels::PictureAt(kPotionIcon))) << std::hex << At(px, x1, y1);
  EXPECT_NE(At(px, x1, y1), 0u);

  // The potions' skill used: the sweep half-way through.
  Seams::ItemWindows().ObserverMgr_NotifySkillUsed(30);
  SetLogicClock(100500);
  const uint32_t frame19 = windowpixels::PictureAt(RDItemCtrlCL::kSweepFirstImage + 19);
  px = PresentUntil({{{x2, y2}, frame19}});
  EXPECT_TRUE(Near(At(px, x2, y2), frame19)) << std::hex << At(px, x2, y2);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\Package.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  ItemGUIDataStore::GetInstance()->GetExchangeData()[0].ItemGUID = 0;
}

} // namespace bagpixels
