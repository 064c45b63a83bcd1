// The system menu and a guide bubble on a real GL canvas with the game's
// window pictures: the menu's plate and its seven buttons; a bubble over a
// panel, framed by a guide image of the frame style (the nine frame pieces
// around the bubble's size) with the welcome text and close button of the
// demo's bubble layout inside. The pictures are saved beside the test
// program (SystemSet.png, GuideBubble.png).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/GuideDlg.h"
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"
#include "Game/GUI/Settings/SystemSet.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kGuideScreenW = 600, kGuideScreenH = 420;
constexpr uint32_t kMenuPlate = 1991000860, kMenuButton = 1991001004, kMenuLastButton = 1991000824,
                   kFrameCorner = 1991000840, kFrameCentre = 1991000844, kBubbleText = 1991000850;

bool GuideNear(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 6)
      return false;
  return true;
}

// The colour of a picture at a point of it (its centre by default).
uint32_t GuidePictureAt(uint32_t id, int x = -1, int y = -1) {
  static const std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(x < 0 ? image.picture.width / 2 : x, y < 0 ? image.picture.height / 2 : y) & 0xFFFFFFu;
  return 0;
}

class GuidePixels : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    InstallGlTestFont();
    GlSuiteScreen* screen = GlSuiteScreen::Open("guide", kGuideScreenW, kGuideScreenH, GameTools::GameWindowImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"SystemSet", "GuideBubble"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<SystemSet>(GUIFormWindow::SystemSet);
  }
  void TearDown() override {
    GuideDlg::DelAllGuideDlg();
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    RDSetGUIDataBridge(nullptr);
  }
  std::vector<uint32_t> Present() {
    RDGuiUpDatedataM();
    gl_->BeginFrame(1, 0xFF000000u);
    gl_->SpriteBegin();
    RDGuiRender(gl_);
    gl_->SpriteEnd();
    gl_->EndFrame();
    gl_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kGuideScreenW, kGuideScreenH}, px), Gfx::kOk);
    px.resize(size_t(kGuideScreenW) * kGuideScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kGuideScreenW + x] & 0xFFFFFFu;
  }
  // Presents until every point shows its colour (pictures arrive from their
  // packs on the loader's thread and windows fade in), 20 s at most.
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<uint32_t> px = Present();
      bool all = true;
      for (const auto& [p, colour] : points)
        all = all && GuideNear(At(px, p.x, p.y), colour);
      if (all || std::chrono::steady_clock::now() > deadline)
        return px;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void ExpectAll(const std::vector<uint32_t>& px, const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(GuideNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  }
  // The window and its controls drawn straight, not through their cached
  // images (style 0x40), which this offscreen canvas leaves blank.
  static void DrawStraight(RDWndBaseCL* window) {
    window->SetStyleM(window->GetStyleM() & ~0x40u);
    for (RDWndBaseCL* child : window->GetChildListM())
      DrawStraight(child);
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
};

TEST_F(GuidePixels, SystemSet) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowSystemSet();
  SystemSet* menu = forms->GetSystemSet();
  ASSERT_NE(menu, nullptr);
  menu->SetPosM(40, 30);
  RDGuiUpDatedataM();
  DrawStraight(menu);
  // The plate below the title, the first button's middle edge (clear of
  // its caption), the last button's.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{40 + 10, 30 + 150}, GuidePictureAt(kMenuPlate, 10, 150)},
      {{40 + 30 + 3, 30 + 44 + 15}, GuidePictureAt(kMenuButton, 3, 15)},
      {{40 + 30 + 3, 30 + 250 + 15}, GuidePictureAt(kMenuLastButton, 3, 15)}};
  std::vector<uint32_t> px = PresentUntil(points);
  ExpectAll(px, points);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\SystemSet.png", kGuideScreenW, kGuideScreenH, px.data()));
}

TEST_F(GuidePixels, GuideBubble) {
  // A panel with a bubble over it, loaded with the demo's bubble layout and
  // framed as the demo's script frames it.
  auto* panel = new RDWnd2DBaseCL("Panel", RDGetDeskTop(), 0);
  panel->SetPosM(200, 200);
  panel->SetSizeM(60, 22);
  auto* bubble = new GuideDlg(1, "Welcome", panel);
  ASSERT_EQ(GuideDlg::GetShown(), bubble);
  auto* frame = new RDWnd2DGuideImageCL("GuideFrame", bubble, kFrameCorner, 0, 0, 0, 0, 0, 0);
  frame->SetParam(RDWnd2DGuideImageCL::kFrameStyle);
  bubble->LoadLayout("GuideBubble");
  bubble->CalSize();
  bubble->SetPosM(-10, -74);
  const RDSize size = bubble->GetSizeM();
  ASSERT_GT(size.width, 100);
  frame->SetSizeM(size.width, size.height);
  RDGuiUpDatedataM();
  DrawStraight(panel);
  const int32_t x0 = 200 - 10, y0 = 200 - 74;
  // The frame's corner and its centre between the text and the edge; the
  // text's plate.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {{{x0 + 2, y0 + 2}, GuidePictureAt(kFrameCorner, 2, 2)},
                                                            {{x0 + 137, y0 + 40}, GuidePictureAt(kFrameCentre)},
                                                            {{x0 + 12, y0 + 56}, GuidePictureAt(kBubbleText, 2, 46)}};
  std::vector<uint32_t> px = PresentUntil(points);
  ExpectAll(px, points);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GuideBubble.png", kGuideScreenW, kGuideScreenH, px.data()));
}

} // namespace
