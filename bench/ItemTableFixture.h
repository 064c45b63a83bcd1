#pragma once
// A generated Item table for the table benchmarks: 20,000 records (about
// 40 MB) with distinct ids spread over the 16-bit range, in random order,
// each with a name and a key name, as one block of records end to end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "data/Table/ItemRecords.h"

struct ItemTableFixture {
  static constexpr size_t kCount = 20000;

  ItemTableFixture() : block(new uint8_t[kCount * sizeof(ItemRecord)]()) {
    std::mt19937 rng(20240);
    std::vector<uint16_t> all(65535);
    std::iota(all.begin(), all.end(), uint16_t(1));
    std::shuffle(all.begin(), all.end(), rng);
    ids.assign(all.begin(), all.begin() + kCount);
    for (size_t i = 0; i < kCount; ++i) {
      auto* record = reinterpret_cast<ItemRecord*>(block.get() + i * sizeof(ItemRecord));
      record->Id = ids[i];
      std::snprintf(record->KeyName, sizeof record->KeyName, "item%05u", unsigned(ids[i]));
      std::snprintf(record->Name, sizeof record->Name, "Item %u", unsigned(i));
      std::snprintf(record->Desc, sizeof record->Desc, "A generated item for the benchmark, number %u.", unsigned(i));
      record->Stack = uint16_t(1 + i % 99);
    }
    lookups = ids;
    std::shuffle(lookups.begin(), lookups.end(), rng);
  }

  // The block as a ".db" file: [u32 0][u32 count][records].
  std::vector<uint8_t> DbBytes() const {
    std::vector<uint8_t> bytes(8 + kCount * sizeof(ItemRecord));
    const uint32_t count = kCount;
    std::memcpy(bytes.data() + 4, &count, 4);
    std::memcpy(bytes.data() + 8, block.get(), kCount * sizeof(ItemRecord));
    return bytes;
  }

  std::unique_ptr<uint8_t[]> block;
  std::vector<uint16_t> ids;     // in block order
  std::vector<uint16_t> lookups; // every id, in another random order
};
