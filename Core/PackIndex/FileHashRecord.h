#pragma once
// One entry of the merged pack index, the bucket rule shared with the
// canvas's image-id table, and the binary search over sorted bucket arrays.
#include <array>
#include <cstdint>

#include <boost/shared_array.hpp>

struct FileHashRecord {
  uint32_t id = 0;
  uint32_t recordOffset = 0; // absolute, in the container file
  uint32_t recordSize = 0;
  uint8_t container = 0;
  uint8_t secondFolder = 0; // 0 main pack folder, 1 area pack folder
};

inline constexpr int32_t kResourceBucketCount = 200;

// Bucket of an image id; 200 or more for ids that no pack indexes.
inline uint32_t GetResourceBucket(uint32_t id) {
  const uint32_t b = id / 100000000u;
  switch (b) {
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 11:
  case 12:
  case 15: return 10 * b + ((id % 100000u) / 1000u) % 10u;
  default: return 10 * b;
  }
}

namespace detail {
inline uint32_t KeyOf(const FileHashRecord& r) { return r.id; }
inline uint32_t KeyOf(uint32_t id) { return id; }
} // namespace detail

// Index of an element with `key` in `items` (sorted by ascending id), or -1.
// With duplicate ids the first is returned.
template <typename T>
int32_t BinarySearch(uint32_t key, const T* items, int32_t count) {
  if (!items || count <= 0)
    return -1;
  int32_t low = 0;
  int32_t high = count; // exclusive
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (detail::KeyOf(items[mid]) < key)
      low = mid + 1;
    else
      high = mid;
  }
  return (low < count && detail::KeyOf(items[low]) == key) ? low : -1;
}

// The 200 bucket arrays of an index. The arrays are shared: a holder keeps
// valid memory when the index later replaces a bucket.
struct PackBucketView {
  std::array<boost::shared_array<FileHashRecord>, kResourceBucketCount> buckets;
  std::array<int32_t, kResourceBucketCount> counts{};
};
