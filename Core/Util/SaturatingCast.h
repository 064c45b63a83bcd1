#pragma once
// Floating-point values from files, scripts or the server turned into
// 32-bit integers: held at the ends of the range instead of overflowing (a
// cast out of range is undefined), NaN taken as 0. The fraction is dropped
// toward zero, as a plain cast does.
#include <cmath>
#include <cstdint>

inline int32_t SaturatingInt32(double v) noexcept {
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return INT32_MAX;
  if (v <= -2147483648.0)
    return INT32_MIN;
  return int32_t(std::trunc(v));
}
