#pragma once
// The game thread's message queue. Post is safe from any thread and never
// blocks on the consumer; the game loop takes messages in posting order.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "Platform/Window/WindowMessage.h"

namespace Wnd {

class MessageQueue {
public:
  void Post(const Message& message);
  void Post(uint32_t message, uintptr_t wparam, intptr_t lparam) { Post(Message{message, wparam, lparam}); }

  // Takes the oldest message; false when the queue is empty.
  bool Peek(Message& out);
  // Waits up to timeoutMs for a message (0: do not wait).
  bool Wait(Message& out, uint32_t timeoutMs);
  size_t Size() const;
  void Clear();

private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> messages_;
};

} // namespace Wnd
