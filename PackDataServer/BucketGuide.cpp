#include "PackDataServer/BucketGuide.h"

#include <bit>

void BucketGuide::Build(const FileHashRecord* records, int32_t count) {
  Clear();
  if (!records || count < 32)
    return;
  const uint32_t size = std::bit_ceil(static_cast<uint32_t>(count) * 2u);
  slots_.assign(size, -1);
  mask_ = size - 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = records[i].id;
    uint32_t s = Hash(id) & mask_;
    for (;;) {
      const int32_t at = slots_[s];
      if (at < 0) {
        slots_[s] = i;
        break;
      }
      if (records[at].id == id)
        break; // keep the first of a repeated id
      s = (s + 1) & mask_;
    }
  }
}

int32_t BucketGuide::Find(uint32_t id, const FileHashRecord* records, int32_t count) const {
  if (slots_.empty())
    return BinarySearch(id, records, count);
  uint32_t s = Hash(id) & mask_;
  for (;;) {
    const int32_t at = slots_[s];
    if (at < 0)
      return -1;
    if (at < count && records[at].id == id)
      return at;
    s = (s + 1) & mask_;
  }
}
