#include "Game/Lua/LuaNumbers.h"

#include <cmath>

namespace Script::detail {

uint64_t WideNumberBits(double number) noexcept {
  if (!std::isfinite(number))
    return 0;
  constexpr double kTwo64 = 18446744073709551616.0;
  constexpr double kTwo63 = 9223372036854775808.0;
  // Beyond 2^53 every double is a whole number, and fmod is exact, so the
  // remainder is the true value modulo 2^64; it is brought into the signed
  // range, where the subtraction is exact too (both lie within a factor of
  // two of each other).
  double r = std::fmod(std::trunc(number), kTwo64);
  if (r >= kTwo63)
    r -= kTwo64;
  else if (r < -kTwo63)
    r += kTwo64;
  return static_cast<uint64_t>(static_cast<int64_t>(r));
}

} // namespace Script::detail
