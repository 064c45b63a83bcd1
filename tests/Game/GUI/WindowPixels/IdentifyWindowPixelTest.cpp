// The identification window on a real GL canvas with the game's window
// pictures: the frame, the equipment's icon in its cell, "OK", and two seal
// rows (entries 0 and 2) whose names stand in the two-seal colour, the row
// between them empty. The picture is saved beside the test program
// (EquimentIdentify.png).
#include <gtest/gtest.h>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Refine/EquimentIdentify.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"
#include "tools/TableCommands.h"

namespace identifypixels {

using windowpixels::PictureAt;

class IdentifyPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"EquimentIdentify", "MessageBox"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<EquimentIdentify>(GUIFormWindow::EquimentIdentify);
    ItemStoreHost::Install(&host_);
    GameItemData::GetInstance()->ResetData();
    const std::string folder = Os::ToSystemPath(Os::ExecutableDirectory() + "\\identify-pixels\\db");
    GameTools::WriteTableFiles(Os::Utf8FromGbk(R"({"Att": [{"Id": 1, "ChinaName": "攻击", "KeyName": "atk"},
      {"Id": 2, "ChinaName": "防御", "KeyName": "def"}]})"),
                               folder, "xml");
    DestroyTable(TableId::Att);
    ASSERT_TRUE(CreateTable(TableId::Att));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(TableId::Att).xmlBase + ".xml", *GetTable(TableId::Att));
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
    DestroyTable(TableId::Att);
    GameItemData::GetInstance()->ResetData();
    // The slot store is left as it is: emptied here, its records would be
    // registered through this fixture's seam and forgotten with it.
    ItemStoreHost::Install(nullptr);
    Seams::InstallItemWindows(nullptr);
  }

  GameItemWindowSeam seam_;
  itemwnd::ItemCellHost host_;
};

TEST_F(IdentifyPixels, TheWindowWithTwoSealRowsInTheirColour) {
  ItemGUIDataCL equipment;
  equipment.Kind = 1;
  equipment.ObjID = 11; // the template whose icon is a picture of this suite
  equipment.IconID = windowpixels::kItemIcon;
  equipment.Count = 1;
  equipment.Open = 1;
  equipment.Pos = 22;
  equipment.ItemGUID = 0x100000041ull; // apart from the other pictures' items
  ItemEntity entity{};
  entity.ItemGUID = equipment.ItemGUID;
  entity.TemplateID = 11;
  entity.OwnerID = host_.playerId;
  entity.Pos = 22;
  entity.Count = 1;
  entity.ExtTextLen = sizeof(entity.ExtText);
  // Seals in entries 0 and 2.
  auto* data = reinterpret_cast<uint8_t*>(entity.ExtText);
  for (const auto& [entry, id, value] : {std::tuple{0, 1, 25}, std::tuple{2, 2, 130}}) {
    const size_t at = ItemEquipData::kSealPairsAt + size_t(entry) * ItemEquipData::kSealEntrySize;
    data[at] = uint8_t(id);
    data[at + 2] = uint8_t(value);
  }
  GameItemData::GetInstance()->AddItem(entity);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Opened as by the "Ex" form: no NPC to stand by here.
  forms->ShowEquimentIdentify();
  EquimentIdentify* window = forms->GetEquimentIdentify();
  ASSERT_NE(window, nullptr);
  window->ClearModeFlag();
  window->SetPosM(20, 20);
  DrawStraight(window);
  window->Slot(0) = equipment;
  window->UpdataProperty();
  RDGuiUpDatedataM();
  ASSERT_TRUE(window->Slot(0).IsValid());
  ASSERT_EQ(window->GetSealAttrCount(), 2);
  const RDPoint at = ScreenOf(window);
  const RDPoint cell = ScreenOf(window->TryFindChildM("Item0"));
  const Points points = {{{at.x + 8, at.y + 40}, PictureAt(1991700000)},
                         {{cell.x + 16, cell.y + 16}, PictureAt(windowpixels::kItemIcon)},
                         {{at.x + 20 + 4, at.y + 284 + 8}, PictureAt(1991700008)}};
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  const uint32_t green = EquimentIdentify::kSealColours[1];
  const auto inRow = [&](const char* child, uint32_t colour) {
    return Count(px, ScreenOf(window->TryFindChildM(child)), 120, 18, colour, 40);
  };
  EXPECT_GT(inRow("AttrName0", green), 3);
  EXPECT_GT(inRow("AttrName2", green), 3);
  EXPECT_EQ(inRow("AttrName1", green), 0);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\EquimentIdentify.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  forms->CloseEquimentIdentify();
  RDGuiUpDatedataM();
}

} // namespace identifypixels
