#pragma once
// What the game shell's benchmarks share: the game's canvas counting the
// frames its draw thread replayed, and the start of the game in process on
// it (the program's start-up, the main window hidden under the offscreen
// driver).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Thread/WaitObject.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameProgram.h"

// The longest a benchmark waits for a frame to be replayed: past it the run
// ends with an error rather than waiting on.
constexpr uint32_t kFrameReplayLimitMs = 120000;

class CountingCanvasCL : public DXCanvasCL {
public:
  CountingCanvasCL(Wnd::MainWindow* window, int32_t width, int32_t height)
      : DXCanvasCL(window, 0, width, height, 0, 1) {}
  ~CountingCanvasCL() override { StopDrawThread(); }
  // Draw thread. Frames only: a render target's buffer is not a frame.
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    if (buffer->target != 0)
      return;
    std::lock_guard lock(mutex_);
    ++executed_;
    changed_.notify_all();
  }
  // Game thread: until at least `count` buffers ran; false when they had
  // not after `limitMs` (a frame the canvas dropped never runs).
  bool WaitExecuted(uint64_t count, uint32_t limitMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return executed_ >= count; });
  }
  // Game thread: until no frame waits or is being replayed (every frame
  // buffer but the one being recorded is free); false when that took longer
  // than `limitMs`.
  bool WaitIdle(uint32_t limitMs) {
    CommandBufferManager* manager = GetCommandBufferManager();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
      bool busy = false;
      for (int i = 0; i < CommandBufferManager::kFrameBuffers; ++i) {
        CommandBuffer* b = manager->FrameBuffer(i);
        busy = busy || (b != manager->CurrentBuffer() && b->inUse.load() != 0);
      }
      if (!busy)
        return true;
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
