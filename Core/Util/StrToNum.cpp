#include "Core/Util/StrToNum.h"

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
