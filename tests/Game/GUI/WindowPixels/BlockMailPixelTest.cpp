// The mail list and a mail, and the chat block list, on a real GL canvas
// with the game's window pictures: the frames and buttons, an unread mail's
// row in green, the mail's take button and its item cell. The pictures are
// saved beside the test program (MailWindow.png, BlockList.png).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Log/BoundedFormat.h"
#include "GUI/GlGuiSupport.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/GUI/Social/ChatBlockListMgr.h"
#include "Game/GUI/Social/ChatBlockListWnd.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailWnd.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int32_t kMailScreenW = 700, kMailScreenH = 500;

uint32_t MailCentreOf(uint32_t id) { return GameTools::GameWindowImageFill(id) & 0xFFFFFFu; }

bool MailNear(uint32_t got, uint32_t want, int tolerance = 6) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

class BlockMailPixels : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool supported = [] {
      InstallCanvasSupport();
      return true;
    }();
    (void)supported;
    RDUIManagerCL::ResetForTest();
    InstallGlTestFont();
    std::vector<GameTools::GuiImage> images = GameTools::GameWindowImages();
    images.push_back({1990300100, GameTools::FramedPicture(64, 64, 0xFF2080E0u)});
    GlSuiteScreen* screen = GlSuiteScreen::Open("friends", kMailScreenW, kMailScreenH, images);
    ASSERT_TRUE(screen);
    gl_ = screen->Canvas();
    RDSetGUIDataBridge(&bridge_);
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"MailListWnd", "MailWnd", "ChatBlockListWnd"}, nullptr));
    CMailDataMgr::GetInstance()->ClearData();
    ChatBlockListMgr::GetInstance()->Clear();
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    CMailDataMgr::GetInstance()->ClearData();
    ChatBlockListMgr::GetInstance()->Clear();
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
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kMailScreenW, kMailScreenH}, px), Gfx::kOk);
    px.resize(size_t(kMailScreenW) * kMailScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
    return px[size_t(y) * kMailScreenW + x] & 0xFFFFFFu;
  }
  static int Count(const std::vector<uint32_t>& px, RDPoint at, int w, int h, uint32_t colour) {
    int n = 0;
    for (int y = at.y; y < at.y + h && y < kMailScreenH; ++y)
      for (int x = at.x; x < at.x + w && x < kMailScreenW; ++x)
        n += MailNear(At(px, x, y), colour & 0xFFFFFFu, 24) ? 1 : 0;
    return n;
  }
  // Presents until every point shows its colour (pictures arrive from their
  // packs on the loader's thread and windows fade in), 20 s at most.
  std::vector<uint32_t> PresentUntil(const std::vector<std::pair<RDPoint, uint32_t>>& points) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<uint32_t> px = Present();
      bool all = true;
      for (const auto& [p, colour] : points)
        all = all && MailNear(At(px, p.x, p.y), colour);
      if (all || std::chrono::steady_clock::now() > deadline)
        return px;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The controls drawn straight, not through their cached images (style
  // 0x40), which this offscreen canvas leaves blank.
  static void DrawStraight(RDWndBaseCL* window) {
    window->SetStyleM(window->GetStyleM() & ~0x40u);
    for (RDWndBaseCL* child : window->GetChildListM())
      DrawStraight(child);
  }
  static RDPoint ScreenOf(RDWndBaseCL* window) {
    auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(window);
    return w2 != nullptr ? w2->GetPosInScreenM(0, 0) : RDPoint{0, 0};
  }
  static void Check(const std::vector<std::pair<RDPoint, uint32_t>>& points, const std::vector<uint32_t>& px) {
    for (const auto& [p, colour] : points)
      EXPECT_TRUE(MailNear(At(px, p.x, p.y), colour)) << p.x << " " << p.y << " " << std::hex << At(px, p.x, p.y);
  }

  DXCanvasCL* gl_ = nullptr;
  GameGUIDataBridgeCL bridge_;
};

TEST_F(BlockMailPixels, TheMailListAndAMailWithItsGoldAndItem) {
  MailHeader headers[2] = {};
  headers[0].mailId = 1;
  headers[0].flags = 0;
  headers[1].mailId = 2;
  headers[1].flags = 0x1 | 0x2 | 0x8; // unread, gold and item 0 attached
  headers[1].f3 = 3600;
  CMailDataMgr::GetInstance()->OnMailList(2, headers);
  auto* list = new MailListWnd("MailListWnd");
  list->UpdateMailList(CMailDataMgr::GetInstance()->ReceivedBox());
  list->SetPosM(5, 5);
  auto* mail = new MailWnd("MailWnd");
  auto body = std::make_unique<MailBody>();
  CopyTextField(body->text, sizeof body->text, "Welcome! A gift to start with.");
  body->gold = 100;
  body->itemCount = 1;
  body->items[0].ItemGUID = 7001;
  body->items[0].TemplateID = 1;
  body->items[0].Count = 1;
  mail->SetMail(2, *body);
  mail->SetPosM(365, 95);
  RDGuiUpDatedataM();
  DrawStraight(list);
  DrawStraight(mail);
  const RDPoint l = ScreenOf(list), m = ScreenOf(mail);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{l.x + 6, l.y + 200}, MailCentreOf(1901400012)},
      {{l.x + 12 + 45, l.y + 290 + 20}, MailCentreOf(1901400028)},
      {{m.x + 320, m.y + 340}, MailCentreOf(1901400044)},
      {{m.x + 230 + 44, m.y + 208 + 19}, MailCentreOf(1901400048)},
      {{m.x + 228 + 45, m.y + 360 + 20}, MailCentreOf(1901400060)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(points, px);
  // The newest mail, unread, on the first row in green.
  const RDPoint rows = ScreenOf(list->TryFindChildM("GUI_LIST_MAIL"));
  EXPECT_GT(Count(px, rows, 300, 16, MailListWnd::kUnreadColour), 3);
  EXPECT_TRUE(
      Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\MailWindow.png", kMailScreenW, kMailScreenH, px.data()));
}

TEST_F(BlockMailPixels, TheBlockListWithItsNames) {
  ChatBlockListMgr::GetInstance()->Add("Mean");
  ChatBlockListMgr::GetInstance()->Add("Rude");
  auto* window = new ChatBlockListWnd("ChatBlockListWnd");
  window->SetPosM(20, 20);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 210}, MailCentreOf(1901400000)},
      {{at.x + 12 + 40, at.y + 218 + 20}, MailCentreOf(1901400004)},
      {{at.x + 108 + 40, at.y + 218 + 20}, MailCentreOf(1901400008)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(points, px);
  // Both names written into the list.
  const RDPoint list = ScreenOf(window->TryFindChildM("BlockList"));
  EXPECT_GT(Count(px, list, 150, 36, 0xFFFFFFFFu), 6);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\BlockList.png", kMailScreenW, kMailScreenH, px.data()));
}

} // namespace
