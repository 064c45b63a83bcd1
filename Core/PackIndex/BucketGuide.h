#pragma once
// A hash guide over one sorted bucket array: an open-addressing table from
// id to position, so that a lookup touches one or two table slots instead
// of walking a binary search through a large bucket. A slot carries what a
// record read needs besides the record's bytes (where they lie, the pack's
// base offset and version): a lookup settles inside the table and the
// bytes are fetched straight after it. The array itself stays the plain
// sorted array that the canvas shares.
//
// Cost: a slot is 24 bytes and a quarter to a half of the slots are used,
// so 48 to 96 bytes per record. Tables of 1 MiB and more are placed in
// memory that huge pages can back (rounded up to whole 2 MiB), so that
// lookups spread over them do not each miss the address translation cache.
#include <cstdint>
#include <memory>

#include "Core/PackIndex/FileHashRecord.h"

class BucketGuide {
public:
  struct Slot {
    uint32_t id = 0;
    int32_t at = -1; // position in the array; -1 for an empty slot
    uint32_t recordOffset = 0;
    uint32_t recordSize = 0;
    uint32_t baseOffset = 0; // of the record's pack in its container
    uint16_t version = 0;    // of the record's pack, as stored
    uint8_t container = 0;
    uint8_t secondFolder = 0;
  };

  // Builds the guide for `count` records sorted by id, with the base offset
  // and version of each record's pack (parallel arrays). Small buckets get
  // none: a binary search over them is as fast.
  void Build(const FileHashRecord* records, int32_t count, const uint32_t* baseOffsets, const uint16_t* versions);
  void Clear() {
    slots_.reset();
    mask_ = 0;
  }

  // Index of `id` in the array the guide was built for (the first one when
  // an id repeats), or -1.
  int32_t Find(uint32_t id, const FileHashRecord* records, int32_t count) const;
  // The slot of `id`, or null: also when the bucket has no guide (small
  // buckets) or the slot lies past `count`. Use Find when there is none.
  const Slot* FindSlot(uint32_t id, int32_t count) const {
    if (!slots_)
      return nullptr;
    const Slot* slots = slots_.get();
    for (uint32_t s = Hash(id) & mask_;; s = (s + 1) & mask_) {
      const Slot& slot = slots[s];
      if (slot.id == id && slot.at >= 0)
        return slot.at < count ? &slot : nullptr;
      if (slot.at < 0)
        return nullptr;
    }
  }
  bool HasSlots() const { return slots_ != nullptr; }

private:
  static uint32_t Hash(uint32_t id) { return (id * 2654435761u) ^ (id >> 15); }

  // Shared by copies (the merged index takes the folder's guide for every
  // bucket it takes whole); a rebuild makes a new table.
  std::shared_ptr<const Slot> slots_;
  uint32_t mask_ = 0;
};
