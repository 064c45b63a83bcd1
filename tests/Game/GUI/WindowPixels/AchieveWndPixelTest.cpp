// The achievement window on a real GL canvas with the game's window
// pictures and the item window fixture's Achievement rows: the frame, the
// first page's type buttons (the first pressed, its caption in two lines),
// the first type's rows in the colours of their states, and the claim button
// enabled for the unclaimed achievement chosen. The picture is saved beside
// the test program (AchieveWnd.png).
#include <gtest/gtest.h>

#include <memory>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/GUI/Role/AchieveWnd.h"
#include "Game/GUI/Role/RDWnd2DButtonCLEx.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace achievepixels {

constexpr int32_t kAchieveScreenW = 700, kAchieveScreenH = 500;

// The suite's one set of pictures (the item cell test's icon among them):
// whichever test opens the screen first gives it.
std::vector<GameTools::GuiImage> AchievePixelImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({1990300100, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t AchieveCentreOf(uint32_t id) { return GameTools::GameWindowImageFill(id) & 0xFFFFFFu; }

bool AchieveNear(uint32_t got, uint32_t want, int tolerance = 6) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

class AchievePixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("achieve", kAchieveScreenW, kAchieveScreenH, AchievePixelImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"AchieveWnd"}, nullptr));
    CAchieveDataMgr::GetInstance()->ClearData();
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    CAchieveDataMgr::GetInstance()->ClearData();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    RDSetGUIDataBridge(nullptr);
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kAchieveScreenW + x] & 0xFFFFFFu;
  }
  static int Count(const std::vector<uint32_t>& px, RDPoint at, int w, int h, uint32_t colour) {
    int n = 0;
    for (int y = at.y; y < at.y + h && y < kAchieveScreenH; ++y)
      for (int x = at.x; x < at.x + w && x < kAchieveScreenW; ++x)
        n += AchieveNear(At(px, x, y), colour & 0xFFFFFFu, 24) ? 1 : 0;
    return n;
  }
  static RDPoint ScreenOf(RDWndBaseCL* window) {
    auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(window);
    return w2 != nullptr ? w2->GetPosInScreenM(0, 0) : RDPoint{0, 0};
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
};

TEST_F(AchievePixels, TypeButtonsRowsByStateAndTheClaimButton) {
  auto* window = new AchieveWnd("AchieveWnd");
  window->SetPosM(10, 10);
  auto list = std::make_unique<CClientGS::AchieveNtf>();
  *list = {};
  list->achievementCount = 2;
  list->achievements[0] = AchieveEntry{101, 2, 0};
  list->achievements[1] = AchieveEntry{102, 1, 0};
  CAchieveDataMgr::GetInstance()->OnAchieveList(*list);
  // The store refreshes the window the form manager holds; this one is the
  // test's own.
  window->RefreshList();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  // The frame, the pressed first type button (its third picture), a plain
  // one and the enabled claim button.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 200}, AchieveCentreOf(1990470000)},
      {{at.x + 12 + 2, at.y + 36 + 2}, AchieveCentreOf(1990470022)},
      {{at.x + 62 + 2, at.y + 36 + 2}, AchieveCentreOf(1990470020)},
      {{at.x + 310 + 4, at.y + 396 + 4}, AchieveCentreOf(1990470044)},
  };
  const std::vector<uint32_t> px = PresentUiUntil(gl_, kAchieveScreenW, kAchieveScreenH, points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(AchieveNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  // The type buttons' captions in their colour; the unclaimed row in
  // yellow, the unfinished one in red below it.
  const RDPoint typeButton = ScreenOf(window->GetTypeButton(0));
  EXPECT_GT(Count(px, typeButton, 46, 40, AchieveWnd::kTypeButtonColour), 3);
  const RDPoint rows = ScreenOf(window->TryFindChildM("AchieveListLB"));
  EXPECT_GT(Count(px, rows, 180, 18, AchieveWnd::LookOfState(2).colour), 3);
  EXPECT_GT(Count(px, {rows.x, rows.y + 18}, 180, 18, AchieveWnd::LookOfState(1).colour), 3);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\AchieveWnd.png", kAchieveScreenW, kAchieveScreenH, px.data()));
}

} // namespace achievepixels
