// Floating-point values turned into 32-bit integers: dropped toward zero
// inside the range, held at its ends outside it, NaN as 0.
#include "Core/Util/SaturatingCast.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SaturatingCast, HeldAtTheEndsOfTheRange) {
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {
      {2.7, 2},
      {-2.7, -2},
      {2147483646.9, 2147483646},
      {2147483647.0, INT32_MAX},
      {4.29497e+09, INT32_MAX},
      {1e300, INT32_MAX},
      {std::numeric_limits<double>::infinity(), INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-1e20, INT32_MIN},
      {-std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaturatingInt32(c.in), c.out) << c.in;
}
