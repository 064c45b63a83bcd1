#pragma once
// Float-to-integer steps of the particle code: the game truncates toward
// zero; a value outside 32 bits (a hostile size or speed) is held at the
// nearest end instead of being undefined, and NaN reads 0.
#include <cmath>
#include <cstdint>

inline int32_t TruncToInt32(double v) {
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return INT32_MAX;
  if (v <= -2147483648.0)
    return INT32_MIN;
  return int32_t(v);
}

// A 32-bit sum or difference as the game's registers wrap it.
inline int32_t WrapAdd32(int64_t a, int64_t b) { return int32_t(uint32_t(uint64_t(a + b))); }
