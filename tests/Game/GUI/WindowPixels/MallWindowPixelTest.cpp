// The mall and its bulk purchase on a real GL canvas with the game's window
// pictures: the mall's frame, a discounted goods in the first cell whose
// list price is struck through in grey, a plain one beside it, and the
// bulk purchase over it. The pictures are saved beside the test program
// (GameMall.png, GameMallBulkBuy.png).
#include <gtest/gtest.h>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/GameMallBulkBuy.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace mallpixels {

// The suite's one window is as large as its first test made it.
constexpr int32_t kMallScreenW = 700, kMallScreenH = 500;
constexpr uint32_t kMallGoodsIcon = 1990300100; // item 11's
constexpr uint32_t kStrikeRgb = ::GameMall::kStrikeColour & 0xFFFFFFu;

std::vector<GameTools::GuiImage> MallImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({kMallGoodsIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t MallCentreOf(uint32_t id) {
  static const std::vector<GameTools::GuiImage> images = MallImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2) & 0xFFFFFFu;
  return 0;
}

class MallPixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("mall", kMallScreenW, kMallScreenH, MallImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"GameMall", "GameMallBulkBuy"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    Seams::InstallItemWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kMallScreenW + x] & 0xFFFFFFu;
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
  GameItemWindowSeam seam_;
};

TEST_F(MallPixels, StruckListPriceAndTheBulkPurchase) {
  auto* mall = new ::GameMall("GameMall");
  mall->SetPosM(0, 0);
  const MallGoodsEntry goods[] = {{1, 11, 0, 1, 0, 40, 30}, {2, 11, 0, 1, 0, 50, 50}};
  mall->SetGoodsList(goods, 2);
  PresentUiFrame(gl_, kMallScreenW, kMallScreenH); // joins the desktop
  DrawStraight(mall);

  auto* price = dynamic_cast<RDWnd2DRichEditCL*>(mall->TryFindChildM("Price0"));
  ASSERT_NE(price, nullptr);
  const RDPoint at = price->GetPosM();
  const int32_t lineY = at.y + price->GetSizeM().height / 2;
  // The line's start, left of the text, and the first cell's item.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {{{at.x - 3, lineY}, kStrikeRgb},
                                                            {{24 + 16, 92 + 16}, MallCentreOf(kMallGoodsIcon)}};
  std::vector<uint32_t> px = PresentUiUntil(gl_, kMallScreenW, kMallScreenH, points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(NearRgb(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  // Equal prices: nothing struck on the second cell's line.
  auto* plain = mall->TryFindChildM("Price1");
  const RDPoint plainAt = dynamic_cast<RDWnd2DBaseCL*>(plain)->GetPosM();
  EXPECT_FALSE(NearRgb(At(px, plainAt.x - 3, plainAt.y + 9), kStrikeRgb));
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameMall.png", kMallScreenW, kMallScreenH, px.data()));

  mall->OpenBulkBuy(nullptr, nullptr); // nothing to buy: no dialog
  EXPECT_EQ(RDGetDeskTop()->TryFindChildM(GameMallBulkBuy::kName), nullptr);
  mall->SelectGoods(0);
  PresentUiFrame(gl_, kMallScreenW, kMallScreenH);
  auto* bulk = new GameMallBulkBuy(GameMallBulkBuy::kName);
  bulk->SetGoods(nullptr, &goods[0]);
  PresentUiFrame(gl_, kMallScreenW, kMallScreenH);
  DrawStraight(bulk);
  const RDPoint b = bulk->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> dialog = {{{b.x + 8, b.y + 160}, MallCentreOf(1901700052)}};
  px = PresentUiUntil(gl_, kMallScreenW, kMallScreenH, dialog);
  EXPECT_TRUE(NearRgb(At(px, b.x + 8, b.y + 160), MallCentreOf(1901700052))) << std::hex << At(px, b.x + 8, b.y + 160);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameMallBulkBuy.png", kMallScreenW, kMallScreenH, px.data()));
}

} // namespace mallpixels
