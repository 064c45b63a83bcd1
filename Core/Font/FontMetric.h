#pragma once
// A scaled font metric as the fonts report it: truncated toward zero.
// Header only, no state; any thread.
#include <cmath>
#include <cstdint>

inline int32_t FontMetric(float v) noexcept { return int32_t(std::trunc(v)); }
