// The VIP panel and the level purchase dialog on a real GL canvas with the
// game's window pictures: the level's icon over the line drawn up to its
// centre, the chosen filter's plate, the function cells' icons and names,
// and the dialog with the chosen level's picture and caption. The pictures
// are saved beside the test program (VipWindow.png, VipLevelSel.png).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Social/VipAction.h"
#include "Game/GUI/Social/VipLevelSel.h"
#include "Game/GUI/Social/VipWnd.h"
#include "Platform/Render/ImageFile.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

// The four table rows take consecutive pictures from here: id 1 gets 1903400070 and id 4 gets
// 1903400073.
constexpr uint32_t kVipFirstIcon = 1903400070;

// Both tests read the same small Vipshop table, rebuilt for each of them, so what the panel shows
// does not depend on the game's own data.
class VipWindowPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"VipWnd", "VipAction", "VipLevelSel"}, nullptr));
    // A table left over from earlier would bring its own rows, so it is dropped before the new one
    // is made.
    DestroyTable(TableId::Vipshop);
    ASSERT_TRUE(CreateTable(TableId::Vipshop));
    const char* names[] = {"回城", "仓库", "修理", "经验"};
    for (uint16_t id = 1; id <= 4; ++id) {
      // Insert takes ownership of the raw bytes, so the record is built in a byte array of its
      // exact size and row is only a view of it, not to be used after the move. The zero fill
      // gives unset fields a known value and, with the copy stopping one byte short, keeps Name
      // terminated.
      auto bytes = std::make_unique<uint8_t[]>(sizeof(VipshopRecord));
      std::memset(bytes.get(), 0, sizeof(VipshopRecord));
      auto& row = *reinterpret_cast<VipshopRecord*>(bytes.get());
      row.Id = id;
      std::strncpy(row.Name, names[id - 1], sizeof row.Name - 1);
      row.Icon = int32_t(kVipFirstIcon + id - 1);
      row.Index = id;
      // Levels run one behind the ids: id 1 has level 0 and id 4 has level 3, the level the first
      // test sets.
      row.Level = uint8_t(id - 1);
      GetTable(TableId::Vipshop)->Insert(std::move(bytes));
    }
  }
  void TearDown() override {
    WindowPixelTest::TearDown();
    DestroyTable(TableId::Vipshop);
  }
};

TEST_F(VipWindowPixels, TheLevelTheFiltersAndTheFunctionCells) {
  auto* window = new VipWnd("VipWnd");
  window->SetPosM(70, 0);
  // The ids 1 to 4 are those of the rows inserted in SetUp. States, level and time are all set
  // before Refresh and the update pass, so the drawn frame has them.
  window->SetFunctionState(1, {true, -1, 300});
  window->SetFunctionState(2, {true, 50, 200});
  window->SetFunctionState(3, {false, -1, 100});
  window->SetFunctionState(4, {false, -1, 500});
  window->SetVipLevel(3);
  window->SetRemainTime(600);
  window->Refresh();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  RDWndBaseCL* icon = window->TryFindChildM("VIP3");
  RDWndBaseCL* line = window->TryFindChildM("LevelLine");
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(line, nullptr);
  const RDPoint iconAt = ScreenOf(icon);
  const RDPoint lineAt = ScreenOf(line);
  // The line should end at this x. It is probed 6 pixels to the left, where its picture must show,
  // and 6 to the right, where the frame must.
  const int32_t centre = iconAt.x + 18;
  const RDPoint chosen = ScreenOf(window->TryFindChildM("BtnFilter0"));
  const RDPoint other = ScreenOf(window->TryFindChildM("BtnFilter5"));
  const RDPoint cell0 = ScreenOf(window->GetCell(0)->TryFindChildM("Icon"));
  // Where PictureAt is given an offset, it is the screen point's distance from the control's
  // corner, so the screen is compared with the same pixel of the picture. For the line's second
  // point that is centre - 6 - lineAt.x, which holds only while the picture is drawn unscaled from
  // the line's left end.
  const Points points = {
      {{at.x + 6, at.y + 300}, PictureAt(1903400000)},
      {{iconAt.x + 3, iconAt.y + 3}, PictureAt(1903400013, 3, 3)},
      {{lineAt.x + 4, lineAt.y + 4}, PictureAt(1903400020, 4, 4)},
      {{centre - 6, lineAt.y + 4}, PictureAt(1903400020, centre - 6 - lineAt.x, 4)},
      {{chosen.x + 2, chosen.y + 12}, PictureAt(VipWnd::kFilterChosenImage, 2, 12)},
      {{other.x + 2, other.y + 12}, PictureAt(VipWnd::kFilterImage, 2, 12)},
      {{cell0.x + 4, cell0.y + 4}, PictureAt(kVipFirstIcon, 4, 4)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // Past the icon's centre the line is not drawn: the frame shows.
  EXPECT_TRUE(NearRgb(At(px, centre + 6, lineAt.y + 4), PictureAt(1903400000, centre + 6 - at.x, lineAt.y + 4 - at.y)))
      << std::hex << At(px, centre + 6, lineAt.y + 4);
  // Only the level's icon shows.
  const RDPoint icon2 = ScreenOf(window->TryFindChildM("VIP2"));
  // VIP2 is still found as a child and has a position, but its picture must not be at that place.
  EXPECT_FALSE(NearRgb(At(px, icon2.x + 3, icon2.y + 3), PictureAt(1903400012, 3, 3)));
  // Four cells with their names in the caption colour, the rest empty.
  for (int32_t i = 0; i < 4; ++i) {
    RDWndBaseCL* button = window->GetCell(i)->TryFindChildM("Button");
    // Letters cover little of the 76 by 20 area, so seven pixels of the colour are enough. This
    // shows that a caption is drawn, not which name it is.
    EXPECT_GT(Count(px, ScreenOf(button), 76, 20, VipAction::kCaptionColour), 6) << i;
  }
  // The four rows fill cells 0 to 3, which makes cell 4 the first without a function.
  EXPECT_FALSE(window->GetCell(4)->IsVisibleM());
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\VipWindow.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  // The update pass after closing runs while the Vipshop table still exists; TearDown destroys it
  // later.
  window->CloseM();
  RDGuiUpDatedataM();
}

TEST_F(VipWindowPixels, TheChosenLevelIsHighlighted) {
  auto* dialog = new VipLevelSel("VipLevelSel");
  dialog->SetPosM(40, 40);
  RDWnd2DBaseCL* second = dynamic_cast<RDWnd2DBaseCL*>(dialog->TryFindChildM("ImgLvl1"));
  ASSERT_NE(second, nullptr);
  // The names count from 0, so ImgLvl1 is the second level. Its handler is called directly with
  // that control as the event's sender.
  dialog->ImgLvl_OnLButtonUp(EventDataD(second, 0, 1, 1));
  RDGuiUpDatedataM();
  DrawStraight(dialog);
  const RDPoint first = ScreenOf(dialog->TryFindChildM("ImgLvl0"));
  const RDPoint chosen = ScreenOf(second);
  // Both pictures are checked, so a highlight that stayed on the first level or spread to both
  // would fail.
  const Points points = {
      {{first.x + 3, first.y + 3}, PictureAt(VipLevelSel::kImage, 3, 3)},
      {{chosen.x + 3, chosen.y + 3}, PictureAt(VipLevelSel::kChosenImage, 3, 3)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_GT(Count(px, ScreenOf(dialog->TryFindChildM("Edit0")), 62, 20, VipLevelSel::kCaptionColour), 6);
  EXPECT_GT(Count(px, ScreenOf(dialog->TryFindChildM("Edit1")), 62, 20, VipLevelSel::kChosenColour), 6);
  // The first caption must hold no pixel of the chosen colour, which shows that the highlight
  // belongs to the second alone.
  EXPECT_EQ(Count(px, ScreenOf(dialog->TryFindChildM("Edit0")), 50, 20, VipLevelSel::kChosenColour), 0);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\VipLevelSel.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
  dialog->CloseM();
  RDGuiUpDatedataM();
}

} // namespace
