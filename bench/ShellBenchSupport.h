#pragma once
// What the game shell's benchmarks share: the game's canvas counting the
// buffers its draw thread replayed, and the start of the game in process on
// it (the program's start-up, the main window hidden under the offscreen
// driver).
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Thread/WaitObject.h"
#include "Game/GameMain.h"
#include "Game/GameProgram.h"

class CountingCanvasCL : public DXCanvasCL {
public:
  CountingCanvasCL(Wnd::MainWindow* window, int32_t width, int32_t height)
      : DXCanvasCL(window, 0, width, height, 0, 1) {}
  ~CountingCanvasCL() override { StopDrawThread(); }
  // Draw thread.
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    std::lock_guard lock(mutex_);
    ++executed_;
    changed_.notify_all();
  }
  // Game thread: until at least `count` buffers ran.
  void WaitExecuted(uint64_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return executed_ >= count; });
  }
  uint64_t Executed() {
    std::lock_guard lock(mutex_);
    return executed_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t executed_ = 0;
};

// The program's start-up (GameProgram.h) on a counting canvas; null when it
// failed. The program folder must be set and the canvas support installed.
inline CountingCanvasCL* StartGameOnCountingCanvas() {
  CountingCanvasCL* made = nullptr;
  GameMain::GetInstance()->SetCanvasFactoryForTest([&made](Wnd::MainWindow* window, int w, int h) {
    auto canvas = std::make_unique<CountingCanvasCL>(window, w > 0 ? w : 1024, h > 0 ? h : 768);
    made = canvas.get();
    return std::unique_ptr<DXCanvasCL>(std::move(canvas));
  });
  return StartGameClient() ? made : nullptr;
}
