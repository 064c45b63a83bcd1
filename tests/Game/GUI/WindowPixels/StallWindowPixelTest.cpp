// The stall windows on a real GL canvas: the own stall with a priced item
// selected (its price) and the sale log panel beside it, and the
// visit of another stall with its goods and the follow button as it
// changes. The picture is saved beside the test program (GameStall.png).
#include <gtest/gtest.h>

#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Stall/GameStall.h"
#include "Game/GUI/Stall/StallLog.h"
#include "Game/GUI/Stall/VisitStall.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace stallpixels {

using windowpixels::PictureAt;
constexpr uint32_t kStallSwordIcon = windowpixels::kItemIcon;

// Every test starts from empty windows and records here. The layout files are written before a
// window is made, since the test creates its windows by the same names, and the base fixture runs
// first.
class StallPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so it has to be asked
    // for here to stop this one too.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"GameStall", "StallLog", "VisitStall"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    SetLogicClock(100000);
  }
  // Windows are dropped before the item records they show. The seam is uninstalled last, and it
  // must be: seam_ is a member of the fixture, so the installed pointer would dangle once the test
  // object is destroyed.
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemGUIDataStore::GetInstance()->GetStallGoodsList().clear();
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }
  // Raises the event on the child directly, with no mouse position involved. A missing child and
  // one of another type both end as null and fail with the child's name. The ASSERT leaves only
  // Press, so the calling test goes on.
  static void Press(RDWndBaseCL* window, const std::string& child) {
    auto* control = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(child));
    ASSERT_NE(control, nullptr) << child;
    control->RaiseEventM(1002, EventDataD(control, 0, 1, 1));
  }

  GameItemWindowSeam seam_;
};

TEST_F(StallPixels, TheOwnStallWithItsLogAndAVisitedStall) {
  auto* stall = new ::GameStall("GameStall");
  stall->SetShowEffect(false);
  stall->SetPosM(10, 40);
  // A priced item (no local player here: set into the stall's record).
  ItemGUIDataCL& sword = ::GameStall::Record(0);
  sword.ItemGUID = 0x4000000000000001ull;
  sword.ObjID = 11;
  sword.IconID = kStallSwordIcon;
  sword.Count = 1;
  // The row is tied to the sword by its ItemGUID; its 5 is the amount expected in the price text
  // below.
  ItemGUIDataStore::GetInstance()->GetStallGoodsList().push_back({sword.ItemGUID, 5, 0});
  // Selected: its price shows.
  stall->PutItemInCell(0, nullptr);
  EXPECT_EQ(stall->TryFindChildM("ItemPrice")->GetTextM(), "金币 5");
  Press(stall, "Log");
  ASSERT_NE(stall->GetLog(), nullptr);

  auto* visit = new ::VisitStall("VisitStall");
  visit->SetShowEffect(false);
  // The stall starts at x 10 and is 440 wide with its log open, so it ends at 450 and the visited
  // stall at 456 does not cover it.
  visit->SetPosM(456, 40);
  ItemEntity goods{};
  goods.ItemGUID = 0x4000000000000002ull;
  goods.TemplateID = 11;
  goods.Count = 3;
  const uint64_t price = 12;
  const uint8_t currency = 1;
  visit->SetGoods(1, &price, &currency, &goods);
  Present(); // joins the desktop
  DrawStraight(stall);
  DrawStraight(visit);

  const RDPoint at = stall->GetPosM();
  const RDPoint seen = visit->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 8, at.y + 250}, PictureAt(1902000100)},
      {{at.x + 240 + 8, at.y + 200}, PictureAt(1902000120)},
      {{at.x + 22 + 16, at.y + 64 + 16}, PictureAt(kStallSwordIcon)},
      {{seen.x + 8, seen.y + 250}, PictureAt(1902000130)},
      {{seen.x + 22 + 16, seen.y + 84 + 16}, PictureAt(kStallSwordIcon)}};
  std::vector<uint32_t> before = PresentUntil(points);
  Check(before, points);
  EXPECT_EQ(stall->GetSizeM().width, 240 + 200);

  // The follow button changes its picture.
  Press(visit, "TakeCare");
  std::vector<uint32_t> after = Present();
  after = Present();
  int changed = 0;
  // The compared area is 68 by 26, or 1768 pixels, and more than 442 of them must differ from the
  // frame taken before the press.
  for (int32_t y = seen.y + 364; y < seen.y + 390; ++y)
    for (int32_t x = seen.x + 160; x < seen.x + 228; ++x)
      changed += At(before, x, y) != At(after, x, y) ? 1 : 0;
  EXPECT_GT(changed, 68 * 26 / 4);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameStall.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, after.data()));
  // The scene is a singleton that outlives the test, and TearDown does not touch this map.
  GameSence::Instance()->GetStallFlagMap().clear();
}

} // namespace stallpixels
