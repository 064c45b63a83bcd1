#include "PackDataServer/RecordCache.h"

#include <algorithm>
#include <bit>

#include "Core/Pack/PackRecord.h"

RecordCache::RecordCache(uint32_t capacity)
    : capacity_(capacity == 0 ? 1 : capacity), scratch_(std::make_unique<PackRecord>()) {
  // At most a third of the table is in use: misses end after a probe or two.
  const uint32_t size = std::bit_ceil(capacity_ * 3u);
  shift_ = 32u - static_cast<uint32_t>(std::countr_zero(size));
}

RecordCache::~RecordCache() = default;

const PackRecord* RecordCache::Find(uint32_t id) const {
  if (table_.empty())
    return nullptr;
  const uint32_t mask = static_cast<uint32_t>(table_.size() - 1);
  for (uint32_t i = Home(id);; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (e.slot < 0)
      return nullptr;
    if (e.id == id)
      return slots_[static_cast<size_t>(e.slot)].get();
  }
}

const PackRecord* RecordCache::Commit(uint32_t id) {
  if (table_.empty()) {
    table_.resize(size_t{1} << (32u - shift_));
    slots_.reserve(capacity_);
    slotIds_.reserve(capacity_);
  }
  size_t slot;
  if (size_ < capacity_) {
    slot = size_++;
    if (slot < slots_.size()) {
      slots_[slot].swap(scratch_); // a record object left from before Clear
      slotIds_[slot] = id;
    } else {
      slots_.push_back(std::move(scratch_));
      slotIds_.push_back(id);
      scratch_ = std::make_unique<PackRecord>();
    }
  } else {
    slot = head_;
    head_ = (head_ + 1) % capacity_;
    Erase(slotIds_[slot]);
    // The pushed-out record becomes the next scratch object.
    slots_[slot].swap(scratch_);
    slotIds_[slot] = id;
  }
  const uint32_t mask = static_cast<uint32_t>(table_.size() - 1);
  uint32_t i = Home(id);
  while (table_[i].slot >= 0)
    i = (i + 1) & mask;
  table_[i] = Entry{id, static_cast<int32_t>(slot)};
  return slots_[slot].get();
}

void RecordCache::Erase(uint32_t id) {
  const uint32_t mask = static_cast<uint32_t>(table_.size() - 1);
  uint32_t i = Home(id);
  while (table_[i].slot >= 0 && table_[i].id != id)
    i = (i + 1) & mask;
  if (table_[i].slot < 0)
    return;
  // Backward-shift deletion: move later entries of the probe run into the
  // hole when their home lies at or before it, so no tombstones are left.
  for (uint32_t j = (i + 1) & mask;; j = (j + 1) & mask) {
    if (table_[j].slot < 0)
      break;
    const uint32_t home = Home(table_[j].id);
    // Distance from home to j and from home to the hole, around the table.
    if (((j - home) & mask) >= ((j - i) & mask)) {
      table_[i] = table_[j];
      i = j;
    }
  }
  table_[i] = Entry{};
}

void RecordCache::Clear() {
  // The record objects stay for reuse; only the ids are forgotten.
  std::fill(table_.begin(), table_.end(), Entry{});
  size_ = 0;
  head_ = 0;
}
