#pragma once
// A point of the toolkit: client or screen pixels, as the caller says.
#include <cstdint>

struct RDPoint {
  int32_t x = 0;
  int32_t y = 0;
};
