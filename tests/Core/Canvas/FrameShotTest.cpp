// A picture asked of the game canvas is of the first frame recorded after
// the request: a frame that was recorded before and still waited for the
// draw side (a draw thread behind the game) is passed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CanvasOnWindow.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Platform/Render/ImageDecode.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using FrameShotTest = CanvasOnWindowTest;

void Record(DXCanvas& canvas, uint32_t colour) {
  canvas.BeginFrame(1, colour);
  canvas.EndFrame();
}

TEST_F(FrameShotTest, AShotIsOfTheFirstFrameRecordedAfterTheRequest) {
  const fs::path dir = fs::temp_directory_path() / ("frame_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path png = dir / "shot.png";
  {
    // Without a draw thread a flush replays the oldest waiting frame at once.
    auto canvas = std::make_unique<DXCanvasCL>(window_.get(), 0, kWidth, kHeight, 0, 0);
    ASSERT_EQ(canvas->Init(0), 1);
    ASSERT_EQ(canvas->GetDrawThread(), nullptr);
    // Red is recorded and waits; the request comes; blue is recorded.
    Record(*canvas, 0xFFFF0000u);
    canvas->GetCommandBufferManager()->FlushFrame();
    canvas->RequestFrameShot(png.string());
    Record(*canvas, 0xFF0000FFu);
    canvas->CommandBufferFlush(); // replays red
    EXPECT_EQ(canvas->GetFrameShotState(), DXCanvasCL::ShotState::Waiting);
    EXPECT_FALSE(fs::exists(png));
    canvas->CommandBufferFlush(); // replays blue
    ASSERT_EQ(canvas->GetFrameShotState(), DXCanvasCL::ShotState::Saved);
  }
  const std::vector<uint8_t> bytes = TestFiles::ReadBytes(png);
  std::vector<uint32_t> argb;
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(Gfx::DecodeImage(bytes.data(), bytes.size(), argb, width, height));
  ASSERT_EQ(width, uint32_t(kWidth));
  EXPECT_EQ(argb[size_t(height / 2) * width + width / 2] & 0xFFFFFFu, 0x0000FFu);
  fs::remove_all(dir);
}

} // namespace
