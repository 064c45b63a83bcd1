// The NPC's sale dialog on a real GL canvas under the NPC dialogue, with
// the game's window pictures: its frame, the potion's icon in its slot, the
// two buttons, and the price line's text over the frame. The picture is
// saved beside the test program (FixSellItemGUI.png).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/FixSellItemGUI.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kSaleScreenW = 700, kSaleScreenH = 500;
constexpr uint32_t kSalePotionIcon = 1990300100;
constexpr uint32_t kSaleFrame = 1901000100, kSaleButton = 1901000110, kSaleClose = 1901000114;

bool SaleNear(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 6)
      return false;
  return true;
}

class FixSellItemGUIPixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("window pictures", windowpixels::kScreenW, windowpixels::kScreenH,
                                                windowpixels::SuiteImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"NpcTalk", "FixSellItemGUI"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<NpcTalk>(GUIFormWindow::NpcTalk);
    GUIFormManager::GetInstance()->RegisterWindow<FixSellItemGUI>(GUIFormWindow::FixSellItemGUI);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    Seams::InstallItemWindows(nullptr);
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
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kSaleScreenW, kSaleScreenH}, px), Gfx::kOk);
    px.resize(size_t(kSaleScreenW) * kSaleScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kSaleScreenW + x] & 0xFFFFFFu;
  }
  // Presents until every point shows its colour (pictures arrive from their
  // packs on the loader's thread and windows fade in), 20 s at most.
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<uint32_t> px = Present();
      bool all = true;
      for (const auto& [p, colour] : points)
        all = all && SaleNear(At(px, p.x, p.y), colour);
      if (all || std::chrono::steady_clock::now() > deadline)
        return px;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
  GameItemWindowSeam seam_;
};

TEST_F(FixSellItemGUIPixels, APotionPricedUnderTheDialogue) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowNpcTalk();
  NpcTalk* talk = forms->GetNpcTalk();
  ASSERT_NE(talk, nullptr);
  talk->SetTalkInfo(0, 0, 0, "Welcome. <@SellItem#1 *02*Sell something>", {});
  // The dialogue mostly above the screen: the dialog stands just below it.
  talk->SetPosM(10, 40 - talk->GetSizeM().height);
  forms->ShowFixSellItemGUI();
  FixSellItemGUI* dialog = forms->GetFixSellItemGUI();
  ASSERT_NE(dialog, nullptr);
  dialog->SetMode(FixSellItemGUI::kSell);
  ItemGUIDataCL potion;
  potion.Kind = 1;
  potion.ObjID = 11;
  potion.IconID = kSalePotionIcon;
  potion.Count = 1;
  potion.Pos = 22;
  potion.ItemGUID = 0x100000001ull;
  ASSERT_EQ(dialog->PutItem(&potion), 1);
  dialog->SetPrice(120);
  DrawStraight(talk);
  DrawStraight(dialog);
  RDGuiUpDatedataM();
  ASSERT_EQ(dialog->GetPosM().x, 10);
  ASSERT_EQ(dialog->GetPosM().y, 40);

  // Inside the frame clear of the controls, the slot's centre, each
  // button's centre.
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{10 + 120, 40 + 100}, windowpixels::PictureAt(kSaleFrame)},
      {{10 + 16 + 16, 40 + 16 + 16}, windowpixels::PictureAt(kSalePotionIcon)},
      {{10 + 70, 40 + 82}, windowpixels::PictureAt(kSaleButton)},
      {{10 + 170, 40 + 82}, windowpixels::PictureAt(kSaleClose)}};
  std::vector<uint32_t> px = PresentUntil(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(SaleNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  // The price line's glyphs over the frame.
  int glyphs = 0;
  for (int y = 40 + 22; y < 40 + 42; ++y)
    for (int x = 10 + 60; x < 10 + 224; ++x)
      glyphs += SaleNear(At(px, x, y), windowpixels::PictureAt(kSaleFrame)) ? 0 : 1;
  EXPECT_GT(glyphs, 40);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FixSellItemGUI.png", kSaleScreenW, kSaleScreenH, px.data()));
}

} // namespace
