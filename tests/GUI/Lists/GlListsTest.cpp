// The combo box and the pop-up menu on a real GL canvas (Mesa under SDL's
// offscreen driver), driven by SDL events through the hidden main window as
// the game's window procedure hands them on: the list opens under the field
// and a picked row lands in it; a menu shown at the mouse near the bottom
// right corner fits the desktop, opens its sub-menu under the mouse, raises
// 1800 for a leaf and goes at any key. The pictures with the open list and
// the open menu are saved beside the test program (GuiListOpen.png,
// GuiMenuOpen.png).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "GUI/GlGuiSupport.h"
#include "ListFixture.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"

namespace {

const auto* const g_listVideo = ::testing::AddGlobalTestEnvironment(new GlSuiteEnvironment);

constexpr int32_t kScreenW = 640, kScreenH = 400;

bool Close(uint32_t got, uint32_t want, int tolerance = 3) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

class GlLists : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    InstallGlTestFont();
  }
  void TearDown() override {
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    ListTest::TearDown();
  }
  // The suite's screen (opened by the first test), handed to this test.
  void OpenGl() {
    GlSuiteScreen* screen = GlSuiteScreen::Open("lists", kScreenW, kScreenH, GameTools::GuiFixedImages());
    ASSERT_TRUE(screen);
    window_ = screen->Window();
    gl_ = screen->Canvas();
    ASSERT_EQ(Desktop()->GetSizeM(), (RDSize{kScreenW, kScreenH}));
  }
  std::vector<uint32_t> Present() {
    gl_->BeginFrame(1, 0xFF000000u);
    gl_->SpriteBegin();
    RDGuiRender(gl_);
    gl_->SpriteEnd();
    gl_->EndFrame();
    gl_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kScreenW, kScreenH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kScreenW) * kScreenH);
    return px;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kScreenW + x] & 0xFFFFFFu; }
  void Save(const std::vector<uint32_t>& px, const char* name) {
    const std::string path = Os::ExecutableDirectory() + "\\" + name;
    EXPECT_TRUE(Gfx::SaveImageFile(path, kScreenW, kScreenH, px.data())) << path;
  }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // Pumps the window and hands every message to the interface.
  void Deliver() {
    window_->PumpEvents();
    Wnd::Message m;
    while (window_->Messages().Peek(m))
      RDPostMessageGUI(window_, m.message, m.wparam, m.lparam);
  }
  void SdlMove(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_->WindowId();
    motion.motion.x = x;
    motion.motion.y = y;
    Push(motion);
    Deliver();
  }
  void SdlClick(int x, int y) {
    SdlMove(x, y);
    for (const bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = window_->WindowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      Push(e);
    }
    Deliver();
  }
  void SdlKey(SDL_Keycode key, SDL_Scancode code) {
    for (const bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = window_->WindowId();
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = key;
      e.key.keysym.scancode = code;
      Push(e);
    }
    Deliver();
  }

  Wnd::MainWindow* window_ = nullptr;
  DXCanvasCL* gl_ = nullptr;
};

TEST_F(GlLists, TheComboListOpensUnderTheFieldAndAPickedRowLandsInIt) {
  OpenGl();
  auto* combo = new RDWnd2DComboBoxCL("combo", Desktop(), ids::kScrollDown, 40, 40, 200, 20, 90, 0, 0);
  for (int i = 0; i < 5; ++i)
    combo->AddString("choice " + std::to_string(i), uintptr_t(i + 1));
  combo->GetList()->SetBackColor(0xFF304050u);
  Log(combo, {GuiEvent::kComboSelect});
  for (int i = 0; i < 3; ++i)
    Step();
  std::vector<uint32_t> px = Present();
  EXPECT_FALSE(Close(At(px, 60, 100), 0x304050u)) << "closed";
  SdlClick(40 + 200 - 8, 50);
  ASSERT_EQ(Manager()->GetDragDownBox(), combo->GetList());
  EXPECT_EQ(combo->GetList()->GetPosM(), (RDPoint{40, 60}));
  SdlMove(150, 60 + 18 * 2 + 9); // hover row 2
  px = Present();
  Save(px, "GuiListOpen.png");
  EXPECT_TRUE(Close(At(px, 236, 62), 0x304050u)) << std::hex << At(px, 236, 62);
  EXPECT_TRUE(Close(At(px, 236, 148), 0x304050u)) << std::hex << At(px, 236, 148);
  // The hovered row is lit by the highlight added over the background.
  EXPECT_GT(At(px, 236, 60 + 18 * 2 + 9) & 0xFF, 0x50u) << std::hex << At(px, 236, 105);
  int textPixels = 0;
  for (int y = 60; y < 78; ++y)
    for (int x = 44; x < 120; ++x)
      textPixels += Close(At(px, x, y), 0xFFFFFFu, 60) ? 1 : 0;
  EXPECT_GT(textPixels, 10) << "row text";

  SdlClick(150, 60 + 18 * 2 + 9);
  EXPECT_EQ(Manager()->GetDragDownBox(), nullptr);
  EXPECT_EQ(combo->GetTextM(), "choice 2");
  EXPECT_EQ(combo->GetCurSelectID(), 3u);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1300 0,0,0"});
  px = Present();
  EXPECT_FALSE(Close(At(px, 236, 148), 0x304050u)) << "closed again";
}

TEST_F(GlLists, AMenuAtTheMouseFitsTheDesktopOpensItsSubMenuAndGoesAtAKey) {
  OpenGl();
  auto* menu = new RDWnd2DPopupMenuCL("menu", nullptr);
  menu->AddItem(1, "copy", 0, 0, 0);
  menu->AddItem(2, "more", 0, 0, 0);
  menu->AddItem(21, "deep", 0, 2, 0);
  Log(menu, {GuiEvent::kMenuChoose});
  SdlMove(630, 390);
  menu->ShowPopupMenu(true);
  ASSERT_EQ(Manager()->GetPopupMenu(), menu);
  const RDPoint at = menu->GetPosM();
  const RDSize size = menu->GetSizeM();
  EXPECT_EQ(size, (RDSize{64, 18 + 2 * 18}));
  EXPECT_EQ(at, (RDPoint{kScreenW - 64 - 1, kScreenH - 54 - 1}));
  RDWnd2DPopupMenuCL* sub = menu->FindItem(2)->subMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->IsVisibleM());
  Present(); // the items join the menu when it is first drawn
  SdlMove(at.x + 20, at.y + 18 + 18 + 5);
  SdlMove(at.x + 20, at.y + 18 + 18 + 9); // on "more"
  EXPECT_TRUE(sub->IsVisibleM());
  std::vector<uint32_t> px = Present();
  Save(px, "GuiMenuOpen.png");
  EXPECT_TRUE(Close(At(px, at.x + 30, at.y + 9), 0x283040u)) << std::hex << At(px, at.x + 30, at.y + 9);
  // Items without state images in their colours: "copy" normal, "more"
  // under the mouse.
  EXPECT_TRUE(Close(At(px, at.x + 60, at.y + 18 + 2), 0x3E2415u)) << std::hex << At(px, at.x + 60, at.y + 20);
  EXPECT_TRUE(Close(At(px, at.x + 60, at.y + 36 + 2), 0xD3783Cu)) << std::hex << At(px, at.x + 60, at.y + 38);
  SdlClick(at.x + 20, at.y + 18 + 9); // "copy"
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1800 1,0,0"});
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  px = Present();
  EXPECT_FALSE(Close(At(px, at.x + 30, at.y + 9), 0x283040u)) << "gone";
  menu->ShowPopupMenu(true);
  ASSERT_EQ(Manager()->GetPopupMenu(), menu);
  SdlKey(SDLK_a, SDL_SCANCODE_A);
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  EXPECT_TRUE(TakeLog().empty());

  // Mid-screen: the sub-menu opens beside "more" and its leaf is chosen.
  SdlMove(300, 150);
  menu->ShowPopupMenu(true);
  EXPECT_EQ(menu->GetPosM(), (RDPoint{299, 149}));
  SdlMove(310, 149 + 36 + 5);
  SdlMove(310, 149 + 36 + 9);
  ASSERT_TRUE(sub->IsVisibleM());
  EXPECT_EQ(sub->GetPosM(), (RDPoint{64, 36}));
  SdlMove(299 + 64 + 10, 149 + 36 + 9); // onto the sub-menu
  ASSERT_TRUE(sub->IsVisibleM());
  px = Present();
  Save(px, "GuiMenuOpen.png");
  EXPECT_TRUE(Close(At(px, 299 + 64 + 5, 149 + 36 + 2), 0xD3783Cu)) << std::hex << At(px, 368, 187);
  SdlClick(299 + 64 + 10, 149 + 36 + 9);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1800 21,0,0"});
  EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
  menu->Release();
}

} // namespace
