// Frames recorded on the canvas, replayed by its draw thread on the GL
// device and read back: what a player would see.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CanvasOnWindow.h"
#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/WindowMessage.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060u;
constexpr uint32_t kImageId = 1234;
// The image's four 4x4 quadrants.
constexpr uint32_t kTopLeft = 0xFFFFFF00u, kTopRight = 0xFF00FFFFu, kBottomLeft = 0xFFFF00FFu,
                   kBottomRight = 0xFF808080u;

// `src` at `alpha` over `dst` with source alpha / inverse source alpha.
Rgb Over(uint32_t src, uint32_t alpha, const Rgb& dst) {
  const double a = alpha / 255.0;
  const Rgb s = RgbOf(src);
  return {s.r * a + dst.r * (1 - a), s.g * a + dst.g * (1 - a), s.b * a + dst.b * (1 - a)};
}

// Additive (one / one) blending.
Rgb Plus(uint32_t src, const Rgb& dst) {
  const Rgb s = RgbOf(src);
  return {s.r + dst.r, s.g + dst.g, s.b + dst.b};
}

// Serves image kImageId to the interpreter: an 8x8 texture of the device,
// filled from memory through its lock, drawn through the device's sprite.
void ServeImage(DXCanvas& canvas, RDSmartPtr<ITexture>& holder, std::mutex& holderMutex) {
  CanvasDraw* draw = canvas.GetCanvasDraw();
  draw->SetTextureMaker([draw, &holder, &holderMutex](uint32_t id, bool) -> RDSmartPtr<ITexture> {
    if (id != kImageId || !draw->GetDevice())
      return {};
    std::lock_guard lock(holderMutex);
    if (holder)
      return holder;
    Gfx::TexturePtr texture;
    if (Gfx::Failed(draw->GetDevice()->CreateTexture(8, 8, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, texture)))
      return {};
    Gfx::LockedRect locked;
    if (Gfx::Failed(texture->Lock(0, locked, nullptr, 0)))
      return {};
    for (int y = 0; y < 8; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
      for (int x = 0; x < 8; ++x)
        row[x] = y < 4 ? (x < 4 ? kTopLeft : kTopRight) : (x < 4 ? kBottomLeft : kBottomRight);
    }
    texture->Unlock(0);
    holder = new TestTexture(kImageId, texture, draw->GetSprite());
    return holder;
  });
}

class CanvasFrameTest : public CanvasOnWindowTest {
protected:
  RDSmartPtr<ITexture> image_;
  std::mutex imageMutex_;
};

TEST_F(CanvasFrameTest, AReplayedFrameShowsWhatWasRecorded) {
  StartCanvas();
  ServeImage(*canvas_, image_, imageMutex_);
  RDSmartPtr<ITexture> proxy(new RecordingImage(*canvas_, kImageId));
  DXCanvas& c = *canvas_;

  c.BeginFrame(1, kBackground);
  c.SpriteBegin();
  c.FillRect(10, 10, 50, 40, 0xFFFF0000);
  // Empty rectangles cover nothing.
  c.FillRect(80, 10, 80, 40, 0xFF00FF00);
  c.FillRect(75, 45, 100, 45, 0xFF00FF00);
  // Additive blending for one rectangle, then the blending of before.
  c.PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
  c.PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  c.FillRect(30, 20, 70, 60, 0x800000FF);
  c.PopRenderState(Gfx::kRsSrcBlend);
  c.PopRenderState(Gfx::kRsDestBlend);
  // The image at half alpha (one draw only), then as it is.
  DrawRecords::Word(c.GetCommandBufferManager()->CurrentBuffer(), kOpHalfAlphaNext, kImageId);
  ASSERT_TRUE(c.DrawTexture(100, 10, proxy, 0xFFFFFFFF, 0));
  ASSERT_TRUE(c.DrawTexture(120, 10, proxy, 0xFFFFFFFF, 0));
  c.FillRect(110, 60, 150, 90, 0x80FF0000);
  // Lines include their last pixel.
  c.DrawLine(5, 100, 150, 100, 0xFFFFFFFF);
  c.DrawLine(155, 5, 155, 115, 0xFF00FF00);
  c.SpriteEnd();
  c.EndFrame();
  c.CommandBufferFlush();

  const CapturedFrame f = canvas_->WaitForFrames(1);
  ASSERT_EQ(f.width, uint32_t(kWidth));
  ASSERT_EQ(f.height, uint32_t(kHeight));
  const Rgb bg = Stored565(RgbOf(kBackground));
  const Rgb red = RgbOf(0xFFFF0000);

  struct Check {
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Check checks[] = {
      {0, 0, bg, "background"},
      {10, 10, red, "fill, first pixel"},
      {49, 19, red, "fill, last column"},
      {29, 39, red, "fill, last row"},
      {50, 15, bg, "fill, right edge excluded"},
      {15, 40, bg, "fill, bottom edge excluded"},
      {80, 20, bg, "zero-width fill"},
      {85, 45, bg, "zero-height fill"},
      {35, 25, Plus(0xFF0000FF, Stored565(red)), "additive over the red fill"},
      {65, 55, Plus(0xFF0000FF, bg), "additive over the background"},
      {70, 30, bg, "additive fill, right edge excluded"},
      {101, 11, Over(kTopLeft, 0x7F, bg), "half alpha, top left"},
      {106, 11, Over(kTopRight, 0x7F, bg), "half alpha, top right"},
      {101, 16, Over(kBottomLeft, 0x7F, bg), "half alpha, bottom left"},
      {106, 16, Over(kBottomRight, 0x7F, bg), "half alpha, bottom right"},
      {121, 11, RgbOf(kTopLeft), "image, top left"},
      {127, 17, RgbOf(kBottomRight), "image, bottom right"},
      {128, 17, bg, "image, right of it"},
      {115, 70, Over(0xFFFF0000, 0x80, bg), "source-alpha blending is back after the pops"},
      {5, 100, RgbOf(0xFFFFFFFF), "horizontal line, first pixel"},
      {150, 100, RgbOf(0xFFFFFFFF), "horizontal line, last pixel"},
      {151, 100, bg, "horizontal line, after its end"},
      {77, 99, bg, "horizontal line, one row up"},
      {155, 5, RgbOf(0xFF00FF00), "vertical line, first pixel"},
      {155, 115, RgbOf(0xFF00FF00), "vertical line, last pixel"},
      {155, 116, bg, "vertical line, after its end"},
  };
  for (const Check& k : checks)
    EXPECT_TRUE(Matches565(f.Pixel(k.x, k.y), k.expected)) << k.what << " at " << k.x << "," << k.y;

  // The frame as a PNG beside the test, decoded again to the same pixels.
  const std::string png = Os::ExecutableDirectory() + "\\CanvasFrame.png";
  ASSERT_TRUE(f.SavePng(png));
  int w = 0, h = 0, n = 0;
  unsigned char* rgba = stbi_load(Os::ToSystemPath(png).c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(rgba);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  size_t differing = 0;
  for (size_t i = 0; i < f.argb.size(); ++i) {
    const unsigned char* p = rgba + 4 * i;
    const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    differing += argb != f.argb[i];
  }
  stbi_image_free(rgba);
  EXPECT_EQ(differing, 0u);
}

// Fills and lines that follow each other are drawn together; overlapping
// translucent ones show that they still blend in record order.
TEST_F(CanvasFrameTest, RunsOfFillsAndLinesBlendInRecordOrder) {
  StartCanvas();
  DXCanvas& c = *canvas_;
  c.BeginFrame(1, kBackground);
  c.SpriteBegin();
  c.FillRect(10, 10, 40, 40, 0x80FF0000);
  c.FillRect(20, 20, 50, 50, 0x800000FF);
  c.FillRect(30, 30, 60, 60, 0x8000FF00);
  // The first line's last pixel lies under the second line.
  c.DrawLine(70, 70, 90, 70, 0x80FF0000);
  c.DrawLine(90, 60, 90, 80, 0x800000FF);
  // The same pair with a fill between (the runs end and start again).
  c.DrawLine(100, 70, 120, 70, 0x80FF0000);
  c.FillRect(130, 100, 140, 110, 0xFFFFFFFF);
  c.DrawLine(120, 60, 120, 80, 0x800000FF);
  c.SpriteEnd();
  c.EndFrame();
  c.CommandBufferFlush();

  const CapturedFrame f = canvas_->WaitForFrames(1);
  const Rgb bg = Stored565(RgbOf(kBackground));
  const Rgb red = Stored565(Over(0xFFFF0000, 0x80, bg));
  const Rgb redBlue = Stored565(Over(0xFF0000FF, 0x80, red));
  EXPECT_TRUE(Matches565(f.Pixel(15, 15), red));
  EXPECT_TRUE(Matches565(f.Pixel(25, 25), redBlue));
  EXPECT_TRUE(Matches565(f.Pixel(35, 35), Over(0xFF00FF00, 0x80, Stored565(redBlue))));
  EXPECT_TRUE(Matches565(f.Pixel(80, 70), red));
  EXPECT_TRUE(Matches565(f.Pixel(90, 70), redBlue)) << "last pixel of the first line, under the second";
  EXPECT_TRUE(Matches565(f.Pixel(90, 80), Over(0xFF0000FF, 0x80, bg)));
  EXPECT_TRUE(Matches565(f.Pixel(120, 70), redBlue));
  EXPECT_TRUE(Matches565(f.Pixel(135, 105), RgbOf(0xFFFFFFFF)));
}

// The draw thread lets go of the window's GL context as it ends, so a
// canvas made again on the same window gets a device.
TEST_F(CanvasFrameTest, ACanvasMadeAgainOnTheSameWindowDraws) {
  for (uint32_t colour : {0xFFFF0000u, 0xFF0000FFu}) {
    StartCanvas();
    canvas_->BeginFrame(1, colour);
    canvas_->EndFrame();
    canvas_->CommandBufferFlush();
    const CapturedFrame f = canvas_->WaitForFrames(1);
    ASSERT_EQ(f.width, uint32_t(kWidth));
    EXPECT_TRUE(Matches565(f.Pixel(kWidth / 2, kHeight / 2), RgbOf(colour)));
    canvas_.reset();
  }
}

// Lines of a run are drawn together; every slope covers the pixels the
// line object covers when it draws each line by itself.
TEST_F(CanvasFrameTest, LinesOfARunCoverThePixelsOfLinesDrawnOneByOne) {
  struct Segment {
    int32_t x1, y1, x2, y2;
  };
  std::vector<Segment> segments;
  for (int32_t dy = -4; dy <= 4; ++dy)
    for (int32_t dx = -5; dx <= 5; ++dx) {
      const int32_t cx = 6 + (dx + 5) * 12, cy = 6 + (dy + 4) * 12;
      segments.push_back({cx, cy, cx + dx, cy + dy});
    }

  StartCanvas();
  canvas_->BeginFrame(1, 0xFF000000);
  canvas_->SpriteBegin();
  for (const Segment& s : segments)
    canvas_->DrawLine(s.x1, s.y1, s.x2, s.y2, 0xFFFFFFFF);
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  canvas_->CommandBufferFlush();
  const CapturedFrame batched = canvas_->WaitForFrames(1);
  canvas_.reset();

  // The same lines one by one through the line object, on a device of the
  // same back buffer on this thread.
  ASSERT_TRUE(window_->CreateGlContext());
  Gfx::PresentParams params;
  params.backBufferWidth = kWidth;
  params.backBufferHeight = kHeight;
  params.backBufferFormat = Gfx::Format::R5G6B5;
  std::unique_ptr<Gfx::Device> device = Gfx::Device::Create(*window_->Context(), params);
  ASSERT_TRUE(device);
  CapturedFrame single;
  {
    Gfx::Line line(*device);
    device->Clear(Gfx::kClearTarget, 0xFF000000);
    device->BeginScene();
    for (const Segment& s : segments) {
      const Gfx::Vec2 points[2] = {{float(s.x1), float(s.y1)}, {float(s.x2), float(s.y2)}};
      line.Draw(points, 2, 0xFFFFFFFF);
    }
    device->EndScene();
    single.width = kWidth;
    single.height = kHeight;
    ASSERT_EQ(device->ReadPixels({0, 0, kWidth, kHeight}, single.argb), Gfx::kOk);
  }
  device.reset();
  window_->Context()->Release();
  ASSERT_EQ(batched.argb.size(), single.argb.size());
  for (const Segment& s : segments) {
    for (int32_t y = s.y1 - 6; y < s.y1 + 6; ++y)
      for (int32_t x = s.x1 - 6; x < s.x1 + 6; ++x)
        ASSERT_EQ(batched.Pixel(x, y), single.Pixel(x, y))
            << "line " << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2 << ", pixel " << x << "," << y;
  }
}

struct LoggingReceiver : IRDLostDeviceReceiver {
  LoggingReceiver(std::mutex& m, std::vector<std::string>& log, std::string name)
      : mutex(m), log(log), name(std::move(name)) {}
  bool LostDevice() override {
    std::lock_guard lock(mutex);
    log.push_back(name + " lost");
    return true;
  }
  bool ResetDevice() override {
    std::lock_guard lock(mutex);
    log.push_back(name + " reset");
    return true;
  }
  std::mutex& mutex;
  std::vector<std::string>& log;
  std::string name;
};

TEST_F(CanvasFrameTest, LogicSizeChangeResizesTheBackBufferAndTellsEveryReceiverOnce) {
  StartCanvas();
  DXCanvas& c = *canvas_;
  auto frame = [&](uint32_t colour) {
    c.BeginFrame(1, kBackground);
    c.SpriteBegin();
    c.FillRect(0, 0, 1000, 1000, colour);
    c.SpriteEnd();
    c.EndFrame();
    c.CommandBufferFlush();
  };
  frame(0xFFFF0000);
  ASSERT_EQ(canvas_->WaitForFrames(1).width, uint32_t(kWidth));

  std::mutex mutex;
  std::vector<std::string> log;
  LoggingReceiver first(mutex, log, "first"), second(mutex, log, "second"), gone(mutex, log, "gone");
  c.AddLostDeviceReceiver(&first);
  c.AddLostDeviceReceiver(&gone);
  c.AddLostDeviceReceiver(&second);
  c.AddLostDeviceReceiver(&first); // moves behind the others, not twice
  c.RemoveLostDeviceReceiver(&gone);
  Wnd::Message m;
  while (window_->Messages().Peek(m)) {}

  c.SetLogicSize(200, 100);
  EXPECT_EQ(ClientStateCL::Instance().logicWidth.load(), 200);
  EXPECT_EQ(ClientStateCL::Instance().logicHeight.load(), 100);
  // The reset runs on the draw thread before the next frame's buffer.
  frame(0xFF00FF00);
  const CapturedFrame after = canvas_->WaitForFrames(2);
  EXPECT_EQ(after.width, 200u);
  EXPECT_EQ(after.height, 100u);
  EXPECT_TRUE(Matches565(after.Pixel(199, 99), RgbOf(0xFF00FF00)));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(log, (std::vector<std::string>{"second lost", "first lost", "second reset", "first reset"}));
  }
  std::vector<uint32_t> messages;
  while (window_->Messages().Peek(m))
    messages.push_back(m.message);
  EXPECT_EQ(messages, std::vector<uint32_t>{Wnd::kMsgLogicSizeChanged});
  int32_t w = 0, h = 0;
  c.GetScreenSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(c.GetLogicWidth(), 200);
  EXPECT_EQ(c.GetLogicHeight(), 100);
  EXPECT_FALSE(c.IsResetting());
  // The window takes the new client size when the game thread pumps.
  window_->PumpEvents();
  EXPECT_EQ(window_->Geometry().client.Width(), 200);
  EXPECT_EQ(window_->Geometry().client.Height(), 100);

  // The same size again changes nothing.
  c.SetLogicSize(200, 100);
  frame(0xFF0000FF);
  EXPECT_EQ(canvas_->WaitForFrames(3).width, 200u);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(log.size(), 4u);
  }
  EXPECT_FALSE(window_->Messages().Peek(m));
  c.RemoveLostDeviceReceiver(&first);
  c.RemoveLostDeviceReceiver(&second);
}

// A device lost at present, and a size change asked for with ChangeDevice,
// are both reset by the draw thread at the end of that frame; the frames
// after it draw again.
TEST_F(CanvasFrameTest, LostDeviceAndChangeDeviceResetAtTheEndOfTheFrame) {
  StartCanvas();
  DXCanvas& c = *canvas_;
  size_t frames = 0;
  auto frame = [&](uint32_t colour) {
    c.BeginFrame(1, kBackground);
    c.SpriteBegin();
    c.FillRect(0, 0, 1000, 1000, colour);
    c.SpriteEnd();
    c.EndFrame();
    c.CommandBufferFlush();
    return canvas_->WaitForFrames(++frames);
  };
  frame(0xFFFF0000);
  std::mutex mutex;
  std::vector<std::string> log;
  LoggingReceiver receiver(mutex, log, "r");
  c.AddLostDeviceReceiver(&receiver);
  Wnd::Message m;
  while (window_->Messages().Peek(m)) {}
  auto told = [&] {
    std::lock_guard lock(mutex);
    return log;
  };
  const uint64_t resetsBefore = c.Device().GetDevice()->GetCounters().resets;

  canvas_->loseDeviceBeforeNext = true;
  frame(0xFF00FF00);
  EXPECT_EQ(told(), (std::vector<std::string>{"r lost", "r reset"}));
  EXPECT_EQ(c.Device().GetDevice()->GetCounters().resets, resetsBefore + 1);
  EXPECT_TRUE(window_->Messages().Peek(m));
  EXPECT_EQ(m.message, Wnd::kMsgLogicSizeChanged);
  CapturedFrame f = frame(0xFF0000FF);
  EXPECT_EQ(f.width, uint32_t(kWidth));
  EXPECT_TRUE(Matches565(f.Pixel(kWidth / 2, kHeight / 2), RgbOf(0xFF0000FF)));

  // Height first.
  const uint16_t size[2] = {60, 100};
  EXPECT_EQ(c.ChangeDevice(size), 1);
  frame(0xFF00FF00); // still the old size; the reset follows its end
  EXPECT_EQ(told().size(), 4u);
  f = frame(0xFFFF0000);
  EXPECT_EQ(f.width, 100u);
  EXPECT_EQ(f.height, 60u);
  EXPECT_TRUE(Matches565(f.Pixel(99, 59), RgbOf(0xFFFF0000)));
  EXPECT_EQ(c.GetLogicWidth(), 100);
  EXPECT_EQ(c.GetLogicHeight(), 60);
  f = frame(0xFF00FF00);
  EXPECT_EQ(told().size(), 4u); // no further reset
  c.RemoveLostDeviceReceiver(&receiver);
}

} // namespace
