// The consignment house on a real GL canvas with the game's window
// pictures, on the sale tab with a page of two listings: the frame, the
// sale frame, the tree beside it, each listing's item in its cell and its
// buy button, the third row empty below them. The picture is saved beside
// the test program (DealerWnd.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GameToServer/SharedRecords.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace dealerpixels {

using windowpixels::PictureAt;
constexpr uint32_t kDealerPotionIcon = windowpixels::kItemIcon;

// The house without its nearness close: no local player talks to an NPC
// here.
class StandingDealer : public DealerWnd {
public:
  using DealerWnd::DealerWnd;
  void UpDatedataM() override {
    RefreshIcons();
    RDWnd2DBaseCL::UpDatedataM();
  }
};

class DealerPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"DealerWnd"}, nullptr));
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

TEST_F(DealerPixels, TheSaleTabWithAPageOfListings) {
  auto* house = new StandingDealer("DealerWnd");
  house->SetShowEffect(false); // drawn at once, not faded in
  house->SetPosM(0, 10);
  auto listings = std::make_unique<ConsignItem[]>(3);
  const char* sellers[] = {"Ann", "Bob", "Cy"};
  for (int i = 0; i < 3; ++i) {
    ConsignItem& l = listings[size_t(i)];
    l.entryId = 100 + uint64_t(i);
    std::snprintf(l.sellerName, sizeof l.sellerName, "%s", sellers[i]);
    l.f3 = 10 * uint32_t(i + 1);
    l.f4 = 5;
    l.f5 = 3600;
    l.item.ItemGUID = 0x4000000000000001ull + uint64_t(i);
    l.item.TemplateID = 11; // the potion with the packs' icon
    std::snprintf(l.item.ItemName, sizeof l.item.ItemName, "Potion");
    l.item.Count = 20;
  }
  DealerWnd::ListHead head;
  head.category = 1;
  head.total = 3;
  house->OnSaleListAck(head, 2, listings.get());
  Present(); // joins the desktop
  DrawStraight(house);

  // Cells at (136, 86 + 41 row), buy buttons at (646, 90 + 41 row).
  const RDPoint at = house->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 200}, PictureAt(1991200000)},
      {{at.x + 136 + 16, at.y + 86 + 16}, PictureAt(kDealerPotionIcon)},
      {{at.x + 136 + 16, at.y + 86 + 41 + 16}, PictureAt(kDealerPotionIcon)},
      {{at.x + 646 + 3, at.y + 90 + 41 + 3}, PictureAt(1991200024)},
      {{at.x + 600, at.y + 400}, PictureAt(1991200020)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The third row has neither an item nor a button.
  EXPECT_FALSE(NearRgb(At(px, at.x + 136 + 16, at.y + 86 + 82 + 16), PictureAt(kDealerPotionIcon)));
  EXPECT_FALSE(NearRgb(At(px, at.x + 646 + 3, at.y + 90 + 82 + 3), PictureAt(1991200024)));
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\DealerWnd.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace dealerpixels
