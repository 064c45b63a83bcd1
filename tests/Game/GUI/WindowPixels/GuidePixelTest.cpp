// The system menu and a guide bubble on a real GL canvas with the game's
// window pictures: the menu's plate and its seven buttons; a bubble over a
// panel, framed by a guide image of the frame style (the nine frame pieces
// around the bubble's size) with the welcome text and close button of the
// demo's bubble layout inside. The pictures are saved beside the test
// program (SystemSet.png, GuideBubble.png).
#include <gtest/gtest.h>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/GuideDlg.h"
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"
#include "Game/GUI/Settings/SystemSet.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr uint32_t kMenuPlate = 1991000860, kMenuButton = 1991001004, kMenuLastButton = 1991000824,
                   kFrameCorner = 1991000840, kFrameCentre = 1991000844, kBubbleText = 1991000850;

using windowpixels::PictureAt;

class GuidePixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"SystemSet", "GuideBubble"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<SystemSet>(GUIFormWindow::SystemSet);
  }
  void TearDown() override {
    GuideDlg::DelAllGuideDlg();
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
  }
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
      {{40 + 10, 30 + 150}, PictureAt(kMenuPlate, 10, 150)},
      {{40 + 30 + 3, 30 + 44 + 15}, PictureAt(kMenuButton, 3, 15)},
      {{40 + 30 + 3, 30 + 250 + 15}, PictureAt(kMenuLastButton, 3, 15)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\SystemSet.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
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
  const std::vector<std::pair<RDPoint, uint32_t>> points = {{{x0 + 2, y0 + 2}, PictureAt(kFrameCorner, 2, 2)},
                                                            {{x0 + 137, y0 + 40}, PictureAt(kFrameCentre)},
                                                            {{x0 + 12, y0 + 56}, PictureAt(kBubbleText, 2, 46)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\GuideBubble.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
