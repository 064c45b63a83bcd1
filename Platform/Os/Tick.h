#pragma once
// The millisecond tick: a monotonic clock read as a u32 that wraps after
// about 49.7 days, as the game's timing code expects. Tests replace the
// source with a fake clock so timing rules never depend on sleeps.
#include <cstdint>

namespace Os {

using TickSource = uint32_t (*)();

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount() noexcept;

// Installs a replacement clock (null restores the real one). Not meant to be
// switched while other threads read the tick.
void SetTickSource(TickSource source) noexcept;

// Sleeps the calling thread for `ms` milliseconds (0 yields).
void SleepMs(uint32_t ms) noexcept;

} // namespace Os
