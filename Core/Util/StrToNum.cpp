/*
 * Turns text into integers by separate stateless routes that differ in how they treat a number
 * that is too big. StrToNum falls back to 0, ReadDecimal refuses the text, and ReadAmount64 and
 * AtoiSaturated stop at the limit of their range. Only ReadDecimal insists that the whole text is
 * digits; the others ignore what follows the number.
 */
#include "Core/Util/StrToNum.h"

#include <algorithm>
#include <cstdlib>

namespace {

int StrToNumDigit(char c, bool hex) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (hex && c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

int32_t StrToNum(std::string text) {
  // The whole text is searched, so an x behind the digits counts too: "12x" is read as hexadecimal
  // 12 and gives 18.
  const bool hex = text.find_first_of("xX") != std::string::npos;
  size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos)
    return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+')
    ++i;
  if (hex && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    i += 2;
  // Decimal text must fit the signed range; hexadecimal text gives its bits
  // (0xFFFFFFFF is all bits set, as colours are written in content files).
  const uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    const int d = StrToNumDigit(text[i], hex);
    if (d < 0)
      break;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Checked after each digit, so value stays below 2^36 and the 64-bit arithmetic cannot wrap
    // however long the text is.
    if (value > limit)
      return 0;
  }
  if (digits == 0)
    return 0;
  const auto bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

bool ReadDecimal(std::string_view text, int64_t* value, size_t maxDigits) {
  if (text.empty() || text.size() > std::min<size_t>(maxDigits, 18))
    return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

bool ReadAmount64(std::string_view text, uint64_t& value) {
  value = 0;
  size_t digits = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    const uint64_t digit = uint64_t(text[digits] - '0');
    // Tested before multiplying: at 1844674407370955161 a further 5 still fits and gives
    // UINT64_MAX, while a 6 saturates.
    if (value > (UINT64_MAX - digit) / 10) {
      value = UINT64_MAX;
      return false;
    }
    value = value * 10 + digit;
  }
  return digits != 0;
}

int32_t AtoiSaturated(const char* text) {
  if (!text)
    return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return int32_t(value);
}

int32_t AtoiSaturated(const std::string& text) { return AtoiSaturated(text.c_str()); }
