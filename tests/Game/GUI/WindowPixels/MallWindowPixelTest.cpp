// The mall and its bulk purchase on a real GL canvas with the game's window
// pictures: the mall's frame, a discounted goods in the first cell whose
// list price is struck through in grey, a plain one beside it, and the
// bulk purchase over it. The pictures are saved beside the test program
// (GameMall.png, GameMallBulkBuy.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/GameMallBulkBuy.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace mallpixels {

using windowpixels::PictureAt;
constexpr uint32_t kMallGoodsIcon = windowpixels::kItemIcon; // item 11's
constexpr uint32_t kStrikeRgb = ::GameMall::kStrikeColour & 0xFFFFFFu;

class MallPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"GameMall", "GameMallBulkBuy"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(MallPixels, StruckListPriceAndTheBulkPurchase) {
  auto* mall = new ::GameMall("GameMall");
  mall->SetPosM(0, 0);
  const MallGoodsEntry goods[] = {{1, 11, 0, 1, 0, 40, 30}, {2, 11, 0, 1, 0, 50, 50}};
  mall->SetGoodsList(goods, 2);
  Present(); // joins the desktop
  DrawStraight(mall);

  auto* price = dynamic_cast<RDWnd2DRichEditCL*>(mall->TryFindChildM("Price0"));
  ASSERT_NE(price, nullptr);
  const RDPoint at = price->GetPosM();
  const int32_t lineY = at.y + price->GetSizeM().height / 2;
  // The line's start, left of the text, and the first cell's item.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {{{at.x - 3, lineY}, kStrikeRgb},
                                                            {{24 + 16, 92 + 16}, PictureAt(kMallGoodsIcon)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // Equal prices: nothing struck on the second cell's line.
  auto* plain = mall->TryFindChildM("Price1");
  const RDPoint plainAt = dynamic_cast<RDWnd2DBaseCL*>(plain)->GetPosM();
  EXPECT_FALSE(NearRgb(At(px, plainAt.x - 3, plainAt.y + 9), kStrikeRgb));
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameMall.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));

  mall->OpenBulkBuy(nullptr, nullptr); // nothing to buy: no dialog
  EXPECT_EQ(RDGetDeskTop()->TryFindChildM(GameMallBulkBuy::kName), nullptr);
  mall->SelectGoods(0);
  Present();
  auto* bulk = new GameMallBulkBuy(GameMallBulkBuy::kName);
  bulk->SetGoods(nullptr, &goods[0]);
  Present();
  DrawStraight(bulk);
  const RDPoint b = bulk->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> dialog = {{{b.x + 8, b.y + 160}, PictureAt(1901700052)}};
  px = PresentUntil(dialog);
  EXPECT_TRUE(NearRgb(At(px, b.x + 8, b.y + 160), PictureAt(1901700052))) << std::hex << At(px, b.x + 8, b.y + 160);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameMallBulkBuy.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace mallpixels
