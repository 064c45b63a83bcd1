// The refine windows on a real GL canvas with the game's window pictures:
// the frame, an item's icon in the equipment cell, the buttons, and the
// labels and costs over the frame. The pictures are
// saved beside the test program (EquimentEnhance.png, EquimentEnhance2.png,
// EnhanceTransfer.png, EnhanceChange.png).
#include <gtest/gtest.h>

#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Refine/EnhanceChange.h"
#include "Game/GUI/Refine/EnhanceTransfer.h"
#include "Game/GUI/Refine/EquimentEnhance.h"
#include "Game/GUI/Refine/EquimentEnhance2.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr uint32_t kRefineSwordIcon = 1990300100;

class RefinePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"EquimentEnhance", "EquimentEnhance2", "EnhanceTransfer", "EnhanceChange", "MessageBox"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<EquimentEnhance>(GUIFormWindow::EquimentEnhance);
    GUIFormManager::GetInstance()->RegisterWindow<EquimentEnhance2>(GUIFormWindow::EquimentEnhance2);
    GUIFormManager::GetInstance()->RegisterWindow<EnhanceTransfer>(GUIFormWindow::EnhanceTransfer);
    GUIFormManager::GetInstance()->RegisterWindow<EnhanceChange>(GUIFormWindow::EnhanceChange);
    ItemStoreHost::Install(&host_);
    GameItemData::GetInstance()->ResetData();
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemStoreHost::Install(nullptr);
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

  // The window at (20, 20) with the sword in its equipment slot as the item
  // store holds it (no scripts: the costs read 0), drawn until its frame,
  // the item's icon and its "Enhance" button show.
  template <class Window>
  void ShowRefine(Window* window, const ItemGUIDataCL& sword, const char* picture, uint32_t frame, uint32_t button,
                  RDPoint buttonAt) {
    ASSERT_NE(window, nullptr);
    window->SetPosM(20, 20);
    DrawStraight(window);
    window->Slot(0) = sword;
    RDGuiUpDatedataM();
    ASSERT_TRUE(window->Slot(0).IsValid());
    auto* cell = dynamic_cast<RDItemCtrlCL*>(window->TryFindChildM("Item0"));
    ASSERT_NE(cell, nullptr);
    const RDPoint cellAt = cell->GetPosM();
    const Points points = {{{20 + 8, 20 + 40}, windowpixels::PictureAt(frame)},
                           {{20 + cellAt.x + 16, 20 + cellAt.y + 16}, windowpixels::PictureAt(kRefineSwordIcon)},
                           {{20 + buttonAt.x + 4, 20 + buttonAt.y + 8}, windowpixels::PictureAt(button)}};
    std::vector<uint32_t> px = PresentUntil(points);
    Check(px, points);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + picture, windowpixels::kScreenW,
                                   windowpixels::kScreenH, px.data()));
  }

  GameItemWindowSeam seam_;
  itemwnd::ItemCellHost host_;
};

// The sword in the item store, and its record as a window's cell holds
// it.
ItemGUIDataCL RefineSword(itemwnd::ItemCellHost& host) {
  ItemGUIDataCL sword;
  sword.Kind = 1;
  sword.ObjID = 11; // the template whose icon is a picture of this suite
  sword.IconID = kRefineSwordIcon;
  sword.Count = 1;
  sword.Open = 1; // the window's cells are open
  sword.Pos = 22;
  sword.ItemGUID = 0x100000002ull;
  ItemEntity entity{};
  entity.ItemGUID = sword.ItemGUID;
  entity.TemplateID = 11;
  entity.OwnerID = host.playerId;
  entity.Pos = 22;
  entity.Count = 1;
  entity.ExtTextLen = sizeof(entity.ExtText);
  GameItemData::GetInstance()->AddItem(entity);
  return sword;
}

TEST_F(RefinePixels, BothRefineWindowsWithTheSwordIn) {
  const ItemGUIDataCL sword = RefineSword(host_);
  ASSERT_NE(GameItemData::GetInstance()->GetItemInfoByID(sword.ItemGUID), nullptr);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Opened as by the "Ex" forms: no NPC to stand by here.
  forms->ShowEquimentEnhance();
  ASSERT_NE(forms->GetEquimentEnhance(), nullptr);
  forms->GetEquimentEnhance()->ClearModeFlag();
  ShowRefine(forms->GetEquimentEnhance(), sword, "EquimentEnhance.png", 1991500000, 1991500008, {20, 270});
  forms->CloseEquimentEnhance();
  RDGuiUpDatedataM();
  forms->ShowEquimentEnhance2();
  ASSERT_NE(forms->GetEquimentEnhance2(), nullptr);
  forms->GetEquimentEnhance2()->ClearModeFlag();
  ShowRefine(forms->GetEquimentEnhance2(), sword, "EquimentEnhance2.png", 1991500040, 1991500048, {20, 356});
}

// The transfer window's frame and the change window's own picture, each
// with the sword in its first cell.
TEST_F(RefinePixels, TheTransferAndChangeWindowsWithTheSwordIn) {
  const ItemGUIDataCL sword = RefineSword(host_);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowEnhanceTransfer();
  ASSERT_NE(forms->GetEnhanceTransfer(), nullptr);
  forms->GetEnhanceTransfer()->ClearModeFlag();
  ShowRefine(forms->GetEnhanceTransfer(), sword, "EnhanceTransfer.png", 1991600000, 1991600008, {40, 200});
  forms->CloseEnhanceTransfer();
  RDGuiUpDatedataM();
  forms->ShowEnhanceChange();
  ASSERT_NE(forms->GetEnhanceChange(), nullptr);
  forms->GetEnhanceChange()->ClearModeFlag();
  EXPECT_EQ(forms->GetEnhanceChange()->BackgroundImage(), 1991600020u);
  ShowRefine(forms->GetEnhanceChange(), sword, "EnhanceChange.png", 1991600020, 1991600028, {40, 250});
}

} // namespace
