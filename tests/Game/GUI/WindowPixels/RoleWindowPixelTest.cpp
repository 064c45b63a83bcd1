// The character pages on a real GL canvas with the game's window pictures.
// The equipment page: the armour's and the weapon's big pictures over the
// figure and the refine medal centred on its frame. Each picture is saved
// beside the test program (RoleEquiment.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/GameWindowLayouts.h"

namespace rolepixels {

constexpr int32_t kRoleScreenW = 320, kRoleScreenH = 480;
// The big pictures of items 18 (armour, worn at 5) and 17 (weapon, worn at
// 1) and the medal of refine level 4.
constexpr uint32_t kArmourPicture = 1990401001, kWeaponPicture = 1990300100, kMedalPicture = 1990402004;

bool RoleNear(uint32_t got, uint32_t want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 6)
      return false;
  return true;
}

std::vector<GameTools::GuiImage> RoleImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  // Every test of the suite names the same set: the windows' pictures and
  // the packs' icon.
  images.push_back({kWeaponPicture, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

// Two colours added, as the additive blend draws one over the other.
uint32_t RoleAdded(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int s = 0; s < 24; s += 8)
    sum |= std::min<uint32_t>(((a >> s) & 0xFF) + ((b >> s) & 0xFF), 0xFF) << s;
  return sum;
}

uint32_t RoleCentreOf(uint32_t id) {
  static const std::vector<GameTools::GuiImage> images = RoleImages();
  for (const GameTools::GuiImage& image : images)
    if (image.id == id)
      return image.picture.At(image.picture.width / 2, image.picture.height / 2) & 0xFFFFFFu;
  return 0;
}

class RolePixels : public ::testing::Test {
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
    GlSuiteScreen* screen = GlSuiteScreen::Open("role", kRoleScreenW, kRoleScreenH, RoleImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    Seams::InstallItemWindows(&seam_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {}, nullptr));
    SetLogicClock(100000);
    // The scripts name the worn equipment's refine level.
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString("function GetEquipedBaseRefineLevel() return 4 end"));
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    LuaScriptManager::ResetForTest();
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
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kRoleScreenW, kRoleScreenH}, px), Gfx::kOk);
    px.resize(size_t(kRoleScreenW) * kRoleScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kRoleScreenW + x] & 0xFFFFFFu;
  }
  // Presents until every point shows its colour (pictures arrive from their
  // packs on the loader's thread), 20 s at most.
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<uint32_t> px = Present();
      bool all = true;
      for (const auto& [p, colour] : points)
        all = all && RoleNear(At(px, p.x, p.y), colour);
      if (all || std::chrono::steady_clock::now() > deadline)
        return px;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Check(const std::vector<std::pair<RDPoint, uint32_t>>& points, const char* file) {
    std::vector<uint32_t> px = PresentUntil(points);
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(RoleNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
    EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\" + file, kRoleScreenW, kRoleScreenH, px.data()));
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
  GameItemWindowSeam seam_;
};

TEST_F(RolePixels, EquipmentWithWeaponArmourAndMedal) {
  ItemGUIDataCL* equip = ItemGUIDataStore::GetInstance()->GetEquipSlots();
  const struct {
    int32_t slot;
    uint16_t templateId;
  } worn[] = {{1, 17}, {5, 18}};
  for (const auto& w : worn) {
    ItemGUIDataCL& r = equip[w.slot - 1];
    r.Kind = 1;
    r.ObjID = w.templateId;
    r.IconID = 1001;
    r.ItemGUID = 0x100000000ull + uint64_t(w.slot);
  }
  auto* page = new RoleEquiment("RoleEquiment");
  page->SetShowEffect(false);
  page->SetPosM(20, 20);
  page->UpdateDataTOGUI();

  // The figure's pictures from (0, 40) of the page: the weapon over the
  // armour; the medal centred on its 40 x 40 frame at (10, 300), which is
  // added to the page's frame.
  const RDPoint at = page->GetPosM();
  Check({{{at.x + 32, at.y + 40 + 32}, RoleCentreOf(kWeaponPicture)},
         {{at.x + 180, at.y + 40 + 200}, RoleCentreOf(kArmourPicture)},
         {{at.x + 30, at.y + 320}, RoleCentreOf(kMedalPicture)},
         {{at.x + 12, at.y + 302}, RoleAdded(RoleCentreOf(1990400040), RoleCentreOf(1990400000))},
         {{at.x + 130, at.y + 395}, RoleCentreOf(1990400000)}},
        "RoleEquiment.png");
}

} // namespace rolepixels
