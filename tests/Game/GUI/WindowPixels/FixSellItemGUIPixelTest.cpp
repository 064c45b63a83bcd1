// The NPC's sale dialog on a real GL canvas under the NPC dialogue, with
// the game's window pictures: its frame, the potion's icon in its slot, the
// two buttons, and the price line's text over the frame. The picture is
// saved beside the test program (FixSellItemGUI.png).
#include <gtest/gtest.h>

#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/FixSellItemGUI.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr uint32_t kSalePotionIcon = 1990300100;
constexpr uint32_t kSaleFrame = 1901000100, kSaleButton = 1901000110, kSaleClose = 1901000114;

class FixSellItemGUIPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(itemwnd::LoadTables());
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"NpcTalk", "FixSellItemGUI"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<NpcTalk>(GUIFormWindow::NpcTalk);
    GUIFormManager::GetInstance()->RegisterWindow<FixSellItemGUI>(GUIFormWindow::FixSellItemGUI);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    WindowPixelTest::TearDown();
    Seams::InstallItemWindows(nullptr);
  }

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
  const Points points = {{{10 + 120, 40 + 100}, windowpixels::PictureAt(kSaleFrame)},
                         {{10 + 16 + 16, 40 + 16 + 16}, windowpixels::PictureAt(kSalePotionIcon)},
                         {{10 + 70, 40 + 82}, windowpixels::PictureAt(kSaleButton)},
                         {{10 + 170, 40 + 82}, windowpixels::PictureAt(kSaleClose)}};
  std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The price line's glyphs over the frame.
  int glyphs = 0;
  for (int y = 40 + 22; y < 40 + 42; ++y)
    for (int x = 10 + 60; x < 10 + 224; ++x)
      glyphs += Near(At(px, x, y), windowpixels::PictureAt(kSaleFrame)) ? 0 : 1;
  EXPECT_GT(glyphs, 40);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FixSellItemGUI.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
