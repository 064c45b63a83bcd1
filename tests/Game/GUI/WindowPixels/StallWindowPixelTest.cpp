// The stall windows on a real GL canvas: the own stall with a priced item
// selected (its price) and the sale log panel beside it, and the
// visit of another stall with its goods and the follow button as it
// changes. The picture is saved beside the test program (GameStall.png).
#include <gtest/gtest.h>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/GUI/Stall/GameStall.h"
#include "Game/GUI/Stall/StallLog.h"
#include "Game/GUI/Stall/VisitStall.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace stallpixels {

constexpr int32_t kStallScreenW = 700, kStallScreenH = 500;
constexpr uint32_t kStallSwordIcon = 1990300100;

bool StallNear(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 6)
      return false;
  return true;
}

std::vector<GameTools::GuiImage> StallImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({kStallSwordIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t StallCentreOf(uint32_t id) {
  static const std::vector<GameTools::GuiImage> images = StallImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2) & 0xFFFFFFu;
  return 0;
}

class StallPixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("stall", kStallScreenW, kStallScreenH, StallImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"GameStall", "StallLog", "VisitStall"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    SetLogicClock(100000);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemGUIDataStore::GetInstance()->GetStallGoodsList().clear();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    Seams::InstallItemWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
  }
  std::vector<uint32_t> Present() { return PresentUiFrame(gl_, kStallScreenW, kStallScreenH); }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kStallScreenW + x] & 0xFFFFFFu;
  }
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    return PresentUiUntil(gl_, kStallScreenW, kStallScreenH, points);
  }
  static void Press(RDWndBaseCL* window, const std::string& child) {
    auto* control = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(child));
    ASSERT_NE(control, nullptr) << child;
    control->RaiseEventM(1002, EventDataD(control, 0, 1, 1));
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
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
  ItemGUIDataStore::GetInstance()->GetStallGoodsList().push_back({sword.ItemGUID, 5, 0});
  // Selected: its price shows.
  stall->PutItemInCell(0, nullptr);
  EXPECT_EQ(stall->TryFindChildM("ItemPrice")->GetTextM(), "金币 5");
  Press(stall, "Log");
  ASSERT_NE(stall->GetLog(), nullptr);

  auto* visit = new ::VisitStall("VisitStall");
  visit->SetShowEffect(false);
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
      {{at.x + 8, at.y + 250}, StallCentreOf(1902000100)},
      {{at.x + 240 + 8, at.y + 200}, StallCentreOf(1902000120)},
      {{at.x + 22 + 16, at.y + 64 + 16}, StallCentreOf(kStallSwordIcon)},
      {{seen.x + 8, seen.y + 250}, StallCentreOf(1902000130)},
      {{seen.x + 22 + 16, seen.y + 84 + 16}, StallCentreOf(kStallSwordIcon)}};
  std::vector<uint32_t> before = PresentUntil(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(StallNear(At(before, p.x, p.y), colour))
        << p.x << " " << p.y << " " << std::hex << At(before, p.x, p.y);
  EXPECT_EQ(stall->GetSizeM().width, 240 + 200);

  // The follow button changes its picture.
  Press(visit, "TakeCare");
  std::vector<uint32_t> after = Present();
  after = Present();
  int changed = 0;
  for (int32_t y = seen.y + 364; y < seen.y + 390; ++y)
    for (int32_t x = seen.x + 160; x < seen.x + 228; ++x)
      changed += At(before, x, y) != At(after, x, y) ? 1 : 0;
  EXPECT_GT(changed, 68 * 26 / 4);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GameStall.png", kStallScreenW, kStallScreenH, after.data()));
  GameSence::Instance()->GetStallFlagMap().clear();
}

} // namespace stallpixels
