// The consignment house on a real GL canvas with the game's window
// pictures, on the sale tab with a page of two listings: the frame, the
// sale frame, the tree beside it, each listing's item in its cell and its
// buy button, the third row empty below them. The picture is saved beside
// the test program (DealerWnd.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GameToServer/SharedRecords.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace dealerpixels {

// The suite's one window is as large as its first test made it.
constexpr int32_t kDealerScreenW = 700, kDealerScreenH = 500;
constexpr uint32_t kDealerPotionIcon = 1990300100;

std::vector<GameTools::GuiImage> DealerImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({kDealerPotionIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t DealerCentreOf(uint32_t id) {
  static const std::vector<GameTools::GuiImage> images = DealerImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2) & 0xFFFFFFu;
  return 0;
}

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

class DealerPixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("dealer", kDealerScreenW, kDealerScreenH, DealerImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"DealerWnd"}, nullptr));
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
    return px[size_t(y) * kDealerScreenW + x] & 0xFFFFFFu;
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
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
  PresentUiFrame(gl_, kDealerScreenW, kDealerScreenH); // joins the desktop
  DrawStraight(house);

  // Cells at (136, 86 + 41 row), buy buttons at (646, 90 + 41 row).
  const RDPoint at = house->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 200}, DealerCentreOf(1991200000)},
      {{at.x + 136 + 16, at.y + 86 + 16}, DealerCentreOf(kDealerPotionIcon)},
      {{at.x + 136 + 16, at.y + 86 + 41 + 16}, DealerCentreOf(kDealerPotionIcon)},
      {{at.x + 646 + 3, at.y + 90 + 41 + 3}, DealerCentreOf(1991200024)},
      {{at.x + 600, at.y + 400}, DealerCentreOf(1991200020)}};
  std::vector<uint32_t> px = PresentUiUntil(gl_, kDealerScreenW, kDealerScreenH, points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(NearRgb(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  // The third row has neither an item nor a button.
  EXPECT_FALSE(NearRgb(At(px, at.x + 136 + 16, at.y + 86 + 82 + 16), DealerCentreOf(kDealerPotionIcon)));
  EXPECT_FALSE(NearRgb(At(px, at.x + 646 + 3, at.y + 90 + 82 + 3), DealerCentreOf(1991200024)));
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\DealerWnd.png", kDealerScreenW, kDealerScreenH, px.data()));
}

} // namespace dealerpixels
