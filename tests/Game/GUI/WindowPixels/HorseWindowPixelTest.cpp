// The mount consecration window on a real GL canvas with the game's window
// pictures: the frame, a mount's icon in the mount cell, "Identify", and the
// description over the frame in its colour. The picture is saved beside the
// test program (HorseIdentify.png). Its undoing window is the same window
// with other texts, and closes at once away from an NPC.
#include <gtest/gtest.h>

#include "Game/Data/Items/GameItemData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Refine/HorseIdentify.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace horsepixels {

using windowpixels::PictureAt;

class HorsePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"HorseIdentify", "MessageBox"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<HorseIdentify>(GUIFormWindow::HorseIdentify);
    ItemStoreHost::Install(&host_);
    GameItemData::GetInstance()->ResetData();
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
    GameItemData::GetInstance()->ResetData();
    // The slot store is left as it is: emptied here, its records would be
    // registered through this fixture's seam and forgotten with it.
    ItemStoreHost::Install(nullptr);
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
  itemwnd::ItemCellHost host_;
};

TEST_F(HorsePixels, TheConsecrationWindowWithTheMountIn) {
  ItemGUIDataCL mount;
  mount.Kind = 1;
  mount.ObjID = 11; // the template whose icon is a picture of this suite
  mount.IconID = windowpixels::kItemIcon;
  mount.Count = 1;
  mount.Open = 1;
  mount.Pos = 22;
  mount.ItemGUID = 0x100000031ull; // apart from the other pictures' items
  ItemEntity entity{};
  entity.ItemGUID = mount.ItemGUID;
  entity.TemplateID = 11;
  entity.OwnerID = host_.playerId;
  entity.Pos = 22;
  entity.Count = 1;
  entity.ExtTextLen = sizeof(entity.ExtText);
  GameItemData::GetInstance()->AddItem(entity);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Opened as by the "Ex" form: no NPC to stand by here.
  forms->ShowHorseIdentify();
  HorseIdentify* window = forms->GetHorseIdentify();
  ASSERT_NE(window, nullptr);
  window->ClearModeFlag();
  window->SetPosM(20, 20);
  DrawStraight(window);
  window->Slot(0) = mount;
  RDGuiUpDatedataM();
  ASSERT_TRUE(window->Slot(0).IsValid());
  const RDPoint at = ScreenOf(window);
  const RDPoint cell = ScreenOf(window->TryFindChildM("Item0"));
  const Points points = {{{at.x + 8, at.y + 40}, PictureAt(1991510000)},
                         {{cell.x + 16, cell.y + 16}, PictureAt(windowpixels::kItemIcon)},
                         {{at.x + 40 + 4, at.y + 250 + 8}, PictureAt(1991510008)}};
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The description's first line in its colour.
  EXPECT_GT(Count(px, ScreenOf(window->TryFindChildM("Desc")), 200, 18, HorseWindowBase::kDescColour, 40), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\HorseIdentify.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  forms->CloseHorseIdentify();
  RDGuiUpDatedataM();
}

} // namespace horsepixels
