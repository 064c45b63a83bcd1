// The sky's prize wheel on a real GL canvas with the game's window pictures,
// mid-spin: the prizes in their cells (the potions with their icon), the
// light that runs lit under its cell while the others stay dark, the taken
// mark on a taken slot. The
// picture is saved beside the test program (GodsMagicBox.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/TurnMagicBox.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace magicpixels {

// The potion's icon of the item fixture's rows (the trade suite's picture).
constexpr uint32_t kWheelPotionIcon = 1990300100;
constexpr uint32_t kWheelLightImage = 1902600010, kWheelFrameImage = 1902600000;

class MagicBoxPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(
        GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"TurnMagicBox"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    // The wheel's end asks the item store for a refresh: made here, not in
    // the next test's first frame.
    GameItemData::GetInstance()->UpdataItemToUI();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(MagicBoxPixels, MidSpin) {
  auto* box = new GodsMagicBox("GodsMagicBox");
  box->SetShowEffect(false); // drawn at once, not faded in
  box->SetPosM(20, 20);
  box->SetData("elixir[2],sword[1],elixir[5],sword[1],elixir[3],sword[1],elixir[9],sword[1]\n6,4\n1\n0");
  ASSERT_TRUE(box->IsTiming());
  // The light runs on until it stands on slot 3.
  for (int i = 0; i < 1000 && box->GetLitPosition() != 3; ++i)
    box->OnTimer();
  ASSERT_EQ(box->GetLitPosition(), 3);
  Present(); // joins the desktop
  DrawStraight(box);
  // The lights passed fade out (20 of 255 a frame) behind the lit one.
  for (int i = 0; i < 13; ++i)
    Present();

  const RDPoint at = box->GetPosM();
  const auto place = [&](const char* child) {
    const RDPoint p = box->TryFindChildM(child) != nullptr
                          ? dynamic_cast<RDWnd2DBaseCL*>(box->TryFindChildM(child))->GetPosM()
                          : RDPoint{0, 0};
    return RDPoint{at.x + p.x, at.y + p.y};
  };
  const RDPoint item1 = place("Item1"), item3 = place("Item3"), item6 = place("Item6");
  const RDPoint light3 = place("Light3"), light5 = place("Light5");
  const Points points = {{{item1.x + 24, item1.y + 24}, windowpixels::PictureAt(kWheelPotionIcon, 32, 32)},
                         {{item3.x + 24, item3.y + 24}, windowpixels::PictureAt(kWheelPotionIcon, 32, 32)},
                         // The lit light shows around its cell, a dark one the frame beneath.
                         {{light3.x + 3, light3.y + 32}, windowpixels::PictureAt(kWheelLightImage, 3, 32)},
                         {{light5.x + 3, light5.y + 32},
                          windowpixels::PictureAt(kWheelFrameImage, light5.x - at.x + 3, light5.y - at.y + 32)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The taken mark, drawn see-through as an empty record is: its green over
  // the frame's grey.
  const uint32_t taken = At(px, item6.x + 24, item6.y + 24);
  EXPECT_GT(int((taken >> 8) & 0xFF), int((taken >> 16) & 0xFF) + 0x20) << std::hex << taken;
  EXPECT_GT(int((taken >> 8) & 0xFF), int(taken & 0xFF) + 0x20) << std::hex << taken;
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GodsMagicBox.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace magicpixels
