/*
 * Spreads a bucket's records over a power-of-two table by hashed id, stepping one slot on at each
 * collision. Build and FindSlot must follow the same probe path, or stored ids are no longer
 * found; Find falls back on a binary search when Build made no table.
 */
#include "PackDataServer/BucketGuide.h"

#include <bit>

void BucketGuide::Build(const FileHashRecord* records, int32_t count) {
  Clear();
  if (!records || count < 32)
    return;
  // 33 records ask for 66 slots and get 128. At least half stay empty, and reaching an empty slot
  // is what ends the probe loops.
  const uint32_t size = std::bit_ceil(static_cast<uint32_t>(count) * 2u);
  auto slots = std::make_shared<std::vector<Slot>>(size);
  mask_ = size - 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = records[i].id;
    uint32_t s = Hash(id) & mask_;
    for (;;) {
      Slot& slot = (*slots)[s];
      if (slot.at < 0) {
        slot = Slot{records[i], i};
        break;
      }
      if (slot.record.id == id)
        break; // keep the first of a repeated id
      s = (s + 1) & mask_;
    }
  }
  slots_ = std::move(slots);
}

const BucketGuide::Slot* BucketGuide::FindSlot(uint32_t id, int32_t count) const {
  if (!slots_)
    return nullptr;
  const Slot* slots = slots_->data();
  uint32_t s = Hash(id) & mask_;
  for (;;) {
    const Slot& slot = slots[s];
    if (slot.at < 0)
      return nullptr;
    if (slot.record.id == id)
      return slot.at < count ? &slot : nullptr;
    s = (s + 1) & mask_;
  }
}

int32_t BucketGuide::Find(uint32_t id, const FileHashRecord* records, int32_t count) const {
  if (!slots_)
    return BinarySearch(id, records, count);
  const Slot* slot = FindSlot(id, count);
  return slot ? slot->at : -1;
}
