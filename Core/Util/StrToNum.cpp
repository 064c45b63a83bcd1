#include "Core/Util/StrToNum.h"

#include <sstream>

int32_t StrToNum(std::string text) {
  std::istringstream in(text);
  if (text.find_first_of("xX") != std::string::npos)
    in >> std::hex;
  int32_t value = 0;
  in >> value;
  return in.fail() ? 0 : value;
}
