#pragma once
// Appends the fields of a map file section to a byte buffer, little-endian:
// u32 words, raw bytes, and texts as a u32 length and their bytes without a
// terminator. The buffer grows geometrically, so a large map's cell section
// is written in linear time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), b, b + count);
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) { PutBytes(out, &value, sizeof value); }

inline void PutI32(std::vector<uint8_t>& out, int32_t value) { PutBytes(out, &value, sizeof value); }

inline void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutBytes(out, text.data(), text.size());
}
