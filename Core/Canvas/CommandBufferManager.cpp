/*
 * Passes recorded buffers to the replaying side through two locked queues, one for frames and one
 * for targets. A flush queues the current buffer and picks the next one to record into; a pop
 * takes the oldest. A popped frame buffer stays claimed until its inUse flag is cleared, while a
 * target buffer comes back through ReturnTarget.
 */
#include "Core/Canvas/CommandBufferManager.h"

CommandBufferManager::CommandBufferManager() {
  for (auto& b : frameBuffers_)
    b = std::make_unique<CommandBuffer>();
  for (int i = 0; i < 5; ++i) {
    targetBuffers_.push_back(std::make_unique<CommandBuffer>());
    sparePool_.push_back(targetBuffers_.back().get());
  }
  currentFrame_ = frameBuffers_[0].get();
  currentFrame_->inUse = 1;
  currentTarget_ = sparePool_.front();
  sparePool_.pop_front();
}

CommandBufferManager::~CommandBufferManager() = default;

void CommandBufferManager::FlushFrame() {
  CommandBuffer* flushed = currentFrame_;
  // An empty frame is not queued; the same buffer stays current for the next recording.
  if (flushed->count == 0) {
    flushed->inUse = 0;
    return;
  }
  CommandBuffer* reuse = nullptr;
  {
    std::lock_guard<std::mutex> lock(frameLock_);
    // Makes room before the push, so at most three wait. Four flushes without a pop leave serials
    // 2, 3 and 4: a dropped frame keeps its number used up.
    if (frameQueue_.size() >= kMaxQueuedFrames) {
      CommandBuffer* dropped = frameQueue_.front();
      frameQueue_.pop_front();
      dropped->Reset();
      dropped->inUse = 0;
    }
    flushed->inUse = 1;
    flushed->serial = ++framesQueued_;
    frameQueue_.push_back(flushed);
  }
  for (auto& b : frameBuffers_) {
    int32_t expected = 0;
    // Finding a free buffer and claiming it is one atomic step, so this scan needs no lock.
    if (b->inUse.compare_exchange_strong(expected, 1)) {
      reuse = b.get();
      break;
    }
  }
  if (!reuse) {
    // Cannot happen with three queued, one executing and one flushed; should
    // it ever, take the oldest waiting frame rather than write into a buffer
    // the draw thread may be reading.
    std::lock_guard<std::mutex> lock(frameLock_);
    reuse = frameQueue_.front();
    frameQueue_.pop_front();
  }
  reuse->Reset();
  currentFrame_ = reuse;
}

void CommandBufferManager::FlushTarget() {
  CommandBuffer* flushed = currentTarget_;
  if (!flushed || flushed->count == 0)
    return;
  {
    std::lock_guard<std::mutex> lock(targetLock_);
    bool replaced = false;
    // A newer recording of the same target takes over the waiting one's place in the queue, and
    // the old buffer becomes spare. Buffers with target 0 are never merged.
    if (flushed->target != 0) {
      for (auto& queued : targetQueue_) {
        if (queued->target == flushed->target) {
          queued->Reset();
          queued->inUse = 0;
          sparePool_.push_back(queued);
          queued = flushed;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
      targetQueue_.push_back(flushed);
    if (!sparePool_.empty()) {
      currentTarget_ = sparePool_.front();
      sparePool_.pop_front();
      return;
    }
  }
  // The pool is empty, so one more buffer is made; targetBuffers_ owns it from then on.
  targetBuffers_.push_back(std::make_unique<CommandBuffer>());
  currentTarget_ = targetBuffers_.back().get();
}

CommandBuffer* CommandBufferManager::PopFrame() {
  std::lock_guard<std::mutex> lock(frameLock_);
  if (frameQueue_.empty())
    return nullptr;
  CommandBuffer* b = frameQueue_.front();
  frameQueue_.pop_front();
  return b;
}

CommandBuffer* CommandBufferManager::PopTarget() {
  std::lock_guard<std::mutex> lock(targetLock_);
  if (targetQueue_.empty())
    return nullptr;
  CommandBuffer* b = targetQueue_.front();
  targetQueue_.pop_front();
  return b;
}

void CommandBufferManager::ReturnTarget(CommandBuffer* buffer) {
  // Reset comes before the buffer enters the pool, because FlushTarget records into spare buffers
  // without clearing them.
  buffer->Reset();
  std::lock_guard<std::mutex> lock(targetLock_);
  buffer->inUse = 0;
  sparePool_.push_back(buffer);
}

size_t CommandBufferManager::QueuedFrames() {
  std::lock_guard<std::mutex> lock(frameLock_);
  return frameQueue_.size();
}

size_t CommandBufferManager::QueuedTargets() {
  std::lock_guard<std::mutex> lock(targetLock_);
  return targetQueue_.size();
}

size_t CommandBufferManager::SpareTargets() {
  std::lock_guard<std::mutex> lock(targetLock_);
  return sparePool_.size();
}
