#pragma once
// Map file bytes written out by hand in tests, independent of the project's
// writer: little-endian words, texts as a u32 length and their bytes, and
// sections as [key][0][length][body].
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct MapBytes {
  std::vector<uint8_t> v;

  MapBytes& U32(uint32_t x) {
    for (int i = 0; i < 4; ++i)
      v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    return *this;
  }
  MapBytes& I32(int32_t x) { return U32(static_cast<uint32_t>(x)); }
  MapBytes& U16(uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
    return *this;
  }
  MapBytes& Words(std::initializer_list<uint32_t> words) {
    for (uint32_t w : words)
      U32(w);
    return *this;
  }
  MapBytes& Text(std::string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  MapBytes& Zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  MapBytes& Add(const MapBytes& more) {
    v.insert(v.end(), more.v.begin(), more.v.end());
    return *this;
  }
  // A section whose length field says `extra` bytes more than the body has.
  MapBytes& Section(uint32_t key, const MapBytes& body, uint32_t extra = 0) {
    U32(key).U32(0).U32(static_cast<uint32_t>(body.v.size()) + extra);
    return Add(body);
  }
};

// A full-form cell record (44 bytes).
inline MapBytes FullCell(std::initializer_list<uint32_t> words10, uint8_t value10) {
  MapBytes b;
  b.Words(words10);
  b.v.push_back(value10);
  b.Zeros(3);
  return b;
}
