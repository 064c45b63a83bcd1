// Fonts on a real canvas: "FontSetting.xml" in the program folder's "Font"
// folder makes both copies of every font, the canvas selects them by name,
// and outlined GB2312 text drawn headless reads back with its outline.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/DXFontCL.h"
#include "Core/Font/FTFontCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "FontTestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/FreeTypeFace.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Render/TextFont.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/ResContainerWriter.h"

namespace {

// Every buffer the draw thread replays is read back right after it ran.
class ReadBackCanvas : public DXCanvas {
public:
  ReadBackCanvas(Wnd::MainWindow* window, int32_t w, int32_t h) : DXCanvas(window, 0, w, h, 0, 1) {}
  ~ReadBackCanvas() override {
    if (DrawThread* thread = GetDrawThread())
      thread->Stop(kWaitInfinite);
  }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvas::ExecuteBuffer(buffer);
    std::vector<uint32_t> argb;
    if (Gfx::Device* device = Device().GetDevice())
      device->ReadPixels({0, 0, int32_t(device->TargetWidth()), int32_t(device->TargetHeight())}, argb);
    std::lock_guard lock(mutex_);
    frames_.push_back(std::move(argb));
    changed_.notify_all();
  }
  std::vector<uint32_t> WaitForFrame(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return frames_.size() >= count; });
    return frames_.size() >= count ? frames_[count - 1] : std::vector<uint32_t>();
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<uint32_t>> frames_;
};

std::vector<std::string> g_notices;
void RecordNotice(const char* text) { g_notices.emplace_back(text); }

// The font folder and settings, the window and the canvas of a font test.
struct FontScreen {
  std::filesystem::path fontDir;
  std::unique_ptr<Wnd::MainWindow> window;
  std::unique_ptr<ReadBackCanvas> canvas;
  size_t frames = 0; // read back so far

  ~FontScreen() {
    canvas.reset();
    window.reset();
    SetFontFailureNotice(nullptr);
    FontSettings::Instance().Clear();
    std::filesystem::remove_all(fontDir);
  }
};

class CanvasFontTest : public ::testing::Test {
protected:
  static constexpr int32_t kW = 160, kH = 120;

  void SetUp() override {
    own_ = std::make_unique<FontScreen>();
    Prepare(*own_);
    ASSERT_FALSE(HasFatalFailure());
    Use(*own_);
    ASSERT_EQ(canvas_->Init(0), 1);
    // The fonts are made on the draw thread before it runs the first frame.
    Frame([] {});
  }
  void TearDown() override { own_.reset(); }

  // The font folder and settings, the window and the canvas, not started.
  static void Prepare(FontScreen& screen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ClientStateCL::Instance().windowActive = 1;
    screen.fontDir = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "Font";
    const std::filesystem::path& fontDir = screen.fontDir;
    std::filesystem::remove_all(fontDir);
    std::filesystem::create_directories(fontDir);
    // The game's own font file: a copy of a CJK face under a name of its own.
    const std::string face = SystemFaceFile("宋体");
    ASSERT_FALSE(face.empty());
    std::filesystem::copy_file(Os::ToSystemPath(face), fontDir / "gamefont.ttc");
    std::ofstream(fontDir / "FontSetting.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<Root>\n"
           "<Font FontUseName=\"system\" FontName=\"宋体\" FontType=\"0\" FontWidth=\"6\" FontHeight=\"12\"/>\n"
           "<Font FontUseName=\"SIMLI18\" FontName=\"gamefont.ttc\" FontType=\"1\" FontHeight=\"18\""
           " FontGrow=\"1\"/>\n"
           "<Font FontUseName=\"plain\" FontName=\"gamefont.ttc\" FontType=\"1\" FontHeight=\"14\"/>\n"
           "<Font FontUseName=\"System\" FontName=\"gamefont.ttc\" FontType=\"1\" FontHeight=\"30\"/>\n"
           "<Font FontUseName=\"windows\" FontName=\"SIMLI.TTF\" FontType=\"1\" FontHeight=\"16\"/>\n"
           "<Font FontUseName=\"missing\" FontName=\"nosuchfont.ttf\" FontType=\"1\" FontHeight=\"12\"/>\n"
           "<Font FontUseName=\"escape\" FontName=\"..\\wqy\\wqy-microhei.ttc\" FontType=\"1\" FontHeight=\"12\"/>\n"
           "<Font FontUseName=\"other\" FontName=\"宋体\" FontType=\"2\" FontHeight=\"12\"/>\n"
           "</Root>\n";
    FontSettings::Instance().Clear();
    g_notices.clear();
    SetFontFailureNotice(&RecordNotice);
    InstallTextureSupport();
    InstallFontSupport();
    std::string error;
    screen.window = Wnd::MainWindow::Create({"fonts", kW, kH, false, true}, &error);
    ASSERT_TRUE(screen.window) << error;
    screen.canvas = std::make_unique<ReadBackCanvas>(screen.window.get(), kW, kH);
    screen.canvas->Device().SetSleep([](uint32_t) {});
  }
  // The screen the test draws on.
  void Use(FontScreen& screen) {
    screen_ = &screen;
    canvas_ = screen.canvas.get();
  }

  // Records one frame on a grey background and returns it read back.
  template <class Draw>
  std::vector<uint32_t> Frame(Draw draw) {
    canvas_->BeginFrame(1, 0xFF808080u);
    canvas_->SpriteBegin();
    draw();
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    const size_t number = ++screen_->frames;
    auto frame = canvas_->WaitForFrame(number);
    if (const char* dir = std::getenv("GAME_FONT_FRAME_DIR"); dir && *dir && frame.size() == size_t(kW) * kH)
      Gfx::SaveImageFile(std::string(dir) + "\\frame" + std::to_string(number) + ".png", kW, kH, frame.data());
    EXPECT_EQ(frame.size(), size_t(kW) * kH);
    return frame;
  }

  // Pixels by what they show: text (light), outline (dark), background.
  struct Census {
    int light = 0, dark = 0;
    int minX = kW, maxX = -1;
  };
  static Census Count(const std::vector<uint32_t>& f) {
    Census c;
    auto lum = [&](int x, int y) {
      const uint32_t p = f[size_t(y) * kW + size_t(x)];
      return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    for (int y = 1; y + 1 < kH; ++y)
      for (int x = 1; x + 1 < kW; ++x) {
        const int l = lum(x, y);
        if (l > 3 * 200) {
          ++c.light;
          c.minX = std::min(c.minX, x);
          c.maxX = std::max(c.maxX, x);
        } else if (l < 3 * 60) {
          ++c.dark;
        }
      }
    return c;
  }

  std::unique_ptr<FontScreen> own_;
  FontScreen* screen_ = nullptr;
  ReadBackCanvas* canvas_ = nullptr;
};

// The drawing tests share one started canvas with its fonts, made for the
// first of them and gone after the last: a GL canvas and its fonts take
// about a third of a second under the thread sanitizer. Each test sets the
// font, grow and outline it draws with.
class CanvasFontDrawTest : public CanvasFontTest {
protected:
  static void TearDownTestSuite() { Shared().reset(); }
  void SetUp() override {
    std::unique_ptr<FontScreen>& shared = Shared();
    if (!shared) {
      auto made = std::make_unique<FontScreen>();
      Prepare(*made);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(made->canvas->Init(0), 1);
      shared = std::move(made);
      Use(*shared);
      Frame([] {});
    }
    Use(*shared);
  }
  void TearDown() override {}

  static std::unique_ptr<FontScreen>& Shared() {
    static std::unique_ptr<FontScreen> screen;
    return screen;
  }
};

// A canvas whose test begins right after Init, while the draw thread may
// still be making the fonts.
class CanvasFontEarlyTest : public CanvasFontTest {
protected:
  void SetUp() override {
    own_ = std::make_unique<FontScreen>();
    Prepare(*own_);
    ASSERT_FALSE(HasFatalFailure());
    Use(*own_);
  }
};

// The canvas of the font tests with two pack images by id as well.
class CanvasTextAndImageTest : public CanvasFontTest {
protected:
  static constexpr uint32_t kRed = 100000001, kBlue = 100000002;

  void SetUp() override {
    packDir_ = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "text_image_packs";
    std::filesystem::remove_all(packDir_);
    GameTools::MpkWriter pack(1);
    for (const auto& [id, argb] : {std::pair{kRed, 0xC0FF2020u}, std::pair{kBlue, 0xFF2040FFu}}) {
      GameTools::Picture p;
      p.width = 40;
      p.height = 24;
      p.argb.assign(size_t(p.width) * p.height, argb);
      for (size_t i = 0; i < p.argb.size(); i += 7)
        p.argb[i] = 0x00000000u; // holes
      const GameTools::ImageRecordData image =
          GameTools::MakeTiledImage(id, p, 21, 4, GameTools::BlockCompression::Deflate);
      pack.AddRecord(id, GameTools::EncodePackRecord(image.fields), pack.AddData(image.stored));
    }
    const std::string folder = Os::FromSystemPath(packDir_.string());
    ASSERT_FALSE(GameTools::WriteResourceFolder(folder, {{10000, pack.Build()}}).empty());
    bridge_.InitFolders(folder, nullptr);
    TextureEnvironment::SetLoader(&loader_);
    TextureEnvironment::SetBridge(&bridge_);
    CanvasFontTest::SetUp();
    canvas_->InstallImageTable(MakeImageTable(*index_.GetIndexView()));
  }
  void TearDown() override {
    CanvasFontTest::TearDown(); // the canvas goes before the loader it reads through
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
    std::filesystem::remove_all(packDir_);
  }

  std::filesystem::path packDir_;
  ReadPackInfo index_;
  PackDataGetBridge bridge_{&index_};
  ResourceLoaderManagerCL loader_{1u << 20, 1u << 20, &bridge_};
};

} // namespace

// Consecutive texts and images are drawn in one batch where the order of
// drawing allows, with the pixels of a flush after every text: a scene of
// texts and images over and under each other, in several fonts (outlined,
// face, scaled), around a fill, a blend change and a second frame, read
// back batched (the first time with every glyph new) and flushed.
TEST_F(CanvasTextAndImageTest, BatchedTextsAndImagesDrawTheFlushedPixels) {
  auto scene = [&] {
    canvas_->SetTextOutlineColour(0xFF000000u);
    canvas_->DrawImage(0, 0, kRed, 0);
    canvas_->SelectFont("plain");
    canvas_->DrawText(10, 10, "中文Text重叠", 0xFFFFFF00u);
    canvas_->DrawImage(30, 5, kBlue, 0);
    canvas_->DrawText(20, 18, "字在图上", 0x80FF80FFu);
    canvas_->DrawImageEx(40, 22, kRed, 0x90FFFFFFu, 0);
    canvas_->SetFontGrow(1);
    canvas_->SelectFont("SIMLI18");
    canvas_->DrawText(5, 40, "描边文字", 0xFF00FFFFu);
    canvas_->SetFontGrow(0);
    canvas_->DrawImage(90, 50, kBlue, 0);
    canvas_->SelectFont("system");
    canvas_->DrawText(80, 55, "系统字体 text", 0xFFFFFFFFu);
    canvas_->DrawImage(70, 60, kRed, 0);
    canvas_->FillRect(100, 0, 150, 20, 0x8000FF00u);
    canvas_->DrawText(100, 4, "填充之上", 0xFFFF00FFu);
    canvas_->DrawImage(120, 10, kBlue, 0);
    canvas_->PushRenderState(19, 2); // additive: one and one
    canvas_->PushRenderState(20, 2);
    canvas_->DrawImage(60, 75, kBlue, 0);
    canvas_->SelectFont("plain");
    canvas_->DrawText(60, 80, "相加", 0xFF808080u);
    canvas_->PopRenderState(19);
    canvas_->PopRenderState(20);
    canvas_->SetScaleEnabled(1);
    canvas_->SetScale(1.5f, 1.5f);
    canvas_->DrawImage(20, 90, kRed, 0);
    canvas_->DrawText(10, 60, "缩放的字", 0xFFFFFFFFu);
    canvas_->SetScale(1.0f, 1.0f);
    canvas_->DrawText(0, 100, "最后一行在上面", 0xC0FFFF00u);
    canvas_->DrawImage(130, 95, kRed, 0);
  };
  Gfx::Sprite* sprite = canvas_->Device().GetSprite();
  ASSERT_NE(sprite, nullptr);
  // Between frames the draw thread is idle: the frame hand-over orders the
  // switch before its next use.
  const std::vector<uint32_t> batchedNew = Frame(scene);
  sprite->SetMarksFlush(true);
  const std::vector<uint32_t> flushed = Frame(scene);
  sprite->SetMarksFlush(false);
  const std::vector<uint32_t> batched = Frame(scene);
  ASSERT_EQ(flushed.size(), size_t(kW) * kH);
  EXPECT_TRUE(flushed == batchedNew) << "batched with new glyphs differs";
  EXPECT_TRUE(flushed == batched) << "batched differs";
  const Census c = Count(flushed);
  EXPECT_GT(c.light, 100);
  EXPECT_GT(c.dark, 20);
}

// Text measured, selected and recorded from the first moment after Init:
// the game thread sees every font of the settings or none ("no font": width
// 0, nothing selected), never a list the draw thread is still filling
// (ThreadSanitizer watches the two threads).
TEST_F(CanvasFontEarlyTest, TextMeasuredRightAfterInitSeesAllFontsOrNone) {
  ASSERT_EQ(canvas_->Init(0), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int32_t width = 0;
  for (int i = 0; width == 0 && std::chrono::steady_clock::now() < deadline; ++i) {
    // The fonts may arrive between two calls, never leave: once one font
    // is seen, every later look sees all of them ("system" comes first in
    // the settings, "plain" later).
    canvas_->SelectFont("plain");
    IRDFont* system = canvas_->FindFont("system");
    IRDFont* simli = canvas_->FindFont("SIMLI18");
    IRDFont* plain = canvas_->FindFont("plain");
    EXPECT_TRUE(!system || simli);
    EXPECT_TRUE(!simli || plain);
    IRDFont* current = canvas_->GetCurrentFont();
    width = canvas_->GetTextWidth("中文");
    EXPECT_TRUE(!current || width > 0);
    EXPECT_TRUE(width == 0 || !canvas_->GetFontName().empty());
    canvas_->SetFontGrow(i % 2);
    canvas_->SetFontSpacing(0);
    if (i % 64 == 0) {
      canvas_->BeginFrame(1, 0xFF808080u);
      canvas_->SpriteBegin();
      canvas_->DrawText(5, 5, "中文", 0xFFFFFFFFu);
      canvas_->SpriteEnd();
      canvas_->EndFrame();
      canvas_->CommandBufferFlush();
    }
  }
  ASSERT_GT(width, 0) << "the fonts never reached the game thread";
  canvas_->SelectFont("plain");
  EXPECT_EQ(canvas_->GetFontName(), "plain");
  EXPECT_EQ(canvas_->GetTextWidth("中文"), canvas_->FindFont("plain")->GetTextWidth("中文"));
}

TEST_F(CanvasFontTest, SettingsMakeBothCopiesOfEveryFontAndTheCanvasSelectsThemByName) {
  ASSERT_TRUE(canvas_->FindFont("system"));
  auto* system = dynamic_cast<DXFontCL*>(canvas_->FindFont("system"));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetHeight(), 12);
  EXPECT_EQ(system->GetCharWidth(), 6);
  EXPECT_FALSE(system->GetGrow());
  // The game thread's copy measures without making glyph pages.
  EXPECT_GT(system->GetTextWidth("中文"), 0);
  EXPECT_TRUE(system->PrepareText("中文"));
  EXPECT_EQ(system->GetTextFont()->PageCount(), 0u);
  EXPECT_EQ(canvas_->FindFont("SYSTEM"), system); // face fonts ignore case
  auto* simli = dynamic_cast<FTFontCL*>(canvas_->FindFont("SIMLI18"));
  ASSERT_NE(simli, nullptr);
  EXPECT_TRUE(simli->IsMetricsOnly());
  EXPECT_TRUE(simli->GetGrow());
  ASSERT_NE(simli->Companion(), nullptr);
  EXPECT_EQ(canvas_->FindFont("simli18"), nullptr); // FreeType names are exact
  EXPECT_TRUE(canvas_->FindFont("plain"));
  EXPECT_EQ(canvas_->FindFont("missing"), nullptr);
  // A Windows font file this system lacks: its stand-in face is read.
  ASSERT_TRUE(canvas_->FindFont("windows"));
  EXPECT_GT(canvas_->FindFont("windows")->GetTextWidth("中文"), 20);
  EXPECT_EQ(canvas_->FindFont("escape"), nullptr);
  EXPECT_EQ(canvas_->FindFont("other"), nullptr);
  // "System" is the same name as "system" to the face font: not made again.
  EXPECT_EQ(canvas_->FindFont("System"), system);
  // One notice for each font whose file could not be had.
  EXPECT_EQ(g_notices.size(), 2u);
  for (const std::string& n : g_notices)
    EXPECT_EQ(n, "字体文件加载失败");
  EXPECT_EQ(canvas_->GetFontName(), "system"); // selected after loading
  canvas_->SelectFont("SIMLI18");
  EXPECT_EQ(canvas_->GetFontName(), "SIMLI18");
  canvas_->SelectFont("nothing");
  EXPECT_EQ(canvas_->GetFontName(), "SIMLI18");

  // The draw thread's copies: the same names, rendering.
  canvas_->GetDrawThread()->Stop(kWaitInfinite);
  auto& drawn = canvas_->GetCanvasDraw()->Fonts();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0]->GetName(), "system");
  EXPECT_EQ(drawn[1]->GetName(), "SIMLI18");
  EXPECT_EQ(drawn[2]->GetName(), "plain");
  auto* drawnSimli = dynamic_cast<FTFontCL*>(drawn[1].get());
  ASSERT_NE(drawnSimli, nullptr);
  EXPECT_FALSE(drawnSimli->IsMetricsOnly());
  const char* text = "中文测试 Text";
  EXPECT_EQ(simli->GetTextWidth(text), drawnSimli->GetTextWidth(text));
  EXPECT_EQ(system->GetTextWidth(text), drawn[0]->GetTextWidth(text));
}

TEST_F(CanvasFontDrawTest, OutlinedTextReadsBackWithItsOutline) {
  const char* text = "中文测试";
  auto draw = [&](const char* font, int32_t grow) {
    return Frame([&] {
      canvas_->SetFontGrow(grow);
      canvas_->SetTextOutlineColour(0xFF000000u);
      canvas_->SelectFont(font);
      canvas_->DrawText(10, 20, text, 0xFFFFFFFFu);
    });
  };
  for (const char* font : {"SIMLI18", "system"}) {
    SCOPED_TRACE(font);
    const std::vector<uint32_t> plainFrame = draw(font, 0);
    const std::vector<uint32_t> outlinedFrame = draw(font, 1);
    const Census plain = Count(plainFrame);
    EXPECT_GT(plain.light, 20);
    EXPECT_EQ(plain.dark, 0);
    const Census outlined = Count(outlinedFrame);
    EXPECT_GT(outlined.light, 20);
    EXPECT_GT(outlined.dark, 20);
    // The outline hugs the glyphs: every dark pixel lies within one pixel
    // of what the plain text covers.
    auto ink = [&](int x, int y) {
      const uint32_t p = plainFrame[size_t(y) * kW + size_t(x)];
      return p != plainFrame[0];
    };
    int hugging = 0, dark = 0;
    for (int y = 1; y + 1 < kH; ++y)
      for (int x = 1; x + 1 < kW; ++x) {
        const uint32_t p = outlinedFrame[size_t(y) * kW + size_t(x)];
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 3 * 60)
          continue;
        ++dark;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            near = near || ink(x + dx, y + dy);
        hugging += near;
      }
    EXPECT_EQ(hugging, dark);
  }
  // The text is as wide on screen as the game thread measured it.
  canvas_->SelectFont("SIMLI18");
  const int32_t width = canvas_->GetTextWidth(text);
  const Census c = Count(draw("SIMLI18", 0));
  EXPECT_NEAR(c.maxX - c.minX + 1, width, 6);
}

TEST_F(CanvasFontDrawTest, TextIsClippedToItsBox) {
  canvas_->SelectFont("plain");
  const Census wide = Count(Frame([&] {
    canvas_->SetFontGrow(0);
    canvas_->SelectFont("plain");
    const CanvasRect box{40, 10, 60, 150};
    canvas_->DrawTextRect(10, 40, &box, "WWWWWWWWWW", 0xFFFFFFFFu, 0);
  }));
  const Census cut = Count(Frame([&] {
    canvas_->SelectFont("plain");
    const CanvasRect box{40, 10, 60, 40};
    canvas_->DrawTextRect(10, 40, &box, "WWWWWWWWWW", 0xFFFFFFFFu, 0);
  }));
  EXPECT_GT(wide.maxX, 60);
  EXPECT_LE(cut.maxX, 10 + 30 + 1);
  EXPECT_GT(cut.light, 10);
}

TEST_F(CanvasFontDrawTest, PlainFreeTypeTextSitsTwoPixelsAboveItsPosition) {
  const std::vector<uint32_t> f = Frame([&] {
    canvas_->SetFontGrow(0);
    canvas_->SelectFont("plain");
    canvas_->DrawText(20, 30, "中", 0xFFFFFFFFu);
  });
  // Where FreeType puts the glyph's first visible row (alpha keeps the top
  // four bits of the coverage).
  const std::vector<uint8_t> face = ReadFileBytes(SystemFaceFile("宋体"));
  auto ft = Gfx::FreeTypeFace::FromMemory(face.data(), face.size(), 0);
  ASSERT_TRUE(ft);
  ft->SetPixelSizes(0, 14);
  Gfx::GlyphBitmap bm;
  ASSERT_TRUE(ft->RenderGlyph(U'中', false, bm));
  int firstRow = -1;
  for (int i = 0; i < bm.rows && firstRow < 0; ++i)
    for (int j = 0; j < bm.width; ++j)
      if (bm.Grey(i, j) >= 16)
        firstRow = i;
  ASSERT_GE(firstRow, 0);
  int top = -1;
  for (int y = 0; y < kH && top < 0; ++y)
    for (int x = 0; x < kW; ++x)
      if (f[size_t(y) * kW + size_t(x)] != f[0]) {
        top = y;
        break;
      }
  EXPECT_EQ(top, 30 - 2 + (14 - bm.yMax + 1) + firstRow);
}

TEST_F(CanvasFontDrawTest, AnOpaqueOutlineTakesTheTextsAlpha) {
  // Text of alpha 0x80 over grey: an outline drawn fully opaque would be
  // black; taking the text's alpha it halves the grey.
  const std::vector<uint32_t> f = Frame([&] {
    canvas_->SetFontGrow(1);
    canvas_->SetTextOutlineColour(0xFF000000u);
    canvas_->SelectFont("SIMLI18");
    canvas_->DrawText(10, 20, "中文", 0x80FFFFFFu);
  });
  int darkest = 255, dim = 0;
  for (uint32_t p : f) {
    const int g = int((p >> 8) & 0xFF);
    darkest = std::min(darkest, g);
    dim += g < 0x70;
  }
  EXPECT_GT(dim, 10);
  EXPECT_NEAR(darkest, 0x40, 6);
}
