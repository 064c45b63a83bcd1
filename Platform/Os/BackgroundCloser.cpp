#include "Platform/Os/BackgroundCloser.h"

#include <algorithm>

namespace Os {

namespace {
constexpr size_t kStack = 256 << 10; // it only closes files
}

BackgroundCloser::BackgroundCloser(size_t maxWaiting) : maxWaiting_(maxWaiting == 0 ? 1 : maxWaiting) {
  // Without a thread Close closes on the caller's thread.
  running_ = thread_.Create(&BackgroundCloser::Entry, this, kStack, ThreadPriority::Background);
}

BackgroundCloser::~BackgroundCloser() {
  Finish();
  thread_.Join();
  for (std::FILE* f : waiting_)
    std::fclose(f);
}

void BackgroundCloser::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

void BackgroundCloser::Close(std::FILE* f) {
  if (!f)
    return;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!running_ || stop_) {
    lock.unlock();
    std::fclose(f);
    return;
  }
  changed_.wait(lock, [&] { return waiting_.size() < maxWaiting_; });
  waiting_.push_back(f);
  // The thread sleeps only on an empty queue, and is woken once a few
  // streams wait (a wake-up costs the caller a system call; Finish wakes
  // it for the rest).
  const bool wake = waiting_.size() == std::min(kWakeAt, maxWaiting_);
  lock.unlock();
  if (wake)
    changed_.notify_all();
}

void BackgroundCloser::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty())
      return; // stopped, nothing left
    std::FILE* f = waiting_.front();
    const bool wasFull = waiting_.size() == maxWaiting_;
    waiting_.pop_front();
    lock.unlock();
    if (wasFull)
      changed_.notify_all(); // a Close may wait for room
    std::fclose(f);
    lock.lock();
  }
}

} // namespace Os
