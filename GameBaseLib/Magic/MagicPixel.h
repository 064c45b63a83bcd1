#pragma once
// Pixel arithmetic of the effects' motion: a float position truncated to
// whole pixels. Tracks and far points may lie far off the map (a flight
// aimed straight up or down goes on to tan(90 degrees)); the truncation
// stops at the ends of the 32-bit range, and a NaN gives 0, where a plain
// conversion would be undefined.
#include <cmath>
#include <cstdint>

#include "GameBaseLib/Magic/IMagicStyle.h"

inline int32_t MagicTrunc(double v) {
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return INT32_MAX;
  if (v <= -2147483648.0)
    return INT32_MIN;
  return static_cast<int32_t>(v);
}

inline Point MagicTrunc(MagicPointF p) { return {MagicTrunc(p.x), MagicTrunc(p.y)}; }

// A point moved by an offset; both may come from outside (template texts,
// server positions), so the sum stops at the ends of the range.
inline int32_t MagicClamp(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }
inline Point MagicOffset(Point p, Point offset) {
  return {MagicClamp(int64_t(p.x) + offset.x), MagicClamp(int64_t(p.y) + offset.y)};
}
