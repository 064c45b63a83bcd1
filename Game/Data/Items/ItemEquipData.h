#pragma once
// The parts of an item's equipment data (ItemEntity::ExtText) that the
// refine family, the identification window, the refine glow and the item
// property family read, in one place. A byte past the data the server sent
// (ExtTextLen) reads as 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Game/GameToServer/SharedRecords.h"

namespace ItemEquipData {

// Where the parts lie (bytes from the start of the data).
constexpr size_t kSealPairsAt = 46; // the identified pairs (3)
constexpr int kSealEntries = 3;
constexpr size_t kSealEntrySize = 4;  // u8 id, a byte not read, i16 value
constexpr size_t kRefineLevelAt = 58; // u8
constexpr size_t kRefineAttrAt = 60;  // the refine attribute's pair (id first)

// The byte at `offset`, 0 past the data the server sent.
inline uint8_t ByteAt(const ItemEntity& item, size_t offset) {
  const size_t length = std::min<size_t>(item.ExtTextLen, sizeof item.ExtText);
  return offset < length ? reinterpret_cast<const uint8_t*>(item.ExtText)[offset] : 0;
}

// One identified pair: an attribute id and its value.
struct SealEntry {
  uint8_t id = 0;
  int16_t value = 0;
  // A seal attribute: both above 0.
  bool IsSeal() const { return id > 0 && value > 0; }
};

// Identified pair `i` (0 to 2; any other reads as none), its value
// little-endian.
inline SealEntry SealAt(const ItemEntity& item, int i) {
  if (i < 0 || i >= kSealEntries)
    return {};
  const size_t at = kSealPairsAt + size_t(i) * kSealEntrySize;
  return {ByteAt(item, at), int16_t(uint16_t(ByteAt(item, at + 2) | ByteAt(item, at + 3) << 8))};
}

inline uint8_t RefineLevel(const ItemEntity& item) { return ByteAt(item, kRefineLevelAt); }
// The refine attribute's type; 0 when the item has none.
inline uint8_t RefineAttribute(const ItemEntity& item) { return ByteAt(item, kRefineAttrAt); }

} // namespace ItemEquipData
