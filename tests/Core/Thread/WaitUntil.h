#pragma once
// Polls a condition until it holds, for things another thread must do
// "soon". The bound is generous: a slow machine only makes a test slower,
// never wrong.
#include <cstdint>
#include <functional>

#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"

inline bool WaitUntil(const std::function<bool()>& condition, uint32_t limitMs = 20000) {
  const uint32_t start = Os::GetTickCount();
  while (!condition()) {
    if (Os::GetTickCount() - start > limitMs)
      return false;
    Os::SleepMs(1);
  }
  return true;
}
