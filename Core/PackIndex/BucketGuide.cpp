/*
 * Fills an open-addressing table from a sorted record array and answers lookups from it. Build
 * lets go of the old table first and installs the new one only once it is filled, so copies that
 * share the old one are undisturbed. Without a table, Find searches the array itself.
 */
#include "Core/PackIndex/BucketGuide.h"

#include <bit>
#include <new>

#include "Platform/Os/LargeRegion.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeFrom = size_t{1} << 20;

// Zeroed slots; big tables in huge-page memory. Null when out of memory.
std::shared_ptr<BucketGuide::Slot> AllocateSlots(uint32_t count) {
  const size_t bytes = size_t{count} * sizeof(BucketGuide::Slot);
  if (bytes >= kHugeFrom) {
    // Rounds up to whole huge pages, so 3 MiB becomes 4 MiB; the deleter keeps the rounded size
    // because freeing needs it.
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* region = Os::AllocateLargeRegion(rounded, kHugePage);
    if (region)
      return std::shared_ptr<BucketGuide::Slot>(static_cast<BucketGuide::Slot*>(region),
                                                [rounded](BucketGuide::Slot* p) { Os::FreeLargeRegion(p, rounded); });
  }
  return std::shared_ptr<BucketGuide::Slot>(new (std::nothrow) BucketGuide::Slot[count](),
                                            std::default_delete<BucketGuide::Slot[]>());
}

} // namespace

void BucketGuide::Build(const FileHashRecord* records, int32_t count, const uint32_t* baseOffsets,
                        const uint16_t* versions) {
  Clear();
  if (!records || count < 32)
    return;
  // At least two slots per record, and a power of two so that the mask wraps a probe: 100 records
  // give 256 slots, mask 255. The slots left empty end the probe for an absent id.
  const uint32_t size = std::bit_ceil(static_cast<uint32_t>(count) * 2u);
  std::shared_ptr<Slot> slots = AllocateSlots(size);
  if (!slots)
    return; // no guide: lookups fall back to the binary search
  Slot* table = slots.get();
  // Zeroed slots would read as holding record 0.
  for (uint32_t s = 0; s < size; ++s)
    table[s].at = -1;
  const uint32_t mask = size - 1;
  for (int32_t i = 0; i < count; ++i) {
    const FileHashRecord& r = records[i];
    for (uint32_t s = Hash(r.id) & mask;; s = (s + 1) & mask) {
      Slot& slot = table[s];
      if (slot.at < 0) {
        slot = Slot{r.id, i, r.recordOffset, r.recordSize, baseOffsets[i], versions[i], r.container, r.secondFolder};
        break;
      }
      if (slot.id == r.id)
        break; // keep the first of a repeated id
    }
  }
  slots_ = std::move(slots);
  mask_ = mask;
}

int32_t BucketGuide::Find(uint32_t id, const FileHashRecord* records, int32_t count) const {
  if (!slots_)
    return BinarySearch(id, records, count);
  const Slot* slot = FindSlot(id, count);
  return slot ? slot->at : -1;
}
