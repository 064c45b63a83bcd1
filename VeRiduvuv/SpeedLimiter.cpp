/*
 * Turns a byte count and a start tick into an average rate and delays the callers of Add while
 * that rate is too high. All workers share the counters, so each one's bytes slow the others too.
 */
#include "VeRiduvuv/SpeedLimiter.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/Tick.h"

#include <algorithm>

SpeedLimiter::SpeedLimiter(Clock clock, Sleep sleep)
    : clock_(clock ? std::move(clock) : Clock([] { return Os::GetTickCount(); })),
      sleep_(sleep ? std::move(sleep) : Sleep([](uint32_t ms) { Os::SleepMs(ms); })),
      windowStart_(clock_()) {}

void SpeedLimiter::SetLimit(int32_t bytesPerSecond) {
  AutoLock lock(&lock_);
  // Zeroing the bytes makes the next Add open a new window, and lets a sleeping worker see a rate
  // of 0 and leave.
  if (bytes_ > 0 && bytesPerSecond != limit_) {
    windowStart_ = clock_();
    bytes_ = 0;
    rate_ = 0;
  }
  limit_ = bytesPerSecond;
}

int32_t SpeedLimiter::GetLimit() const {
  AutoLock lock(&lock_);
  return limit_;
}

// Needs lock_ held. The unsigned subtraction survives the tick's wrap: from 0xFFFFFF00 to 0x100 is
// 512 ms.
double SpeedLimiter::ElapsedLocked() const { return static_cast<uint32_t>(clock_() - windowStart_) / 1000.0; }

double SpeedLimiter::Elapsed() const {
  AutoLock lock(&lock_);
  return ElapsedLocked();
}

int64_t SpeedLimiter::CurrentRate() {
  AutoLock lock(&lock_);
  rate_ = static_cast<int64_t>(bytes_ / std::max(ElapsedLocked(), kMinElapsedSeconds));
  return rate_;
}

bool SpeedLimiter::Add(int64_t n) {
  double start = 0;
  {
    AutoLock lock(&lock_);
    if (bytes_ == 0 && n > 0) {
      // The first bytes open the window.
      windowStart_ = clock_();
      rate_ = 0;
      bytes_ = n;
      return false;
    }
    bytes_ += n;
    start = ElapsedLocked();
    rate_ = static_cast<int64_t>(bytes_ / std::max(start, kMinElapsedSeconds));
    if (limit_ == 0 || rate_ < limit_)
      return false;
  }
  // With a limit of 1000 and 2000 bytes counted after 1 s, the rate is 2000; about ten steps
  // later, at 2 s, it is down to 1000 and the loop ends.
  const double deadline = start + kMaxWaitMs / 1000.0;
  bool slept = false;
  int32_t limit = GetLimit();
  while (Elapsed() < deadline) {
    if (limit == 0 || CurrentRate() <= limit)
      break;
    sleep_(kSleepStepMs);
    slept = true;
    limit = GetLimit();
  }
  return slept;
}
