#pragma once
// Holds all downloads of one manager together under one speed limit (bytes
// per second, 0 for none). It keeps the average rate since the start of its
// measuring window; a worker that reports received bytes while the average
// is at or above the limit is made to sleep in steps of 100 ms until the
// average falls below the limit, at most about 2 s per report. The window
// starts with the first bytes counted and again when the limit changes;
// never by time, so after a long pause downloads run unthrottled until the
// average has caught up with the limit.
//
// The elapsed time is taken as at least 0.1 s, so the first tenth of a
// second of a fast link cannot pass far more than its share before the
// limit acts.
//
// Threads: any worker may call Add, any thread SetLimit; one lock guards
// the counters and is never held while sleeping, so several workers may
// sleep at once. The clock and the sleep are given at construction (the
// tick and a real sleep by default; tests pass a fake clock and a sleep
// that advances it).
#include "Core/Thread/SyncObject.h"

#include <cstdint>
#include <functional>

class SpeedLimiter {
public:
  using Clock = std::function<uint32_t()>;     // milliseconds, wrapping at 2^32
  using Sleep = std::function<void(uint32_t)>; // milliseconds

  static constexpr int32_t kSleepStepMs = 100;
  static constexpr int32_t kMaxWaitMs = 2000;
  static constexpr double kMinElapsedSeconds = 0.1;

  explicit SpeedLimiter(Clock clock = Clock(), Sleep sleep = Sleep());

  // A different limit after bytes were counted restarts the window.
  void SetLimit(int32_t bytesPerSecond);
  int32_t GetLimit() const;
  // Seconds since the window started.
  double Elapsed() const;
  // Bytes counted divided by the elapsed seconds (at least 0.1 s).
  int64_t CurrentRate();
  // Counts n received bytes; may sleep the caller to hold the limit. True
  // when it slept at least once.
  bool Add(int64_t n);

private:
  double ElapsedLocked() const;

  Clock clock_;
  Sleep sleep_;
  mutable SyncObject lock_;
  uint32_t windowStart_;
  int32_t limit_ = 0;
  int64_t bytes_ = 0;
  int64_t rate_ = 0;
};
