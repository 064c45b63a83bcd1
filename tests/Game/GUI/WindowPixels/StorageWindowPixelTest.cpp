// The storage on a real GL canvas with the game's window pictures, the bag
// it opened beside itself: the storage's frame and buttons, a potion in its
// first cell, a closed cell, and the bag's frame right of the storage (cut
// by the screen's edge). The
// picture is saved beside the test program (WareHouse.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace storagepixels {

// The suite's one window is as large as its first test made it.
constexpr uint32_t kStoragePotionIcon = 1990300100;

// The storage without its nearness close: no local player talks to an NPC
// here.
class StandingStorage : public WareHouse {
public:
  using WareHouse::WareHouse;
  void UpDatedataM() override { RDWnd2DBaseCL::UpDatedataM(); }
};

class StoragePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"WareHouse", "Package"},
                                                  nullptr));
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

TEST_F(StoragePixels, TheStorageBesideTheBagItOpened) {
  auto* storage = new StandingStorage("WareHouse");
  ItemGUIDataCL& potion = ItemGUIDataStore::GetInstance()->GetWareHouseSlots()[0];
  potion.Open = 1;
  potion.ItemGUID = 0x4000000000000001ull;
  potion.ObjID = 11; // the potion with the packs' icon
  potion.IconID = kStoragePotionIcon;
  potion.Count = 1;
  storage->GetCell(0)->SetItem(&potion);
  Package* bag = GUIFormManager::GetInstance()->GetPackage();
  ASSERT_NE(bag, nullptr);
  Present(); // both join the desktop
  DrawStraight(storage);
  DrawStraight(bag);

  const RDPoint at = storage->GetPosM();
  const RDPoint bagAt = bag->GetPosM();
  EXPECT_EQ(bagAt.x, at.x + storage->GetSizeM().width);
  EXPECT_EQ(bagAt.y, at.y);
  const Points points = {{{at.x + 8, at.y + 240}, windowpixels::PictureAt(1991110000)},
                         {{at.x + 20 + 16, at.y + 36 + 16}, windowpixels::PictureAt(kStoragePotionIcon)},
                         {{at.x + 102 + 38, at.y + 272 + 12}, windowpixels::PictureAt(1991110012)},
                         {{bagAt.x + 8, bagAt.y + 300}, windowpixels::PictureAt(1991070100)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // A cell the player has not opened shows the closed picture, not the
  // frame.
  const RDPoint closed{at.x + 20 + 40 * 7 + 16, at.y + 36 + 40 * 4 + 16};
  EXPECT_FALSE(Near(At(px, closed.x, closed.y), windowpixels::PictureAt(1991110000)));
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\WareHouse.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace storagepixels
