#pragma once
// What the edit controls share about their text: saturating positions to
// 32 bits and the length of the character at a byte (GB2312: a lead byte
// of 0x80 or more starts a two-byte character). Header only, no state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

inline int32_t SaturateToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// 2 for a lead byte with a byte behind it, else 1; `i` < text.size().
inline size_t CharLengthAt(std::string_view text, size_t i) {
  return static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
}
