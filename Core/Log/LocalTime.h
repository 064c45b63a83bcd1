#pragma once
// The local wall-clock time as the log and the text log writer print it.
// Tests install a fixed source so that time stamps and time-based file names
// are predictable.
#include <cstdint>

struct LocalTime {
  int year = 0;        // e.g. 2026
  int month = 0;       // 1..12
  int day = 0;         // 1..31
  int dayOfWeek = 0;   // 0 is Sunday
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..60
  int millisecond = 0; // 0..999
};

using LocalTimeSource = LocalTime (*)();

// The current local time (or the installed source's answer).
LocalTime GetLocalTime() noexcept;

// Installs a replacement source; null restores the real clock. Not meant to
// be switched while other threads read the time.
void SetLocalTimeSource(LocalTimeSource source) noexcept;
