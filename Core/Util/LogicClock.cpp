#include "Core/Util/LogicClock.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_logicClock{0};
std::atomic<uint32_t> g_logicFrame{0};
} // namespace

uint32_t GetLogicClock() noexcept { return g_logicClock.load(std::memory_order_relaxed); }
void SetLogicClock(uint32_t ms) noexcept { g_logicClock.store(ms, std::memory_order_relaxed); }

void IncrementLogicFrame() noexcept {
  // Written by the game thread only: a plain read-then-store is enough.
  g_logicFrame.store(g_logicFrame.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
uint32_t GetLogicFrame() noexcept { return g_logicFrame.load(std::memory_order_relaxed); }
