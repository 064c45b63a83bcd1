// The family window on a real GL canvas with the game's window pictures: its
// frame, tabs and the main page's buttons, the family's name in its colour
// and the notice and information text; the chat page with a member's line
// in green and a system line in yellow. The pictures are saved beside the
// test program (FamilyMain.png, FamilyChat.png).
#include <gtest/gtest.h>

#include <cstring>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "GUI/GlGuiSupport.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/Seams/ChatLine.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kFamilyScreenW = 700, kFamilyScreenH = 500;

// The suite's one set of pictures (the item cell test's icon among them):
// whichever test opens the screen first gives it.
std::vector<GameTools::GuiImage> FamilyPixelImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
  images.push_back({1990300100, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
  return images;
}

uint32_t FamilyCentreOf(uint32_t id) { return GameTools::GameWindowImageFill(id) & 0xFFFFFFu; }

class FamilyWindowPixels : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    InstallGlTestFont();
    GlSuiteScreen* screen = GlSuiteScreen::Open("family", kFamilyScreenW, kFamilyScreenH, FamilyPixelImages());
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"FamilyWnd", "FamilyMain", "FamilyRelation", "FamilyMember", "FamilyChat"}, nullptr));
    CFamilyDataMgr::GetInstance()->ResetData(true);
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self_.get());
  }
  void TearDown() override {
    CFamilyDataMgr::GetInstance()->ResetData(true);
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    RDSetGUIDataBridge(nullptr);
  }
  std::vector<uint32_t> Present() { return PresentUiFrame(gl_, kFamilyScreenW, kFamilyScreenH); }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kFamilyScreenW + x] & 0xFFFFFFu;
  }
  // Pixels of a rectangle near a colour (text drawn in it).
  static int Count(const std::vector<uint32_t>& px, RDPoint at, int w, int h, uint32_t colour) {
    int n = 0;
    for (int y = at.y; y < at.y + h && y < kFamilyScreenH; ++y)
      for (int x = at.x; x < at.x + w && x < kFamilyScreenW; ++x)
        n += NearRgb(At(px, x, y), colour & 0xFFFFFFu, 24) ? 1 : 0;
    return n;
  }
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    return PresentUiUntil(gl_, kFamilyScreenW, kFamilyScreenH, points);
  }
  static RDPoint ScreenOf(RDWndBaseCL* window) {
    auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(window);
    return w2 != nullptr ? w2->GetPosInScreenM(0, 0) : RDPoint{0, 0};
  }
  void Check(const std::vector<std::pair<RDPoint, uint32_t>>& points, const std::vector<uint32_t>& px) {
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(NearRgb(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
  RDSmartPtr<CPlayerSelf> self_;
};

// A family record as the chat centre's header gives it.
void FamilyPixelHeader(const char* name) {
  CClientCS::FamilyInfoNtf info{};
  info.familyId = 5;
  std::strncpy(info.familyName, name, sizeof info.familyName - 1);
  info.a = 3;
  info.creationTime = 1797206400;
  info.rank = 1;
  CFamilyDataMgr::GetInstance()->OnFamilyInfo(info);
}

TEST_F(FamilyWindowPixels, TheMainPageWithItsNoticeAndInformation) {
  FamilyPixelHeader("Meadow Guard");
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  store->SetNotice("Meet at the well at dusk.");
  store->AppendEventLog("Ann joined the family.");
  auto* window = new FamilyWnd("FamilyWnd");
  window->SetPosM(10, 10);
  window->RefreshBaseInfo();
  window->RefreshNotice();
  window->RefreshInfo();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, FamilyCentreOf(1901600000)},
      {{at.x + 110 + 48, at.y + 44 + 22}, FamilyCentreOf(1901600008)},
      {{at.x + 10 + 10 + 50, at.y + 77 + 350 + 20}, FamilyCentreOf(1901600034)},
      {{at.x + 10 + 290 + 50, at.y + 77 + 350 + 20}, FamilyCentreOf(1901600038)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(points, px);
  // The name in its title colour; the notice and the information text.
  const RDPoint name = ScreenOf(window->TryFindChildM("NameEdit"));
  EXPECT_GT(Count(px, name, 200, 24, FamilyWnd::kNameColour), 3);
  const RDPoint notice = ScreenOf(window->GetMainPage()->TryFindChildM("NoticeRE"));
  const RDPoint info = ScreenOf(window->GetMainPage()->GetView());
  EXPECT_GT(Count(px, notice, 300, 20, 0xFFFFFFFF), 3);
  EXPECT_GT(Count(px, info, 300, 20, 0xFFFFFFFF), 3);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyMain.png", kFamilyScreenW, kFamilyScreenH, px.data()));
}

TEST_F(FamilyWindowPixels, TheChatPageWithAMembersLineAndASystemLine) {
  FamilyPixelHeader("Meadow Guard");
  auto* window = new FamilyWnd("FamilyWnd");
  window->SetPosM(10, 10);
  auto* tab = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM("FamilyChatPage"));
  ASSERT_NE(tab, nullptr);
  tab->RaiseEventM(1002, EventDataD(nullptr, 0, 0, 0));
  ChatLine said, system;
  std::strcpy(said.name, "Ann");
  std::strcpy(said.text, "hello all");
  std::strcpy(system.text, "Bob joined the family.");
  window->GetFamilyChatWnd()->AddChatLine(said);
  window->GetFamilyChatWnd()->AddChatLine(system);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, FamilyCentreOf(1901600000)},
      // The chat tab in its active page state, the main tab back to its plain one.
      {{at.x + 310 + 48, at.y + 44 + 22}, FamilyCentreOf(1901600016 + 2)},
      {{at.x + 10 + 48, at.y + 44 + 22}, FamilyCentreOf(1901600004)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(points, px);
  const RDPoint view = ScreenOf(window->GetFamilyChatWnd()->GetView());
  EXPECT_GT(Count(px, view, 300, 18, FamilyChatWnd::kSenderColour), 3);
  EXPECT_GT(Count(px, {view.x, view.y + 14}, 300, 24, FamilyChatWnd::kSystemColour), 3);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyChat.png", kFamilyScreenW, kFamilyScreenH, px.data()));
}

} // namespace
