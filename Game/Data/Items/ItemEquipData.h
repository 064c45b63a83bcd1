#pragma once
// The parts of an item's equipment data (ItemEntity::ExtText) that the
// refine family, the refine glow and the item property family read, in one
// place. A byte past the data the server sent (ExtTextLen) reads as 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Game/GameToServer/SharedRecords.h"

namespace ItemEquipData {

// Where the parts lie (bytes from the start of the data).
constexpr size_t kSealPairsAt = 46;   // the identified pairs (3)
constexpr size_t kRefineLevelAt = 58; // u8
constexpr size_t kRefineAttrAt = 60;  // the refine attribute's pair (id first)

// The byte at `offset`, 0 past the data the server sent.
inline uint8_t ByteAt(const ItemEntity& item, size_t offset) {
  const size_t length = std::min<size_t>(item.ExtTextLen, sizeof item.ExtText);
  return offset < length ? reinterpret_cast<const uint8_t*>(item.ExtText)[offset] : 0;
}

inline uint8_t RefineLevel(const ItemEntity& item) { return ByteAt(item, kRefineLevelAt); }
// The refine attribute's type; 0 when the item has none.
inline uint8_t RefineAttribute(const ItemEntity& item) { return ByteAt(item, kRefineAttrAt); }

} // namespace ItemEquipData
