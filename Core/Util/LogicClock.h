#pragma once
// The logic clock and the logic frame counter that pace the game.
//
// The game thread advances the clock in logic steps (17 ms each) and counts
// the frames; every thread reads them as "now" for animation, cool-downs and
// pacing. A reader on another thread may see the previous value.
#include <cstdint>

// The logic clock in milliseconds (wraps at 2^32).
uint32_t GetLogicClock() noexcept;
void SetLogicClock(uint32_t ms) noexcept;

// Adds one to the logic frame counter.
void IncrementLogicFrame() noexcept;
uint32_t GetLogicFrame() noexcept;
