#pragma once
// A hash guide over one sorted bucket array: an open-addressing table from
// id to position, so that a lookup touches one or two table slots instead
// of walking a binary search through a large bucket. A slot holds a copy of
// the record with its position: a lookup settles inside the table, and the
// record's bytes can be fetched as soon as the slot is read. The array
// itself stays the plain sorted array that the canvas shares. The table
// takes about 40 to 80 bytes per record (a slot is 20 bytes, at most half
// the slots are used).
#include <cstdint>
#include <memory>
#include <vector>

#include "PackDataServer/FileHashRecord.h"

class BucketGuide {
public:
  struct Slot {
    FileHashRecord record; // a copy of the array's record
    int32_t at = -1;       // its position in the array; -1 for an empty slot
  };

  // Builds the guide for `count` records sorted by id. Small buckets get
  // none: a binary search over them is as fast.
  void Build(const FileHashRecord* records, int32_t count);
  void Clear() {
    slots_.reset();
    mask_ = 0;
  }

  // Index of `id` in the array the guide was built for (the first one when
  // an id repeats), or -1.
  int32_t Find(uint32_t id, const FileHashRecord* records, int32_t count) const;
  // The slot of `id`, or null: also when the bucket has no guide (small
  // buckets) or the slot lies past `count`. Use Find when there is none.
  const Slot* FindSlot(uint32_t id, int32_t count) const;
  bool HasSlots() const { return slots_ != nullptr; }

private:
  static uint32_t Hash(uint32_t id) { return (id * 2654435761u) ^ (id >> 15); }

  // Shared by copies (the merged index takes the folder's guide for every
  // bucket it takes whole); a rebuild makes a new table.
  std::shared_ptr<const std::vector<Slot>> slots_;
  uint32_t mask_ = 0;
};
