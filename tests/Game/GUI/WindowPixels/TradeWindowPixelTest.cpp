// The trade window on a real GL canvas with the game's window pictures, the
// bag it opened beside itself: its frame, an item in each side's first
// cell, the partner's lock light and the exchange button as they change
// when both sides lock. The picture is saved beside the test program
// (ItemExchange.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Trade/ItemExchange.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace tradepixels {

// The suite's one window is as large as its first test made it.
constexpr uint32_t kTradeSwordIcon = 1990300100;
constexpr uint64_t kTradePartner = 7;

struct TradeArea {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The trade without its partner check: no scene holds the partner here.
class StandingTrade : public ItemExchange {
public:
  using ItemExchange::ItemExchange;
  void UpDatedataM() override { RDWnd2DBaseCL::UpDatedataM(); }
};

class TradePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"ItemExchange", "Package"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<Package>(GUIFormWindow::Package);
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
};

TEST_F(TradePixels, BothOffersAndTheLocks) {
  auto* trade = new StandingTrade("ItemExchange");
  trade->SetShowEffect(false); // drawn at once, not faded in
  trade->SetTarget(kTradePartner, "Bo");
  const auto offer = [](int32_t record, uint64_t id, uint32_t icon) {
    ItemGUIDataCL& r = ::ItemExchange::Record(record);
    r.ItemGUID = id;
    r.ObjID = 11;
    r.IconID = icon;
    r.Count = 1;
  };
  offer(0, 0x4000000000000001ull, kTradeSwordIcon);
  offer(10, 0x4000000000000002ull, kTradeSwordIcon);
  Package* bag = GUIFormManager::GetInstance()->GetPackage();
  ASSERT_NE(bag, nullptr) << "the trade opens the bag";
  Present(); // joins the desktop
  DrawStraight(trade);
  DrawStraight(bag);

  const RDPoint at = trade->GetPosM();
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 100);
  EXPECT_EQ(bag->GetPosM().x, at.x + trade->GetSizeM().width);
  const TradeArea tarLock{at.x + 20, at.y + 170, 84, 24};
  const TradeArea exchange{at.x + 110, at.y + 224, 90, 28};
  const Points points = {{{at.x + 8, at.y + 200}, windowpixels::PictureAt(1991120000)},
                         {{at.x + 20 + 16, at.y + 58 + 16}, windowpixels::PictureAt(kTradeSwordIcon)},
                         {{at.x + 220 + 16, at.y + 58 + 16}, windowpixels::PictureAt(kTradeSwordIcon)}};
  std::vector<uint32_t> unlocked = PresentUntil(points);
  Check(unlocked, points);
  // The partner's lock lights its light; both locked, the exchange button
  // takes input and shows it.
  trade->SetLock(kTradePartner, true);
  trade->SetExchangeEnable(true);
  std::vector<uint32_t> locked = Present();
  locked = Present();
  const auto changed = [&](const TradeArea& r) {
    int n = 0;
    for (int32_t y = r.y; y < r.y + r.h; ++y)
      for (int32_t x = r.x; x < r.x + r.w; ++x)
        n += At(unlocked, x, y) != At(locked, x, y) ? 1 : 0;
    return n;
  };
  EXPECT_GT(changed(tarLock), tarLock.w * tarLock.h / 4);
  EXPECT_GT(changed(exchange), exchange.w * exchange.h / 4);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\ItemExchange.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, locked.data()));
}

} // namespace tradepixels
