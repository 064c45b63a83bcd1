#pragma once
// A whole number from a gate program's command line: decimal digits only,
// at most `max`.
#include <cstdint>
#include <string>

namespace GameTools {

inline bool ReadGateNumber(const std::string& text, uint32_t max, uint32_t& out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const uint64_t v = std::stoull(text);
  if (v > max)
    return false;
  out = static_cast<uint32_t>(v);
  return true;
}

} // namespace GameTools
