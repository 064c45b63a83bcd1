// A canvas subclass whose overrides the draw thread calls goes away while
// that thread runs: it ends the thread before its own part of the object
// goes. (Stopped only by the base destructor, the thread calls the
// subclass's overrides on a half-destroyed object: ThreadSanitizer reports
// it as a race on the object.)
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "CanvasOnWindow.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Platform/Os/Tick.h"

namespace {

using CanvasShutdownTest = CanvasOnWindowTest;

// Frames for the draw thread to run; it calls DrawStandaloneFrame on every
// pass, so it is inside the game canvas's override again and again.
void KeepBusy(DXCanvas& canvas) {
  for (int i = 0; i < 4; ++i) {
    canvas.BeginFrame(1, 0xFF102030u);
    canvas.EndFrame();
    canvas.CommandBufferFlush();
    Os::SleepMs(1);
  }
}

TEST_F(CanvasShutdownTest, GameCanvasEndsItsDrawThreadBeforeItsPartGoes) {
  for (int round = 0; round < 4; ++round) {
    auto canvas = std::make_unique<DXCanvasCL>(window_.get(), 0, kWidth, kHeight, 0, 1);
    canvas->Device().SetSleep([](uint32_t) {});
    ASSERT_EQ(canvas->Init(0), 1);
    ASSERT_TRUE(canvas->GetDrawThread() && canvas->GetDrawThread()->IsRunning());
    KeepBusy(*canvas);
    canvas.reset();
  }
}

TEST_F(CanvasShutdownTest, StopDrawThreadEndsTheThreadAndMayBeCalledAgain) {
  StartCanvas();
  KeepBusy(*canvas_);
  canvas_->StopDrawThread();
  ASSERT_NE(canvas_->GetDrawThread(), nullptr);
  EXPECT_FALSE(canvas_->GetDrawThread()->IsRunning());
  // The device objects went with the thread that held the GL context.
  EXPECT_EQ(canvas_->Device().GetDevice(), nullptr);
  canvas_->StopDrawThread();
  canvas_.reset();
}

} // namespace
