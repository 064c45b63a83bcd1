// The mount consecration window on a real GL canvas with the game's window
// pictures: the frame, a mount's icon in the mount cell, "Identify", and the
// description over the frame. The picture is saved beside the test program
// (HorseIdentify.png). Its undoing window is the same window with other
// texts, and closes at once away from an NPC.
#include <gtest/gtest.h>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Refine/HorseIdentify.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kHorseScreenW = 700, kHorseScreenH = 500;
constexpr uint32_t kHorseMountIcon = 1990300100;

// The suite's one set of pictures (its tests share one screen), as its
// other tests name it.
std::vector<GameTools::GuiImage> HorsePixelImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({kHorseMountIcon, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t HorseCentreOf(uint32_t id) {
  static const std::vector<GameTools::GuiImage> images = HorsePixelImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2) & 0xFFFFFFu;
  return 0;
}

class HorsePixels : public ::testing::Test {
public:
  std::vector<uint32_t> Until(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    return PresentUiUntil(gl_, kHorseScreenW, kHorseScreenH, points);
  }
  static uint32_t Pixel(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kHorseScreenW + x] & 0xFFFFFFu;
  }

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
    GlSuiteScreen* screen = GlSuiteScreen::Open("horse", kHorseScreenW, kHorseScreenH, HorsePixelImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"HorseIdentify", "MessageBox"}, nullptr));
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<HorseIdentify>(GUIFormWindow::HorseIdentify);
    ItemStoreHost::Install(&host_);
    GameItemData::GetInstance()->ResetData();
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemStoreHost::Install(nullptr);
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    Seams::InstallItemWindows(nullptr);
    RDSetGUIDataBridge(nullptr);
  }

  DXCanvasCL* gl_ = nullptr;
  GameItemWindowSeam seam_;
  GameGUIDataBridgeCL bridge_;
  itemwnd::ItemCellHost host_;
};

// The window at (20, 20) with the mount in its first cell, drawn until its
// frame, the mount's icon, its action button and its description's first
// line (a pixel of the description's colour) show.
void ShowHorse(HorsePixels& test, HorseWindowBase* window, const ItemGUIDataCL& mount, const char* picture,
               uint32_t frame, uint32_t button, RDPoint buttonAt) {
  ASSERT_NE(window, nullptr);
  window->SetPosM(20, 20);
  DrawStraight(window);
  window->Slot(0) = mount;
  RDGuiUpDatedataM();
  ASSERT_TRUE(window->Slot(0).IsValid());
  auto* cell = dynamic_cast<RDItemCtrlCL*>(window->TryFindChildM("Item0"));
  ASSERT_NE(cell, nullptr);
  const RDPoint cellAt = cell->GetPosM();
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{20 + 8, 20 + 40}, HorseCentreOf(frame)},
      {{20 + cellAt.x + 16, 20 + cellAt.y + 16}, HorseCentreOf(kHorseMountIcon)},
      {{20 + buttonAt.x + 4, 20 + buttonAt.y + 8}, HorseCentreOf(button)}};
  std::vector<uint32_t> px = test.Until(points);
  for (const auto& [p, colour] : points)
    EXPECT_TRUE(NearRgb(test.Pixel(px, p.x, p.y), colour))
        << p.x << " " << p.y << " " << std::hex << test.Pixel(px, p.x, p.y);
  // The description is written in its colour over the frame.
  auto* desc = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM("Desc"));
  ASSERT_NE(desc, nullptr);
  const RDPoint descAt = desc->GetPosM();
  bool written = false;
  for (int y = 20 + descAt.y; y < 20 + descAt.y + 18 && !written; ++y)
    for (int x = 20 + descAt.x; x < 20 + descAt.x + 200 && !written; ++x)
      written = NearRgb(test.Pixel(px, x, y), HorseWindowBase::kDescColour & 0xFFFFFFu, 40);
  EXPECT_TRUE(written);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + picture, kHorseScreenW, kHorseScreenH, px.data()));
}

TEST_F(HorsePixels, TheConsecrationWindowWithTheMountIn) {
  ItemGUIDataCL mount;
  mount.Kind = 1;
  mount.ObjID = 11; // the template whose icon is a picture of this suite
  mount.IconID = kHorseMountIcon;
  mount.Count = 1;
  mount.Open = 1;
  mount.Pos = 22;
  mount.ItemGUID = 0x100000031ull; // apart from the other pictures' items
  ItemEntity entity{};
  entity.ItemGUID = mount.ItemGUID;
  entity.TemplateID = 11;
  entity.OwnerID = host_.playerId;
  entity.Pos = 22;
  entity.Count = 1;
  entity.ExtTextLen = sizeof(entity.ExtText);
  GameItemData::GetInstance()->AddItem(entity);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Opened as by the "Ex" form: no NPC to stand by here.
  forms->ShowHorseIdentify();
  ASSERT_NE(forms->GetHorseIdentify(), nullptr);
  forms->GetHorseIdentify()->ClearModeFlag();
  ShowHorse(*this, forms->GetHorseIdentify(), mount, "HorseIdentify.png", 1991510000, 1991510008, {40, 250});
  forms->CloseHorseIdentify();
  RDGuiUpDatedataM();
}

} // namespace
