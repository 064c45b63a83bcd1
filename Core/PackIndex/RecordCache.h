#pragma once
// The records the pack index read last, first in, first out: a hit does not
// change the order, so when the cache is full the record that entered
// `capacity` insertions ago is the one pushed out. A record handed out stays
// valid until `capacity` further records have entered (or Clear).
//
// Built for the lookup path: the record objects form one ring (capacity + 1
// objects, the spare one is the scratch record the next miss is read into),
// and ids lead to ring positions through a table of cache-line buckets of
// eight ids each. A lookup reads one bucket; entering a record writes into
// the same bucket, and pushing one out clears its lane at the place noted
// for it, without a search and without moving other entries. Nothing is
// allocated after the first use (only a record's own tile or part table).
//
// Capacity: 1 to 65,535 records (a larger one is cut to that).
//
// Takes no lock: the pack index's callers hold the pack bridge's lock.
#include <bit>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Core/Pack/PackRecord.h"

class RecordCache {
public:
  // `buckets`: size of the id table (rounded up to a power of two, at least
  // one lane more than records); 0 gives about three lanes per record. Fewer
  // crowd the table (for tests).
  explicit RecordCache(uint32_t capacity, uint32_t buckets = 0);
  ~RecordCache();
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // The cached record of `id`, or null.
  const PackRecord* Find(uint32_t id) const {
    if (!table_)
      return nullptr;
    uint32_t b = Home(id);
    for (uint32_t seen = 0; seen <= mask_; ++seen, b = (b + 1) & mask_) {
      const Bucket& k = table_[b];
      const uint32_t match = Matches(k, id) & k.used;
      if (match != 0)
        return RecordAt(k.positions[std::countr_zero(match)]);
      if (k.passedOver == 0)
        return nullptr;
    }
    return nullptr; // every bucket passed over, none holds it
  }
  // The record object the next record is read into. Its content is
  // undefined; reading into it changes nothing the cache holds.
  PackRecord& Scratch() {
    if (!table_)
      Allocate();
    return records_[scratch_];
  }
  // Enters the scratch record under `id` (which must not be cached),
  // pushing out the oldest record when full, and returns it.
  const PackRecord* Commit(uint32_t id) {
    if (!table_)
      Allocate();
    const uint32_t entered = scratch_;
    const uint32_t next = entered + 1 == ring_ ? 0 : entered + 1;
    // Once full, every position but the scratch one holds a record, the one
    // after it the oldest: that one goes and becomes the next scratch record.
    if (size_ == capacity_)
      Remove(next);
    else
      ++size_;
    scratch_ = next;
    Insert(id, entered);
    return &records_[entered];
  }
  void Clear();

  size_t Size() const { return size_; }
  uint32_t Capacity() const { return capacity_; }

private:
  static constexpr uint32_t kMaxCapacity = 65535;
  static constexpr uint32_t kLanes = 8;
  static constexpr uint32_t kFull = (1u << kLanes) - 1;
  struct alignas(64) Bucket {
    uint32_t ids[kLanes];
    uint16_t positions[kLanes]; // ring positions
    uint32_t used;              // one bit per lane in use
    uint32_t passedOver;        // entries that found this bucket full
  };
  // Bit l set where lane l holds `id` (in use or not).
  static uint32_t Matches(const Bucket& k, uint32_t id) {
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(static_cast<int>(id));
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(k.ids));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(k.ids + 4));
    const int lowBits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, key)));
    const int highBits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high, key)));
    return static_cast<uint32_t>(lowBits | (highBits << 4));
#else
    uint32_t match = 0;
    for (uint32_t l = 0; l < kLanes; ++l)
      match |= static_cast<uint32_t>(k.ids[l] == id) << l;
    return match;
#endif
  }
  const PackRecord* RecordAt(uint32_t position) const { return &records_[position]; }
  struct Placed {
    uint32_t id;
    uint32_t place; // bucket * 8 + lane
  };

  uint32_t Home(uint32_t id) const { return static_cast<uint32_t>(static_cast<uint64_t>(id * 2654435761u) >> shift_); }
  void Allocate();
  void Insert(uint32_t id, uint32_t position) {
    uint32_t b = Home(id);
    while (table_[b].used == kFull) {
      ++table_[b].passedOver;
      b = (b + 1) & mask_;
    }
    Bucket& k = table_[b];
    const uint32_t lane = static_cast<uint32_t>(std::countr_zero(~k.used));
    k.ids[lane] = id;
    k.positions[lane] = static_cast<uint16_t>(position);
    k.used |= 1u << lane;
    placed_[position] = Placed{id, b * 8 + lane};
  }
  void Remove(uint32_t position) {
    const Placed p = placed_[position];
    const uint32_t b = p.place / 8;
    table_[b].used &= ~(1u << (p.place % 8));
    // An entry that lives past its home bucket passed over every bucket from
    // its home to its own; those no longer need to send lookups on for it.
    for (uint32_t k = Home(p.id); k != b; k = (k + 1) & mask_)
      --table_[k].passedOver;
  }

  uint32_t capacity_;
  uint32_t ring_;                         // capacity + 1 record objects
  uint32_t shift_;                        // 32 - log2(bucket count)
  uint32_t mask_ = 0;                     // bucket count - 1
  std::unique_ptr<Bucket[]> table_;       // made on first use
  std::unique_ptr<PackRecord[]> records_; // ring_ objects
  std::unique_ptr<Placed[]> placed_;      // per ring position
  size_t size_ = 0;
  uint32_t scratch_ = 0; // ring position of the scratch record
};
