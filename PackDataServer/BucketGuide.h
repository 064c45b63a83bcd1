#pragma once
// A hash guide over one sorted bucket array: an open-addressing table from
// id to position, so that a lookup touches one or two table slots and one
// record instead of walking a binary search through a large bucket. The
// array itself stays the plain sorted array that the canvas shares.
#include <cstdint>
#include <vector>

#include "PackDataServer/FileHashRecord.h"

class BucketGuide {
public:
  // Builds the guide for `count` records sorted by id. Small buckets get
  // none: a binary search over them is as fast.
  void Build(const FileHashRecord* records, int32_t count);
  void Clear() {
    slots_.clear();
    mask_ = 0;
  }

  // Index of `id` in the array the guide was built for (the first one when
  // an id repeats), or -1.
  int32_t Find(uint32_t id, const FileHashRecord* records, int32_t count) const;

private:
  static uint32_t Hash(uint32_t id) { return (id * 2654435761u) ^ (id >> 15); }

  std::vector<int32_t> slots_; // -1 for an empty slot
  uint32_t mask_ = 0;
};
