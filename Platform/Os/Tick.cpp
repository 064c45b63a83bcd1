/*
 * Puts a replaceable function pointer behind the tick, so one call serves the real clock or a
 * test's, while sleeping goes by real time whatever source is installed.
 */
#include "Platform/Os/Tick.h"

#include <sched.h>
#include <time.h>
#include <atomic>

namespace Os {
namespace {

uint32_t RealTick() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::atomic<TickSource> g_tickSource{&RealTick};

} // namespace

uint32_t GetTickCount() noexcept { return g_tickSource.load(std::memory_order_relaxed)(); }

void SetTickSource(TickSource source) noexcept {
  g_tickSource.store(source ? source : &RealTick, std::memory_order_relaxed);
}

void SleepMs(uint32_t ms) noexcept {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted sleep writes the time remaining back into ts, so the loop sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {}
}

} // namespace Os
