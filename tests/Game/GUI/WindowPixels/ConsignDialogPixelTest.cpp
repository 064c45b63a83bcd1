// The consignment house's sale-order dialog and the market's buy dialog on a
// real GL canvas with the game's window pictures: each frame with its edits'
// wells, the item in its cell, OK and Cancel. The pictures are saved beside
// the test program (DelegateSell.png, MarketBuy.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DelegateSell.h"
#include "Game/GUI/Market/MarketBuy.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GameToServer/SharedRecords.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace consignpixels {

// The suite's one window is as large as its first test made it.
constexpr int32_t kConsignScreenW = 700, kConsignScreenH = 500;
constexpr uint32_t kConsignPotionIcon = 1990300100;
constexpr uint16_t kConsignPotion = 11; // the potion with the packs' icon

std::vector<GameTools::GuiImage> ConsignImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({kConsignPotionIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t ConsignColourAt(uint32_t id, int32_t x, int32_t y) {
  static const std::vector<GameTools::GuiImage> images = ConsignImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(x, y) & 0xFFFFFFu;
  return 0;
}

class ConsignPixels : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    ASSERT_TRUE(itemwnd::LoadTables());
    InstallGlTestFont();
    GlSuiteScreen* screen = GlSuiteScreen::Open("consign", kConsignScreenW, kConsignScreenH, ConsignImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"DelegateSell", "MarketBuy"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GameItemData::GetInstance()->ResetData();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    GameItemData::GetInstance()->ResetData();
    Seams::InstallItemWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kConsignScreenW + x] & 0xFFFFFFu;
  }
  // The dialog drawn at (20, 20); the points (in the dialog) read back
  // with the colours they must show, then saved as `shot`.
  void Check(RDWnd2DBaseCL* dialog, const std::vector<std::pair<RDPoint, uint32_t>>& inDialog, const char* shot) {
    dialog->SetShowEffect(false); // drawn at once, not faded in
    dialog->SetPosM(20, 20);
    PresentUiFrame(gl_, kConsignScreenW, kConsignScreenH); // joins the desktop
    DrawStraight(dialog);
    std::vector<std::pair<RDPoint, uint32_t>> points;
    for (const auto& [p, colour] : inDialog)
      points.push_back({{20 + p.x, 20 + p.y}, colour});
    std::vector<uint32_t> px = PresentUiUntil(gl_, kConsignScreenW, kConsignScreenH, points);
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(NearRgb(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + shot + ".png", kConsignScreenW, kConsignScreenH,
                                   px.data()));
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
  GameItemWindowSeam seam_;
};

TEST_F(ConsignPixels, TheSaleOrderWithAStackInItsCell) {
  auto* dialog = new DelegateSell("DelegateSell");
  ItemGUIDataCL stack;
  stack.ItemGUID = 0x4000000000000001ull;
  stack.ObjID = kConsignPotion;
  stack.Count = 10;
  stack.Pos = 22;
  stack.Open = 1;
  stack.IconID = kConsignPotionIcon;
  dialog->SetItem(&stack);
  ASSERT_EQ(dialog->GetSlot().ItemGUID, stack.ItemGUID);
  // Frame, the cell (98, 38) with the icon, the price well (94, 119), the
  // corners of OK (40, 196) and Cancel (160, 196).
  Check(dialog,
        {{{6, 200}, ConsignColourAt(1991210020, 6, 200)},
         {{98 + 18, 38 + 18}, ConsignColourAt(kConsignPotionIcon, 32, 32)},
         {{94 + 150, 119 + 11}, ConsignColourAt(1991210036, 150, 11)},
         {{40 + 3, 196 + 3}, ConsignColourAt(1991210028, 3, 3)},
         {{160 + 3, 196 + 3}, ConsignColourAt(1991210032, 3, 3)}},
        "DelegateSell");
}

TEST_F(ConsignPixels, TheMarketBuyWithAListing) {
  auto* dialog = new MarketBuy("MarketBuy");
  auto listing = std::make_unique<ConsignItem>();
  listing->entryId = 301;
  std::snprintf(listing->sellerName, sizeof listing->sellerName, "Ann");
  listing->f3 = 10;
  listing->f4 = 3;
  listing->item.ItemGUID = 0x4000000000000002ull;
  listing->item.TemplateID = kConsignPotion;
  listing->item.Count = 10;
  std::snprintf(listing->item.ItemName, sizeof listing->item.ItemName, "Potion");
  dialog->UpdateUI(*listing);
  // Frame, the cell (20, 38) with the icon, the count's well (94, 119), the
  // corners of OK and Cancel.
  Check(dialog,
        {{{6, 200}, ConsignColourAt(1991210040, 6, 200)},
         {{20 + 18, 38 + 18}, ConsignColourAt(kConsignPotionIcon, 32, 32)},
         {{94 + 150, 119 + 11}, ConsignColourAt(1991210056, 150, 11)},
         {{40 + 3, 196 + 3}, ConsignColourAt(1991210048, 3, 3)},
         {{160 + 3, 196 + 3}, ConsignColourAt(1991210052, 3, 3)}},
        "MarketBuy");
}

} // namespace consignpixels
