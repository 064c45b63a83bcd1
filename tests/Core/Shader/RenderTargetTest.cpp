// Render-target images and off-screen surfaces: ids, records, formats and
// registration; drawing into a surface and drawing it in a frame, upright,
// with and without the draw thread; the scene image across a size change.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Texture/RenderStatistics.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/ImageDecode.h"
#include "tests/TestFiles.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u, kGreen = 0xFF00FF00u;

// A record read back from a buffer.
struct Record {
  uint32_t op = 0;
  std::vector<uint8_t> payload;
  uint32_t Word(size_t i) const { return ReadU32(payload.data() + 4 * i); }
};

std::vector<Record> Records(const CommandBuffer& b) {
  std::vector<Record> out;
  CommandReader reader(b);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  while (reader.Next(&op, &p, &n))
    out.push_back({op, std::vector<uint8_t>(p, p + n)});
  return out;
}

// Automatic ids are process-wide: this is the only test of the binary that
// asks for them.
TEST(RenderTargetRecording, IdsRecordsAndDrawPosition) {
  InstallSurfaceSupport();
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.Init(0);
  CommandBuffer* b = canvas.GetCommandBufferManager()->CurrentBuffer();
  RenderTargetImage a, c(1);
  a.Create(&canvas, 300, 200, 1);
  c.Create(&canvas, 16, 16, 0);
  EXPECT_EQ(a.GetId(), 2000000100u);
  EXPECT_EQ(c.GetId(), 2000000101u);
  ASSERT_TRUE(a.GetTexture());
  EXPECT_TRUE(a.GetTexture()->IsProxy());
  EXPECT_EQ(a.GetTexture()->GetId(), a.GetId());
  EXPECT_EQ(a.GetTexture()->GetWidth(), 300);
  EXPECT_EQ(a.GetTexture()->GetHeight(), 200);

  // The canvas's scale transform applies, its origin does not.
  canvas.SetScaleEnabled(1);
  canvas.SetScale(2.0f, 2.0f);
  canvas.SetOrigin(7, 9);
  b->Reset();
  a.Draw(100, 60, 0xFFABCDEF);
  canvas.SpriteFlush(); // the draw counts: a flush record follows
  std::vector<Record> r = Records(*b);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].op, uint32_t(kOpDrawImage));
  EXPECT_EQ(r[0].Word(0), a.GetId());
  EXPECT_EQ(ReadF32(r[0].payload.data() + 4), 50.0f);
  EXPECT_EQ(ReadF32(r[0].payload.data() + 8), 30.0f);
  EXPECT_EQ(r[0].Word(4), 0xFFABCDEFu);
  EXPECT_EQ(r[1].op, uint32_t(kOpSpriteFlush));

  // A scale near 0 (an opening effect's first frame) sends the picture to
  // the ends of the int range, off the screen, rather than past them.
  canvas.SetScale(1e-9f, 1e-9f);
  b->Reset();
  a.Draw(100, -60, 0xFFABCDEF);
  r = Records(*b);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(ReadF32(r[0].payload.data() + 4), float(INT32_MAX));
  EXPECT_EQ(ReadF32(r[0].payload.data() + 8), float(INT32_MIN));
  canvas.SetScale(2.0f, 2.0f);

  // Made again under a new id, the image lets its old surface go.
  const uint32_t old = c.GetId();
  ASSERT_TRUE(canvas.FindOffScreenSurface(old));
  c.Create(&canvas, 16, 16, 0, 2000000702u);
  EXPECT_EQ(canvas.FindOffScreenSurface(old), nullptr);
  EXPECT_TRUE(canvas.FindOffScreenSurface(2000000702u));
}

TEST(RenderTargetRecording, BeginAndEndRecords) {
  InstallSurfaceSupport();
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.Init(0);
  CommandBuffer* b = canvas.GetCommandBufferManager()->CurrentBuffer();
  RenderTargetImage a;
  a.Create(&canvas, 300, 200, 1, 2000000700u);
  b->Reset();
  EXPECT_EQ(a.BeginRender(nullptr, 0x80123456), 1);
  const CanvasRect part{5, 6, 7, 8};
  a.BeginRender(&part, 0);
  a.EndRender();
  std::vector<Record> r = Records(*b);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].op, uint32_t(kOpBeginTarget));
  // The whole 300 x 200 image: top 0, left 0, bottom 200, right 300.
  EXPECT_EQ(r[0].payload.size(), 24u);
  EXPECT_EQ(std::vector<uint32_t>({r[0].Word(0), r[0].Word(1), r[0].Word(2), r[0].Word(3), r[0].Word(4), r[0].Word(5)}),
            std::vector<uint32_t>({2000000700u, 0x80123456u, 0, 0, 200, 300}));
  EXPECT_EQ(std::vector<uint32_t>({r[1].Word(2), r[1].Word(3), r[1].Word(4), r[1].Word(5)}),
            std::vector<uint32_t>({5, 6, 7, 8}));
  EXPECT_EQ(r[2].op, uint32_t(kOpEndTarget));
  EXPECT_EQ(r[2].Word(0), 2000000700u);
  EXPECT_EQ(b->target, 0u); // not flushed without flushOnEnd

  // With flushOnEnd, the target buffer is handed over under the target id.
  RenderTargetImage flushed(1);
  flushed.Create(&canvas, 8, 8, 1, 2000000701u);
  CommandBufferManager* m = canvas.GetCommandBufferManager();
  canvas.SetTargetMode(true);
  CommandBuffer* target = m->CurrentBuffer();
  flushed.BeginRender(nullptr, 0);
  flushed.EndRender();
  canvas.SetTargetMode(false);
  EXPECT_NE(m->CurrentBuffer(), target);
  CommandBuffer* queued = m->PopTarget();
  ASSERT_EQ(queued, target);
  EXPECT_EQ(queued->target, 2000000701u);
  m->ReturnTarget(queued);
}

class SurfaceTest : public CanvasFixture {};

TEST_F(SurfaceTest, FormatsRegistrationAndDuplicateIds) {
  const int32_t surfacesBefore = GetRenderStatistics().surfaces;
  const size_t receiversBefore = canvas_->Device().LostDeviceReceiverCount();
  canvas_->CreateOffScreenSurface(2000000010u, 8, 4, 0);
  canvas_->CreateOffScreenSurface(2000000011u, 8, 4, 1);
  OffScreenSurface* small = canvas_->FindOffScreenSurface(2000000010u);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->GetFormat(), 26u);
  EXPECT_EQ(small->GetTexture()->GetFormat(), 26u);
  EXPECT_EQ(canvas_->FindOffScreenSurface(2000000011u)->GetFormat(), 21u);
  EXPECT_EQ(GetRenderStatistics().surfaces, surfacesBefore + 2);
  EXPECT_EQ(canvas_->Device().LostDeviceReceiverCount(), receiversBefore + 2);
  // An id that has a surface makes nothing new.
  canvas_->CreateOffScreenSurface(2000000010u, 64, 64, 1);
  EXPECT_EQ(canvas_->FindOffScreenSurface(2000000010u), small);
  EXPECT_EQ(small->GetWidth(), 8);
  EXPECT_EQ(GetRenderStatistics().surfaces, surfacesBefore + 2);

  // A 16-bit surface is drawn into like any other.
  RenderTargetImage image;
  image.Create(canvas_.get(), 8, 4, 0, 2000000010u);
  image.BeginRender(nullptr, kGreen);
  image.EndRender();
  canvas_->CommandBufferFlush();
  EXPECT_EQ(SurfacePixels(2000000010u), std::vector<uint32_t>(32, kGreen));

  canvas_->ReleaseOffScreenSurface(2000000011u);
  EXPECT_EQ(canvas_->FindOffScreenSurface(2000000011u), nullptr);
  EXPECT_EQ(GetRenderStatistics().surfaces, surfacesBefore + 1);
  EXPECT_EQ(canvas_->Device().LostDeviceReceiverCount(), receiversBefore + 1);
}

TEST_F(SurfaceTest, RecordsCreateAndReleaseSurfaces) {
  // Width and height keep their low 16 bits.
  const uint32_t create[4] = {0x10008, 4, 1, 2000000014u};
  DrawRecords::Words(Buffer(), kOpCreateSurface, create, 4);
  canvas_->CommandBufferFlush();
  OffScreenSurface* s = canvas_->FindOffScreenSurface(2000000014u);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), 8);
  EXPECT_EQ(s->GetHeight(), 4);
  DrawRecords::Word(Buffer(), kOpReleaseSurface, 0);
  DrawRecords::Word(Buffer(), kOpReleaseSurface, 2000000014u);
  canvas_->CommandBufferFlush();
  EXPECT_EQ(canvas_->FindOffScreenSurface(2000000014u), nullptr);
}

TEST_F(SurfaceTest, AResetGivesSurfacesNewEmptyTexturesOfTheirFormat) {
  RenderTargetImage image;
  image.Create(canvas_.get(), 8, 4, 0, 2000000012u);
  image.BeginRender(nullptr, kGreen);
  image.EndRender();
  canvas_->CommandBufferFlush();
  ASSERT_EQ(SurfacePixels(2000000012u).at(0), kGreen);
  RDSmartPtr<ITexture> before = canvas_->GetSurfaceSupport()->Texture(2000000012u);
  canvas_->SetLogicSize(200, 150);
  RDSmartPtr<ITexture> after = canvas_->GetSurfaceSupport()->Texture(2000000012u);
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetId(), 2000000012u);
  EXPECT_EQ(after->GetFormat(), 26u);
  EXPECT_EQ(SurfacePixels(2000000012u), std::vector<uint32_t>(32, 0u));
  // A surface the device cannot make is kept, and draws nothing.
  auto logText = [] { return TestFiles::ReadText(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt")); };
  const size_t logged = logText().size();
  canvas_->CreateOffScreenSurface(2000000013u, 9000, 8, 1);
  ASSERT_TRUE(canvas_->FindOffScreenSurface(2000000013u));
  EXPECT_FALSE(canvas_->GetSurfaceSupport()->BeginRender(2000000013u, 0, CanvasRect{0, 0, 8, 8}));
  EXPECT_NE(logText().find("D3DXCreateRenderToSurface Faild:", logged), std::string::npos);
}

TEST_F(SurfaceTest, ForegroundSurfacesDropTheirTexturesInTheBackground) {
  canvas_->CreateOffScreenSurface(2000000001u, 8, 8, 1);
  canvas_->CreateOffScreenSurface(2000000100u - 1, 8, 8, 1); // not one of them
  CanvasSurfaceSupport* support = canvas_->GetSurfaceSupport();
  support->ForegroundChanged(false);
  EXPECT_FALSE(support->Texture(2000000001u));
  EXPECT_TRUE(support->Texture(2000000099u));
  support->ForegroundChanged(true);
  ASSERT_TRUE(support->Texture(2000000001u));
  EXPECT_EQ(support->Texture(2000000001u)->GetWidth(), 8);
}

// Without a draw thread the target's records are recorded into the frame.
TEST_F(SurfaceTest, PictureInATargetShowsInTheFrameUpright) {
  std::vector<uint32_t> picture(32 * 16, kBlue);
  std::fill(picture.begin(), picture.begin() + 32 * 4, kRed); // the top four rows
  AddImage(100000005u, 32, 16, picture);
  RenderTargetImage image;
  image.Create(canvas_.get(), 32, 16, 1, 2000000800u);
  image.BeginRender(nullptr, kBlack);
  DrawImage(100000005u, 0, 0);
  SpriteFlushRecord();
  image.EndRender();
  // Saved as the surface holds it, top row first in the picture.
  const std::string saved = Os::FromSystemPath(std::filesystem::current_path().string()) + "\\surface.tga";
  canvas_->SaveSurface(2000000800u, saved.c_str(), "");
  canvas_->BeginFrame(1, kBlack);
  canvas_->SpriteBegin();
  image.Draw(40, 30, 0xFFFFFFFF);
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  canvas_->CommandBufferFlush();
  const std::vector<uint32_t> surface = SurfacePixels(2000000800u);
  EXPECT_EQ(surface.at(0), kRed);
  EXPECT_EQ(surface.at(32 * 15 + 31), kBlue);
  const std::vector<uint8_t> bytes = TestFiles::ReadBytes(Os::ToSystemPath(saved));
  std::vector<uint32_t> decoded;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(Gfx::DecodeImage(bytes.data(), bytes.size(), decoded, w, h));
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 16u);
  EXPECT_EQ(decoded, surface);
  std::vector<uint32_t> screen;
  ASSERT_EQ(Device().ReadPixels({0, 0, kWidth, kHeight}, screen), Gfx::kOk);
  auto at = [&](int x, int y) { return screen.at(size_t(y) * kWidth + size_t(x)); };
  EXPECT_EQ(at(40, 30), kRed);
  EXPECT_EQ(at(71, 33), kRed);
  EXPECT_EQ(at(40, 34), kBlue);
  EXPECT_EQ(at(71, 45), kBlue);
  EXPECT_EQ(at(39, 30), kBlack);
  EXPECT_EQ(at(40, 46), kBlack);
}

// A rectangle given to BeginRender is the part cleared (and drawn into); a
// rectangle reaching past the surface is cut to it.
TEST_F(SurfaceTest, BeginRenderWithARectangleClearsThatPartOnly) {
  RenderTargetImage image;
  image.Create(canvas_.get(), 16, 8, 1, 2000000804u);
  image.BeginRender(nullptr, kGreen);
  image.EndRender();
  const CanvasRect part{2, 4, 5, 10}; // top, left, bottom, right
  image.BeginRender(&part, kRed);
  image.EndRender();
  const CanvasRect past{6, 12, 40, 40};
  image.BeginRender(&past, kBlue);
  image.EndRender();
  canvas_->CommandBufferFlush();
  const std::vector<uint32_t> pixels = SurfacePixels(2000000804u);
  ASSERT_EQ(pixels.size(), 16u * 8u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t expected = y >= 2 && y < 5 && x >= 4 && x < 10 ? kRed : y >= 6 && x >= 12 ? kBlue : kGreen;
      EXPECT_EQ(pixels[size_t(y) * 16 + size_t(x)], expected) << "at " << x << "," << y;
    }
}

// A viewport that misses the surface: the target's drawing lands nowhere,
// and the frame goes on after it.
TEST_F(SurfaceTest, DrawingForATargetThatCannotBeginDrawsNothing) {
  AddSolid(100000006u, 8, 8, kRed);
  AddSolid(100000007u, 8, 8, kBlue);
  RenderTargetImage image;
  image.Create(canvas_.get(), 16, 16, 1, 2000000801u);
  canvas_->BeginFrame(1, kBlack);
  const CanvasRect outside{100, 100, 120, 120};
  image.BeginRender(&outside, kGreen);
  DrawImage(100000006u, 0, 0);
  SpriteFlushRecord();
  image.EndRender();
  canvas_->SpriteBegin();
  DrawImage(100000007u, 20, 20);
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  canvas_->CommandBufferFlush();
  std::vector<uint32_t> screen;
  ASSERT_EQ(Device().ReadPixels({0, 0, kWidth, kHeight}, screen), Gfx::kOk);
  EXPECT_EQ(screen.at(0), kBlack);
  EXPECT_EQ(screen.at(20 * kWidth + 20), kBlue);
  EXPECT_EQ(SurfacePixels(2000000801u).at(0), 0u); // cleared once when made, never drawn
}

// A target cleared whole to an opaque colour and drawn into with opaque
// pixels only is copied to the screen without blending; anything that can
// leave alpha below 0xFF in it keeps the blending. Each picture is copied
// over a busy translucent background with the device's shortcuts off and
// on, and the two frames must match pixel for pixel.
TEST_F(SurfaceTest, TargetCopiedWithoutBlendingOnlyWhereThatChangesNoPixel) {
  constexpr uint32_t kBackground = 100000010u, kOpaque = 100000011u, kTranslucent = 100000012u;
  constexpr int32_t kSide = 32;
  std::vector<uint32_t> busy(size_t(kWidth) * kHeight), opaque(kSide * kSide), translucent(kSide * kSide);
  for (size_t i = 0; i < busy.size(); ++i)
    busy[i] = uint32_t((i * 7) % 256) << 24 | uint32_t((i * 97 + 13) % 256) << 16 | uint32_t((i * 31) % 256) << 8 |
              uint32_t(i % 251);
  for (size_t i = 0; i < opaque.size(); ++i) {
    opaque[i] = 0xFF000000u | uint32_t((i * 53) % 256) << 16 | uint32_t((i * 5) % 256) << 8 | uint32_t(i % 256);
    translucent[i] = (opaque[i] & 0x00FFFFFFu) | uint32_t(0x40 + i % 0x80) << 24;
  }
  AddImage(kBackground, kWidth, kHeight, busy);
  AddImage(kOpaque, kSide, kSide, opaque);
  AddImage(kTranslucent, kSide, kSide, translucent);
  const float fade[4] = {0.2f, 0.4f, 0.6f, 1.0f}, lift[4] = {0.1f, 0.1f, 0.1f, 0.5f};
  struct Case {
    const char* what;
    bool opaque; // the picture holds alpha 0xFF everywhere
    std::function<void(RenderTargetImage&)> draw;
  };
  const std::vector<Case> cases = {
      {"opaque clear and images", true,
       [&](RenderTargetImage& t) {
         t.BeginRender(nullptr, 0xFF203040);
         DrawImage(kOpaque, 3, 2);
         DrawImage(kOpaque, 40, 20);
       }},
      {"translucent clear", false, [&](RenderTargetImage& t) { t.BeginRender(nullptr, 0x80203040); }},
      {"translucent image", false,
       [&](RenderTargetImage& t) {
         t.BeginRender(nullptr, 0xFF203040);
         DrawImage(kOpaque, 0, 0);
         DrawImage(kTranslucent, 10, 10);
       }},
      {"translucent colour", false,
       [&](RenderTargetImage& t) {
         t.BeginRender(nullptr, 0xFF203040);
         DrawImage(kOpaque, 5, 5, 0x80FFFFFF);
       }},
      {"opaque clear of a part only", false,
       [&](RenderTargetImage& t) {
         t.BeginRender(nullptr, 0x00000000);
         SpriteFlushRecord();
         t.EndRender();
         const CanvasRect part{0, 0, 20, 20};
         t.BeginRender(&part, 0xFF203040);
       }},
      {"shader lowering alpha", false,
       [&](RenderTargetImage& t) {
         t.BeginRender(nullptr, 0xFF203040);
         canvas_->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(5));
         canvas_->SetShaderVector("ImageColor", fade);
         canvas_->SetShaderVector("ImageColor1", lift);
         DrawImage(kOpaque, 0, 0);
         SpriteFlushRecord();
         canvas_->SetPixelShader(nullptr);
       }},
  };
  RenderTargetImage image, stage;
  image.Create(canvas_.get(), 64, 48, 1, 2000000802u);
  stage.Create(canvas_.get(), 64, 48, 1, 2000000803u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> frames[2], picture;
    for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
      Device().SetDrawShortcuts(shortcuts != 0);
      c.draw(image);
      SpriteFlushRecord();
      image.EndRender();
      // Onto a second 32-bit target, so that every channel compares.
      stage.BeginRender(nullptr, 0);
      DrawRecords::Word(Buffer(), kOpSetAlphaBlend, 0); // the background keeps its alpha
      DrawImage(kBackground, 0, 0);
      SpriteFlushRecord();
      DrawRecords::Word(Buffer(), kOpSetAlphaBlend, 1);
      image.Draw(0, 0, 0xFFFFFFFF);
      SpriteFlushRecord();
      stage.EndRender();
      canvas_->CommandBufferFlush();
      frames[shortcuts] = SurfacePixels(2000000803u);
      picture = SurfacePixels(2000000802u);
    }
    Device().SetDrawShortcuts(true);
    size_t differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
      differing += frames[0][i] != frames[1][i];
    EXPECT_EQ(differing, 0u);
    // An opaque picture covers what lies under it; any other lets it show.
    size_t covered = 0;
    for (size_t i = 0; i < picture.size(); ++i)
      covered += frames[1][i] == picture[i];
    ASSERT_EQ(picture.size(), size_t(64 * 48));
    if (c.opaque)
      EXPECT_EQ(covered, size_t(64 * 48));
    else
      EXPECT_LT(covered, size_t(64 * 48));
  }
}

// ---------------------------------------------------------------------------
// With the draw thread, as the game runs: the test reads pixels on the draw
// thread through the canvas's per-pass hook.

class ProbeCanvas : public DXCanvas {
public:
  using DXCanvas::DXCanvas;
  // The thread goes before this class's part of the object does.
  ~ProbeCanvas() override {
    if (DrawThread* thread = GetDrawThread())
      thread->Stop(kWaitInfinite);
  }
  // Runs `job` on the draw thread at the top of its next pass.
  bool OnDrawThread(std::function<void()> job) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    {
      std::lock_guard lock(mutex_);
      job_ = [&] {
        job();
        done.set_value();
      };
    }
    // Generous: a failure here is a hang of the draw thread, not slowness.
    return finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  }
  int32_t DrawStandaloneFrame() override {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex_);
      job.swap(job_);
    }
    if (job)
      job();
    return 0;
  }

private:
  std::mutex mutex_;
  std::function<void()> job_;
};

class ThreadedTargetTest : public ::testing::Test {
protected:
  static constexpr int32_t kW = 160, kH = 120;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InstallSurfaceSupport();
    ClientStateCL::Instance().windowActive = 1;
    std::string error;
    window_ = Wnd::MainWindow::Create({"threaded targets", kW, kH, false, true}, &error);
    ASSERT_TRUE(window_) << error;
    canvas_ = std::make_unique<ProbeCanvas>(window_.get(), 0, kW, kH, 0, 1);
    canvas_->Init(0);
    ShaderCodeFactory::Instance()->Init(canvas_.get());
    ASSERT_TRUE(canvas_->OnDrawThread([this] {
      ASSERT_TRUE(canvas_->Device().GetDevice());
      canvas_->Device().SetSleep([](uint32_t) {});
      canvas_->GetCanvasDraw()->SetTextureMaker([this](uint32_t id, bool) -> RDSmartPtr<ITexture> {
        auto it = images_.find(id);
        return it == images_.end()
                   ? RDSmartPtr<ITexture>()
                   : RDSmartPtr<ITexture>(new TestTexture(id, it->second, canvas_->Device().GetSprite()));
      });
    }));
  }
  void TearDown() override {
    delete scene_;
    scene_ = nullptr;
    canvas_.reset();
    window_.reset();
  }

  // Images are made on the draw thread (which owns the device).
  void AddImage(uint32_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    ASSERT_TRUE(canvas_->OnDrawThread([&] {
      Gfx::TexturePtr t;
      ASSERT_EQ(canvas_->Device().GetDevice()->CreateTexture(w, h, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, t),
                Gfx::kOk);
      t->Upload(argb.data(), w * 4);
      images_[id] = t;
    }));
  }
  CommandBuffer* Buffer() { return canvas_->GetCommandBufferManager()->CurrentBuffer(); }

  // Records a target buffer that draws image `id` at (0, 0) into `target`.
  void RecordTarget(RenderTargetImage& target, uint32_t id, uint32_t clear) {
    canvas_->SetTargetMode(true);
    target.BeginRender(nullptr, clear);
    DrawRecords::DrawImage(Buffer(), id, 0, 0, 0xFFFFFFFF);
    DrawRecords::Empty(Buffer(), kOpSpriteFlush);
    target.EndRender();
    canvas_->SetTargetMode(false);
  }
  // Waits until everything flushed so far was executed, then reads the
  // back buffer (what the last frame showed).
  std::vector<uint32_t> ShownFrame(int32_t w, int32_t h) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(canvas_->OnDrawThread([] {}));
    EXPECT_TRUE(canvas_->OnDrawThread([&] {
      EXPECT_EQ(canvas_->Device().GetDevice()->ReadPixels({0, 0, w, h}, pixels), Gfx::kOk);
    }));
    return pixels;
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<ProbeCanvas> canvas_;
  std::map<uint32_t, Gfx::TexturePtr> images_; // draw thread
  RenderTargetImage* scene_ = nullptr;
};

TEST_F(ThreadedTargetTest, TargetBufferIsDrawnBeforeTheFrameThatShowsIt) {
  std::vector<uint32_t> picture(32 * 16, kBlue);
  std::fill(picture.begin(), picture.begin() + 32 * 4, kRed);
  AddImage(100000005u, 32, 16, picture);
  AddImage(100000006u, 8, 8, std::vector<uint32_t>(64, kRed));
  RenderTargetImage target(1);
  target.Create(canvas_.get(), 32, 16, 1, 2000000900u);
  RecordTarget(target, 100000005u, kBlack);
  // The game thread asks for a shader while the draw thread owns the
  // device: it gets a stand-in that records the kind.
  DXPixelShader* grey = ShaderCodeFactory::Instance()->GetPixelShader(4);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetKind(), 4);
  EXPECT_EQ(grey->GetD3DShader(), nullptr);
  canvas_->BeginFrame(1, kBlack);
  canvas_->SpriteBegin();
  target.Draw(40, 30, 0xFFFFFFFF);
  canvas_->SpriteFlush();
  canvas_->SetPixelShader(grey);
  DrawRecords::DrawImage(Buffer(), 100000006u, 100, 10, 0xFFFFFFFF);
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  canvas_->CommandBufferFlush();
  const std::vector<uint32_t> screen = ShownFrame(kW, kH);
  ASSERT_EQ(screen.size(), size_t(kW * kH));
  auto at = [&](int x, int y) { return screen[size_t(y) * kW + size_t(x)]; };
  EXPECT_EQ(at(40, 30), kRed);
  EXPECT_EQ(at(71, 33), kRed);
  EXPECT_EQ(at(40, 34), kBlue);
  EXPECT_EQ(at(71, 45), kBlue);
  EXPECT_EQ(at(40, 46), kBlack);
  // Red through the grey shader, on a 16-bit back buffer.
  EXPECT_TRUE(Near(at(100, 10), 0xFF555555, 8));
  EXPECT_TRUE(canvas_->OnDrawThread([] { EXPECT_EQ(ShaderCodeFactory::Instance()->CachedCount(), 1u); }));
}

// An image of a fixed id made again right after the old one went: the old
// surface's release waits for the end of a pass, the new surface must not go
// with it.
TEST_F(ThreadedTargetTest, AnIdMadeAgainAfterItsReleaseKeepsItsNewSurface) {
  AddImage(100000005u, 32, 8, std::vector<uint32_t>(32 * 8, kRed));
  constexpr uint32_t kId = 2000000003u;
  auto first = std::make_unique<RenderTargetImage>(1);
  first->Create(canvas_.get(), 16, 16, 1, kId);
  ASSERT_TRUE(canvas_->OnDrawThread([] {}));
  first.reset();
  RenderTargetImage second(1);
  second.Create(canvas_.get(), 32, 8, 1, kId);
  RecordTarget(second, 100000005u, kBlue);
  canvas_->BeginFrame(1, kBlack);
  canvas_->SpriteBegin();
  second.Draw(10, 10, 0xFFFFFFFF);
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  canvas_->CommandBufferFlush();
  const std::vector<uint32_t> screen = ShownFrame(kW, kH);
  ASSERT_EQ(screen.size(), size_t(kW * kH));
  EXPECT_EQ(screen[10 * kW + 10], kRed);
  EXPECT_EQ(screen[17 * kW + 41], kRed);
  EXPECT_EQ(screen[18 * kW + 10], kBlack);
  int32_t width = 0;
  ASSERT_TRUE(canvas_->OnDrawThread([&] {
    if (OffScreenSurface* s = canvas_->FindOffScreenSurface(kId))
      width = s->GetWidth();
  }));
  EXPECT_EQ(width, 32);
}

TEST_F(ThreadedTargetTest, SceneImageIsMadeAgainAtTheNewSizeAfterAReset) {
  std::vector<uint32_t> picture(8 * 8, kRed);
  AddImage(100000005u, 8, 8, picture);
  canvas_->SetSceneImage(&scene_);
  ASSERT_TRUE(scene_);
  EXPECT_EQ(scene_->GetId(), 2000000000u);
  EXPECT_EQ(scene_->GetWidth(), kW);
  // The scene image is drawn into within the frame that shows it.
  auto drawScene = [&] {
    canvas_->BeginFrame(1, kBlack);
    scene_->BeginRender(nullptr, kBlue);
    DrawRecords::DrawImage(Buffer(), 100000005u, 0, 0, 0xFFFFFFFF);
    DrawRecords::Empty(Buffer(), kOpSpriteFlush);
    scene_->EndRender();
    canvas_->SpriteBegin();
    scene_->Draw(0, 0, 0xFFFFFFFF);
    canvas_->SpriteEnd();
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
  };
  drawScene();
  std::vector<uint32_t> screen = ShownFrame(kW, kH);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen[0], kRed);
  EXPECT_EQ(screen[size_t(kH - 1) * kW + kW - 1], kBlue);

  canvas_->SetLogicSize(200, 150);
  uint32_t width = 0, height = 0, first = 1;
  ASSERT_TRUE(canvas_->OnDrawThread([] {}));
  ASSERT_TRUE(canvas_->OnDrawThread([&] {
    OffScreenSurface* s = canvas_->FindOffScreenSurface(2000000000u);
    ASSERT_TRUE(s);
    width = s->GetWidth();
    height = s->GetHeight();
    std::vector<uint32_t> content;
    ASSERT_TRUE(s->GetTexture()->GetD3DTexture()->ReadPixels(content));
    first = content.at(0);
  }));
  EXPECT_EQ(width, 200u);
  EXPECT_EQ(height, 150u);
  EXPECT_EQ(first, 0u); // new and empty until drawn again
  EXPECT_EQ(scene_->GetWidth(), 200);

  drawScene();
  screen = ShownFrame(200, 150);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen[0], kRed);
  EXPECT_EQ(screen[149 * 200 + 199], kBlue);
}

} // namespace
