#include "Core/Util/StrToNum.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

int32_t StrToNum(std::string text) {
  std::istringstream in(text);
  if (text.find_first_of("xX") != std::string::npos)
    in >> std::hex;
  int32_t value = 0;
  in >> value;
  return in.fail() ? 0 : value;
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
