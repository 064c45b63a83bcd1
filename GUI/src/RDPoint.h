#pragma once
// A point of the toolkit (client or screen pixels, as the caller says) and a
// window size.
#include <cstdint>

struct RDPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const RDPoint&) const = default;
};

struct RDSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const RDSize&) const = default;
};
