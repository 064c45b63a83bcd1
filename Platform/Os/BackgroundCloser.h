#pragma once
// Closes C streams on a thread of its own, in the order they are handed
// over. Closing the last descriptor of a deleted file frees the file's
// cached pages, which costs about as much as reading the file once: a loop
// that deletes files it still holds open (a copy that deletes its sources)
// hands them over here and goes on at once.
//
// Only streams with nothing left to write are handed over (read-only ones,
// or ones written through FileRange.h): a failing close is not reported.
// At most `maxWaiting` streams wait; Close blocks the caller while that many
// do, so a long loop never runs out of descriptors. Streams are closed in
// bursts (the thread is woken once a few wait), the last ones after Finish. Without a thread (it
// could not be started) Close closes at once, on the caller's thread.
//
// Threads: Close and Finish from any thread. The closing thread runs below
// the process's priority (ThreadPriority::Background) on a small stack. The
// destructor finishes and joins the thread.
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>

#include "Platform/Os/OsThread.h"

namespace Os {

class BackgroundCloser {
public:
  explicit BackgroundCloser(size_t maxWaiting = 64);
  ~BackgroundCloser();
  BackgroundCloser(const BackgroundCloser&) = delete;
  BackgroundCloser& operator=(const BackgroundCloser&) = delete;

  // Takes the stream (null is ignored) and closes it later; after Finish,
  // or without a thread, closes it at once.
  void Close(std::FILE* f);
  // The thread closes what waits and ends, without being waited for: the
  // caller goes on at once, and the destructor only joins.
  void Finish();

private:
  static void Entry(void* self) { static_cast<BackgroundCloser*>(self)->Run(); }
  void Run();

  static constexpr size_t kWakeAt = 8;
  const size_t maxWaiting_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::FILE*> waiting_;
  bool stop_ = false;
  bool running_ = false;
  Thread thread_;
};

} // namespace Os
