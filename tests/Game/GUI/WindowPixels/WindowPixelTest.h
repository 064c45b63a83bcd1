#pragma once
// What the window picture fixtures share. The suite opens one GL screen for
// all its tests (GlSuiteScreen), made by whichever test comes first, so
// every fixture opens it alike: 700 x 500 with the game's window pictures
// and the item icon the item window fixture's tables name. A fixture
// deriving from WindowPixelTest adds its layouts and stores in its own
// SetUp after the base's, and clears them in its TearDown around the base's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "tools/GameWindowLayouts.h"

namespace windowpixels {

constexpr int32_t kScreenW = 700, kScreenH = 500;
// The icon of the item rows the item window fixture loads.
constexpr uint32_t kItemIcon = 1990300100;

inline const std::vector<GameTools::GuiImage>& SuiteImages() {
  static const std::vector<GameTools::GuiImage> images = [] {
    std::vector<GameTools::GuiImage> all = GameTools::GameWindowImages();
    all.push_back({kItemIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
    return all;
  }();
  return images;
}

// The colour of a suite picture at a point of it (its centre by default);
// 0 for an id the suite lacks.
inline uint32_t PictureAt(uint32_t id, int x = -1, int y = -1) {
  for (const GameTools::GuiImage& image : SuiteImages())
    if (image.id == id)
      return image.picture.At(x < 0 ? image.picture.width / 2 : x, y < 0 ? image.picture.height / 2 : y) & 0xFFFFFFu;
  return 0;
}

class WindowPixelTest : public ::testing::Test {
protected:
  using Points = std::vector<std::pair<RDPoint, uint32_t>>;

  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    InstallGlTestFont();
    GlSuiteScreen* screen = GlSuiteScreen::Open("window pictures", kScreenW, kScreenH, SuiteImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    RDSetGUIDataBridge(nullptr);
  }

  std::vector<uint32_t> Present() { return PresentUiFrame(gl_, kScreenW, kScreenH, replayTargets_); }
  // Presents until every point shows its colour within `tolerance`
  // (pictures arrive from their packs on the loader's thread, windows fade
  // in), 20 s at most.
  std::vector<uint32_t> PresentUntil(const Points& points, int tolerance = kTolerance) {
    return PresentUiUntil(gl_, kScreenW, kScreenH, points, tolerance, replayTargets_);
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kScreenW + size_t(x)] & 0xFFFFFFu;
  }
  // The pixels of the w x h box at `at` near `colour` (text, thin marks).
  static int Count(const std::vector<uint32_t>& px, RDPoint at, int w, int h, uint32_t colour, int tolerance = 24) {
    int n = 0;
    for (int y = std::max(at.y, 0); y < at.y + h && y < kScreenH; ++y)
      for (int x = std::max(at.x, 0); x < at.x + w && x < kScreenW; ++x)
        n += NearRgb(At(px, x, y), colour & 0xFFFFFFu, tolerance) ? 1 : 0;
    return n;
  }
  static RDPoint ScreenOf(RDWndBaseCL* window) {
    auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(window);
    return w2 != nullptr ? w2->GetPosInScreenM(0, 0) : RDPoint{0, 0};
  }
  static void Check(const std::vector<uint32_t>& px, const Points& points, int tolerance = kTolerance) {
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(NearRgb(At(px, p.x, p.y), colour, tolerance))
          << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  }
  // Whether a pixel shows a picture's colour (each channel within 6).
  static bool Near(uint32_t got, uint32_t want, int tolerance = kTolerance) {
    return NearRgb(got, want & 0xFFFFFFu, tolerance);
  }

  static constexpr int kTolerance = 6;
  DXCanvasCL* gl_ = nullptr;
  // Set by a fixture whose windows draw into render targets (the big map's
  // view): each frame replays them as the game's draw thread does.
  bool replayTargets_ = false;
  GameGUIDataBridgeCL bridge_;
};

} // namespace windowpixels
