#pragma once
// Fills a record through its description with values that differ from field
// to field: integers from a running seed, texts with quotes, backslashes and
// bytes outside ASCII, and a few carried elements in every counted field
// (never more than its clamp). For round trips of every message of a module.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Game/GameToServer/ProtocolSchema.h"

class RecordFiller {
public:
  explicit RecordFiller(uint64_t seed) : seed_(seed) {}

  void Fill(const RecordDesc& desc, void* record) {
    auto* base = static_cast<uint8_t*>(record);
    for (uint32_t i = 0; i < desc.fieldCount; ++i) {
      const WireFieldDesc& f = desc.fields[i];
      uint8_t* at = base + f.offset;
      switch (f.kind) {
      case WireFieldKind::Int: {
        const uint64_t v = Next();
        std::memcpy(at, &v, f.width);
        break;
      }
      case WireFieldKind::Str: {
        std::string text = "t\"\\\xB2\xE2" + std::to_string(Next() % 100000);
        text.resize(std::min<size_t>(text.size(), f.capacity - 1));
        std::memcpy(at, text.c_str(), text.size() + 1);
        break;
      }
      case WireFieldKind::Bytes:
        for (uint32_t b = 0; b < f.capacity; ++b)
          at[b] = uint8_t(Next());
        break;
      case WireFieldKind::Block:
      case WireFieldKind::Text: {
        const int carried = SetCount(base, f);
        for (size_t b = 0; b < size_t(carried) * f.width; ++b)
          at[b] = uint8_t(Next());
        break;
      }
      case WireFieldKind::Array: {
        const int carried = SetCount(base, f);
        for (int e = 0; e < carried; ++e)
          Fill(*f.record, at + size_t(e) * f.record->size);
        break;
      }
      case WireFieldKind::Record: Fill(*f.record, at); break;
      }
    }
  }

private:
  uint64_t Next() {
    seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    return seed_ >> 11;
  }
  // Sets the count field (shared counts keep the first value set) and
  // returns what it carries.
  int SetCount(uint8_t* base, const WireFieldDesc& f) {
    const uint64_t raw = RawCountOf(base, f);
    const uint32_t want = uint32_t(1 + Next() % 3);
    uint64_t count = want < f.capacity ? want : f.capacity;
    if (countsSet_ == base + f.countOffset)
      count = raw;
    std::memcpy(base + f.countOffset, &count, f.countWidth);
    countsSet_ = base + f.countOffset;
    return CarriedOf(base, f);
  }
  uint64_t seed_;
  const uint8_t* countsSet_ = nullptr;
};
