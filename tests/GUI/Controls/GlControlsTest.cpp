// The controls on a real GL canvas (Mesa under SDL's offscreen driver):
// frames replayed on the device and read back, the grey-out shader and
// additive blending in pixels, and every control of the toolkit so far on
// one screen, clicked through SDL events; the picture is saved as
// GuiControls.png beside the test program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "ControlFixture.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "GUI/GlGuiSupport.h"
#include "GUI/src/FrameDrawing.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRadioCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/MainWindow.h"

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GlSuiteEnvironment);

constexpr int32_t kW = 640, kH = 400;
constexpr uint32_t kBackground = 0xFF202020u;

// Frame pieces whose every pixel differs, so that a wrong source rectangle
// shows: 10 x 12 corners, 7 x 12 top and bottom, 10 x 8 sides, 8 x 8 centre.
constexpr uint32_t kPiece = 300000001; // 01-09 in the order of FrameImages
GameTools::Picture Pattern(uint16_t w, uint16_t h, uint32_t seed) {
  GameTools::Picture p = Plain(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.argb[size_t(y) * w + x] = 0xFF000000u | uint32_t(x * 24) << 16 | uint32_t(y * 20) << 8 | (seed * 25 & 0xFF);
  return p;
}

// The nine pieces of the replayed frame, by id.
const uint16_t kPieceSizes[9][2] = {{10, 12}, {7, 12}, {10, 12}, {10, 8}, {8, 8}, {10, 8}, {10, 12}, {7, 12}, {10, 12}};
std::map<uint32_t, GameTools::Picture> FramePictures() {
  std::map<uint32_t, GameTools::Picture> pictures;
  for (uint32_t i = 0; i < 9; ++i)
    pictures[kPiece + i] = Pattern(kPieceSizes[i][0], kPieceSizes[i][1], i + 1);
  return pictures;
}

// What the suite's screen holds: the fixed images and the frame's pieces.
std::vector<GameTools::GuiImage> ScreenImages() {
  std::vector<GameTools::GuiImage> images = GameTools::GuiFixedImages();
  for (const auto& [id, picture] : FramePictures())
    images.push_back({id, picture});
  return images;
}

bool Near(uint32_t got, uint32_t want, int tolerance = 2) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

// Source-over of one pixel on an opaque one.
uint32_t Over(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  auto ch = [&](int s) { return ((((src >> s) & 0xFF) * a + ((dst >> s) & 0xFF) * (255 - a)) + 127) / 255 << s; };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

class GlControls : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    InstallGlTestFont();
  }
  void TearDown() override {
    DetachUiManagerFromGl();
    RemoveGlTestFont();
    ControlTest::TearDown();
  }
  // The suite's screen (opened by the first test), handed to this test.
  void OpenGl() {
    GlSuiteScreen* screen = GlSuiteScreen::Open("controls", kW, kH, ScreenImages());
    ASSERT_TRUE(screen);
    window_ = screen->Window();
    gl_ = screen->Canvas();
    ASSERT_EQ(Desktop()->GetSizeM(), (RDSize{kW, kH}));
  }

  // One frame of the interface (or of `draw`): its records, and the pixels
  // presented.
  template <class Draw>
  std::vector<uint32_t> Present(Draw draw, std::vector<Record>* records = nullptr) {
    gl_->BeginFrame(1, kBackground);
    gl_->SpriteBegin();
    draw();
    gl_->SpriteEnd();
    if (records != nullptr)
      *records = RecordsOf(*gl_->GetCommandBufferManager()->CurrentBuffer());
    gl_->EndFrame();
    gl_->CommandBufferFlush();
    std::vector<uint32_t> px;
    EXPECT_EQ(gl_->Device().GetDevice()->ReadPresentedPixels({0, 0, kW, kH}, px), Gfx::kOk);
    EXPECT_EQ(px.size(), size_t(kW) * kH);
    return px;
  }
  std::vector<uint32_t> PresentGui(std::vector<Record>* records = nullptr) {
    return Present([&] { RDGuiRender(gl_); }, records);
  }
  static uint32_t Pixel(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kW + x] & 0xFFFFFFu; }

  // SDL events into the window, pumped and handed to the interface as the
  // game's window procedure does.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void SdlClick(int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_->WindowId();
    motion.motion.x = x;
    motion.motion.y = y;
    Push(motion);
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
    window_->PumpEvents();
    Wnd::Message m;
    while (window_->Messages().Peek(m))
      RDPostMessageGUI(window_, m.message, m.wparam, m.lparam);
  }

  Wnd::MainWindow* window_ = nullptr;
  DXCanvasCL* gl_ = nullptr;
};

} // namespace

TEST_F(GlControls, AFrameReplayedOnTheDeviceShowsExactlyItsRecordedPieces) {
  const std::map<uint32_t, GameTools::Picture> pictures = FramePictures();
  OpenGl();
  FrameImages frame;
  for (uint32_t i = 0; i < 9; ++i)
    frame.ids[i] = kPiece + i;
  frame.colour = 0xFFFFFFFFu;
  struct Case {
    int32_t x, y, w, h;
  };
  for (const Case c : {Case{30, 40, 100, 60}, Case{200, 40, 16, 60}, Case{300, 40, 57, 19}, Case{400, 40, 15, 19}}) {
    std::vector<Record> records;
    const std::vector<uint32_t> px = Present([&] { DrawAroundImage(gl_, c.x, c.y, c.w, c.h, frame); }, &records);
    // The same pieces composed on the CPU from the pictures.
    std::vector<uint32_t> expected(size_t(kW) * kH, kBackground);
    const std::vector<Piece> drawn = PiecesOf(records);
    ASSERT_FALSE(drawn.empty());
    for (const Piece& p : drawn) {
      const GameTools::Picture& pic = pictures.at(p.id);
      const RecordRect s = p.op == kOpDrawImage ? RecordRect{0, 0, pic.width, pic.height} : p.source;
      for (int v = s.top; v < s.bottom; ++v)
        for (int u = s.left; u < s.right; ++u) {
          const int x = p.x + u - s.left, y = p.y + v - s.top;
          uint32_t& dst = expected[size_t(y) * kW + x];
          dst = Over(dst, pic.At(u, v));
        }
    }
    int bad = 0;
    for (int y = 0; y < kH && bad < 5; ++y)
      for (int x = 0; x < kW && bad < 5; ++x)
        if (!Near(Pixel(px, x, y), expected[size_t(y) * kW + x] & 0xFFFFFFu)) {
          ADD_FAILURE() << c.w << "x" << c.h << " at " << x << "," << y << ": " << std::hex << Pixel(px, x, y)
                        << " want " << (expected[size_t(y) * kW + x] & 0xFFFFFFu);
          ++bad;
        }
  }
}

TEST_F(GlControls, GrayAndAdditiveImagesInPixels) {
  OpenGl();
  auto* plain = new RDWnd2DImageCL("plain", Desktop(), ids::kButton, -1, 10, 10, 0, 0, 0);
  auto* gray = new RDWnd2DImageCL("gray", Desktop(), ids::kButton, -1, 10, 40, 0, 0, 0);
  auto* add = new RDWnd2DImageCL("add", Desktop(), ids::kButton, -1, 10, 70, 0, 0, 0);
  auto* fit = new RDWnd2DImageCL("fit", Desktop(), ids::kSlot, -1, 100, 10, 0, 0, 0);
  gray->SetGray(true);
  add->SetAddBlend(1);
  fit->SetFitSize(1);
  fit->SetSizeM(72, 108);
  Step();
  std::vector<Record> records;
  const std::vector<uint32_t> px = PresentGui(&records);
  // kButton is 0x2060D0: grey is the mean of its channels, 0x70 each;
  // added to the background 0x20 it is 0x4080F0.
  EXPECT_TRUE(Near(Pixel(px, 40, 20), 0x2060D0u)) << std::hex << Pixel(px, 40, 20);
  EXPECT_TRUE(Near(Pixel(px, 40, 50), 0x707070u)) << std::hex << Pixel(px, 40, 50);
  EXPECT_TRUE(Near(Pixel(px, 40, 80), 0x4080F0u)) << std::hex << Pixel(px, 40, 80);
  // The stretched slot fills its window exactly.
  EXPECT_TRUE(Near(Pixel(px, 110, 20), 0x584830u)) << std::hex << Pixel(px, 110, 20);
  EXPECT_TRUE(Near(Pixel(px, 162, 108), 0x584830u)) << std::hex << Pixel(px, 162, 108);
  EXPECT_TRUE(Near(Pixel(px, 173, 60), kBackground & 0xFFFFFFu)) << std::hex << Pixel(px, 173, 60);
  EXPECT_TRUE(Near(Pixel(px, 136, 119), kBackground & 0xFFFFFFu)) << std::hex << Pixel(px, 136, 119);
  // The shader switch went through the factory's grey-out kind and back.
  std::vector<uint32_t> kinds;
  for (const Record& r : records)
    if (r.op == kOpSetPixelShader)
      kinds.push_back(r.Word(0));
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], uint32_t(RDWnd2DImageCL::kGrayShaderKind));
  EXPECT_GE(kinds[1], uint32_t(ShaderCodeFactory::kKinds)); // no shader
  (void)plain;
}

TEST_F(GlControls, EveryControlOnOneScreenAndTheScrollBarFollowsSdlClicks) {
  OpenGl();
  RDWnd2DBaseCL* desk = Desktop();
  // Buttons: all four states, a sparse group, a caption, the marks, a shine.
  auto* ok = new RDWnd2DButtonCL("ok", desk, ids::kButton, 20, 20, 0, 0, 0);
  ok->SetTextM("OK");
  ok->SetTextColorM(0xFFFFFFFFu);
  new RDWnd2DButtonCL("sparse", desk, ids::kButtonSparse, 90, 20, 0, 0, 0);
  (new RDWnd2DButtonCL("disabled", desk, ids::kButton, 160, 20, 0, 0, 0))->SetEnableM(false);
  (new RDWnd2DButtonCL("highlighted", desk, ids::kButton, 230, 20, 0, 0, 0))->SetHighlighted(true);
  (new RDWnd2DButtonCL("selected", desk, ids::kButton, 300, 20, 0, 0, 0))->SetSelected(true);
  auto* shine = new RDWnd2DButtonCL("shine", desk, ids::kButtonSparse, 370, 20, 0, 0, 0);
  shine->SetShine(1);
  // Image controls in every mode.
  new RDWnd2DImageCL("plain", desk, ids::kSlot, -1, 20, 60, 0, 0, 0);
  (new RDWnd2DImageCL("part", desk, ids::kSlot, -1, 70, 60, 0, 0, 0))->SetShowRate(0, 1, 0.5f, 1);
  auto* fit = new RDWnd2DImageCL("fit", desk, ids::kCheckBox + 1, -1, 120, 60, 0, 0, 0);
  fit->SetFitSize(1);
  fit->SetSizeM(48, 36);
  (new RDWnd2DImageCL("gray", desk, ids::kButton, -1, 180, 60, 0, 0, 0))->SetGray(true);
  (new RDWnd2DImageCL("add", desk, ids::kButton, -1, 250, 60, 0, 0, 0))->SetAddBlend(1);
  (new RDWnd2DImageCL("anim", desk, ids::kButton, -1, 320, 60, 0, 0, 0))->SetAnimateEnable(true, 100);
  const uint32_t f = ids::kFrame;
  auto* framed = new RDWnd2DImageCL("framed", desk, 0, -1, 20, 110, 120, 60, 0);
  framed->SetAroundImage(f + 4, f + 6, f + 5, f + 7, f + 8, f + 0, f + 1, f + 2, f + 3);
  auto* tiled = new RDWnd2DImageCL("tiled", desk, ids::kTreeIcon, -1, 160, 110, 0, 0, 0);
  tiled->SetTileMode();
  tiled->SetSizeM(80, 40);
  new RDWnd2DImageCL("highlight", desk, ids::kHighlight, -1, 260, 110, 0, 0, 0);
  new RDWnd2DImageCL("menu", desk, ids::kMenu, -1, 260, 130, 0, 0, 0);
  // Check boxes and a radio button.
  new RDWnd2DCheckCL("off", desk, ids::kCheckBox, "off", 20, 200, 0);
  (new RDWnd2DCheckCL("on", desk, ids::kCheckBox, "on", 100, 200, 0))->SetCheckM(1);
  new RDWnd2DRadioCL("radio", desk, 180, 200, ids::kCheckBox, 0);
  // Scroll bars.
  auto* v = new RDWnd2DScrollBarVCL("v", desk, ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb, ids::kScrollTrack,
                                    560, 20, 200, 0, true);
  v->SetStep(10);
  new RDWnd2DScrollBarVCL("h", desk, ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb, ids::kScrollTrack, 300, 250,
                          200, 0, false);
  for (int i = 0; i < 12; ++i)
    Step();

  // The thumb's top: the first row of the bar's middle column in its colour.
  auto thumbTop = [&](const std::vector<uint32_t>& px) {
    for (int y = 20; y < 220; ++y)
      if (Near(Pixel(px, 568, y), 0x3070C0u, 0))
        return y;
    return -1;
  };
  std::vector<uint32_t> px = PresentGui();
  EXPECT_EQ(thumbTop(px), 20 + 16);
  // Three clicks on the down arrow: position 30, the thumb 60 pixels down
  // the bar (30% of 148 pixels of travel after the 16-pixel arrow).
  for (int i = 0; i < 3; ++i)
    SdlClick(568, 20 + 200 - 8);
  EXPECT_EQ(v->GetPos(), 30);
  px = PresentGui();
  EXPECT_EQ(thumbTop(px), 20 + 60);
  // The arrow under the mouse shows its mouse-over image.
  EXPECT_TRUE(Near(Pixel(px, 568, 212), 0xF0B060u)) << std::hex << Pixel(px, 568, 212);
  // A few things anyone looking would check: caption, states, box, frame.
  EXPECT_TRUE(Near(Pixel(px, 170, 30), 0x707070u)) << "disabled " << std::hex << Pixel(px, 170, 30);
  EXPECT_TRUE(Near(Pixel(px, 240, 30), 0x40A0FFu)) << "highlighted " << std::hex << Pixel(px, 240, 30);
  EXPECT_TRUE(Near(Pixel(px, 107, 208), 0xFFFFFFu)) << "checked mark " << std::hex << Pixel(px, 107, 208);
  EXPECT_TRUE(Near(Pixel(px, 20 + 4, 110 + 4), 0xE0D090u)) << "frame corner " << std::hex << Pixel(px, 24, 114);
  int captionPixels = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 80; ++x)
      captionPixels += Near(Pixel(px, x, y), 0xFFFFFFu, 40) ? 1 : 0;
  EXPECT_GT(captionPixels, 10);

  const std::string path = Os::ExecutableDirectory() + "\\GuiControls.png";
  EXPECT_TRUE(Gfx::SaveImageFile(path, kW, kH, px.data())) << path;
}
