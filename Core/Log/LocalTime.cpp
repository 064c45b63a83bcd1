#include "Core/Log/LocalTime.h"

#include <atomic>
#include <ctime>

namespace {

LocalTime RealLocalTime() {
  // <chrono> cannot be compiled with the program's GB2312 execution charset.
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  const std::time_t sec = ts.tv_sec;

  // Breaking a second down is the costly part; every line of the same second
  // on this thread reuses it.
  thread_local std::time_t cachedSec = -1;
  thread_local LocalTime cached;
  if (sec != cachedSec) {
    std::tm tm{};
    localtime_r(&sec, &tm);
    cached.year = tm.tm_year + 1900;
    cached.month = tm.tm_mon + 1;
    cached.day = tm.tm_mday;
    cached.dayOfWeek = tm.tm_wday;
    cached.hour = tm.tm_hour;
    cached.minute = tm.tm_min;
    cached.second = tm.tm_sec;
    cachedSec = sec;
  }
  LocalTime t = cached;
  t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return t;
}

std::atomic<LocalTimeSource> g_source{&RealLocalTime};

} // namespace

LocalTime GetLocalTime() noexcept { return g_source.load(std::memory_order_relaxed)(); }

void SetLocalTimeSource(LocalTimeSource source) noexcept {
  g_source.store(source ? source : &RealLocalTime, std::memory_order_relaxed);
}
