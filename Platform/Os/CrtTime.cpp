/*
 * Answers the time through an atomic function pointer that is never null, since SetTimeSource
 * replaces null with RealTime; Time therefore calls it unchecked.
 */
#include "Platform/Os/CrtTime.h"

#include <atomic>
#include <ctime>

namespace Os {
namespace {

int64_t RealTime() { return int64_t(std::time(nullptr)); }

std::atomic<TimeSource> g_timeSource{&RealTime};

} // namespace

int64_t Time() noexcept { return g_timeSource.load(std::memory_order_relaxed)(); }

void SetTimeSource(TimeSource source) noexcept {
  g_timeSource.store(source ? source : &RealTime, std::memory_order_relaxed);
}

} // namespace Os
