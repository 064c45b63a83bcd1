#pragma once
// Moves command buffers between the game thread, which records, and the draw
// thread, which replays. Five frame buffers rotate in a fixed ring; at most
// three recorded frames wait, the oldest is dropped when the draw thread
// falls behind. Render-target buffers come from a spare pool and only the
// newest buffer per target id waits.
//
// Locks: frameLock_ guards the frame queue, targetLock_ the target queue and
// the spare pool. They are never held together.
#include <array>
#include <deque>
#include <memory>
#include <mutex>

#include "Core/Canvas/CommandBuffer.h"

class CommandBufferManager {
public:
  static constexpr int kFrameBuffers = 5;
  static constexpr size_t kMaxQueuedFrames = 3;

  CommandBufferManager();
  ~CommandBufferManager();
  CommandBufferManager(const CommandBufferManager&) = delete;
  CommandBufferManager& operator=(const CommandBufferManager&) = delete;

  // Game thread.
  CommandBuffer* CurrentBuffer() noexcept { return targetMode_ ? currentTarget_ : currentFrame_; }
  void SetTargetMode(bool on) noexcept { targetMode_ = on; }
  bool TargetMode() const noexcept { return targetMode_; }
  void FlushFrame();
  void FlushTarget();
  // Frames queued so far (the serial of the last one).
  uint64_t QueuedFrameCount() const noexcept { return framesQueued_; }

  // Draw thread (or the recording thread when there is no draw thread).
  CommandBuffer* PopFrame();
  CommandBuffer* PopTarget();
  // Resets a finished target buffer and puts it back into the spare pool.
  void ReturnTarget(CommandBuffer* buffer);

  // Inspection for diagnostics and tests.
  size_t QueuedFrames();
  size_t QueuedTargets();
  size_t SpareTargets();
  CommandBuffer* FrameBuffer(int index) noexcept { return frameBuffers_[size_t(index)].get(); }

private:
  std::mutex frameLock_;
  std::mutex targetLock_;
  std::array<std::unique_ptr<CommandBuffer>, kFrameBuffers> frameBuffers_;
  std::deque<CommandBuffer*> frameQueue_;
  std::deque<CommandBuffer*> targetQueue_;
  std::deque<CommandBuffer*> sparePool_;
  // Every target buffer ever made; they move between the queue, the pool,
  // the recorder and the draw thread, and are freed here at the end.
  std::deque<std::unique_ptr<CommandBuffer>> targetBuffers_;
  CommandBuffer* currentFrame_ = nullptr;
  CommandBuffer* currentTarget_ = nullptr;
  bool targetMode_ = false;
  uint64_t framesQueued_ = 0; // game thread
};
