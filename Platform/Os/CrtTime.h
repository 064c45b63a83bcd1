#pragma once
// The C run time's time(): seconds since 1970 (UTC), which the game's logic
// uses to seed the random generator. Tests replace the source with a fake
// clock, as they do the millisecond tick (Tick.h).
#include <cstdint>

namespace Os {

using TimeSource = int64_t (*)();

// Seconds since 1970-01-01 00:00 UTC (or the installed source's answer).
int64_t Time() noexcept;

// Installs a replacement clock (null restores the real one). Not meant to be
// switched while other threads read the time.
void SetTimeSource(TimeSource source) noexcept;

} // namespace Os
