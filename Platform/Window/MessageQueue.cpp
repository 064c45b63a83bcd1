/*
 * Messages pass first in, first out through one deque under one mutex; Post signals the condition
 * variable on which Wait sleeps, while Peek returns at once.
 */
#include "Platform/Window/MessageQueue.h"

namespace Wnd {

void MessageQueue::Post(const Message& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  // Signalled after the lock is released, so the woken thread need not wait for it.
  ready_.notify_one();
}

bool MessageQueue::Peek(Message& out) {
  std::lock_guard lock(mutex_);
  if (messages_.empty())
    return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

bool MessageQueue::Wait(Message& out, uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !messages_.empty(); }))
    return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

void MessageQueue::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

} // namespace Wnd
