#pragma once
// How the client reads a Lua number as an integer, in one place for the
// binder, the helpers and the script object: cut toward zero to a 64-bit
// integer, then the low bits kept (modulo 2^32 for 32-bit values, 2^8 for
// bytes). So -1 reads as 4294967295, 2^32 + 5 as 5, 2.9 as 2. Numbers
// beyond 64 bits are taken modulo 2^64 first; NaN and infinities read as 0.
// Every conversion is defined: no input reaches an out-of-range cast.
#include <cstdint>

namespace Script {

namespace detail {
uint64_t WideNumberBits(double number) noexcept;
}

inline uint64_t NumberToUInt64Bits(double number) noexcept {
  // The common case, any number a script counts with, is one instruction.
  if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
    return static_cast<uint64_t>(static_cast<int64_t>(number));
  return detail::WideNumberBits(number);
}

inline uint32_t NumberToUInt32(double number) noexcept { return static_cast<uint32_t>(NumberToUInt64Bits(number)); }
inline int32_t NumberToInt32(double number) noexcept { return static_cast<int32_t>(NumberToUInt32(number)); }
inline uint8_t NumberToUInt8(double number) noexcept { return static_cast<uint8_t>(NumberToUInt64Bits(number)); }

} // namespace Script
