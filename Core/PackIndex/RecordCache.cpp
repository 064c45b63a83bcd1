#include "Core/PackIndex/RecordCache.h"

#include <algorithm>
#include <bit>

RecordCache::RecordCache(uint32_t capacity, uint32_t bucketCount)
    : capacity_(std::clamp(capacity, 1u, kMaxCapacity)), ring_(capacity_ + 1) {
  // About a third of the lanes in use: a bucket overflows rarely, and a
  // lookup that finds its bucket never passed over ends there.
  if (bucketCount == 0)
    bucketCount = capacity_ * 3u / 8u;
  // More lanes than records, so that an entry always finds a free one.
  const uint32_t buckets = std::bit_ceil(std::clamp(bucketCount, capacity_ / kLanes + 1, 1u << 24));
  mask_ = buckets - 1;
  shift_ = 32u - static_cast<uint32_t>(std::countr_zero(buckets));
}

RecordCache::~RecordCache() = default;

void RecordCache::Allocate() {
  table_ = std::make_unique<Bucket[]>(size_t{mask_} + 1);
  records_ = std::make_unique<PackRecord[]>(ring_);
  placed_ = std::make_unique<Placed[]>(ring_);
}

void RecordCache::Clear() {
  // The record objects stay for reuse; only the ids are forgotten.
  if (table_)
    std::fill_n(table_.get(), size_t{mask_} + 1, Bucket{});
  size_ = 0;
}
