#pragma once
// A keyed memory cache over one arena: a lock around a BuddyAllocator.
#include <cstdint>
#include <memory>

#include "Core/Loader/BuddyAllocator.h"
#include "Core/Thread/SyncObject.h"

struct CacheBlockInfo {
  uint8_t* address = nullptr;
  uint32_t blockSize = 0;
  uint32_t requestedSize = 0;
  uint32_t stamp = 0;
};

class CacheBuffer {
public:
  CacheBuffer() = default;
  virtual ~CacheBuffer() = default;
  CacheBuffer(const CacheBuffer&) = delete;
  CacheBuffer& operator=(const CacheBuffer&) = delete;

  static constexpr int32_t kLevels = 14;

  // Lays the allocator over the arena once; the arena stays the caller's
  // and must outlive the cache.
  void Init(uint8_t* arena, uint32_t length);

  // The block of `key`, held once more; all zero when the key has none.
  CacheBlockInfo Find(uint32_t key);
  // A new block of at least `size` bytes for `key`, held once and labelled
  // with `stamp` (what its bytes come from), or null.
  uint8_t* Alloc(uint32_t size, uint32_t key, uint32_t stamp = 0);
  // Gives back one hold on the block of `key`.
  void Release(uint32_t key);
  // Gives back one hold on the block at `address` (see BuddyAllocator).
  void ReleaseBlock(const uint8_t* address);
  // Forgets the block of `key` when the caller is its only holder.
  void Discard(uint32_t key);
  // The block of `key` stops answering to it; the caller's hold goes.
  void Retire(uint32_t key);

  // For inspection by tests and statistics (under the lock).
  size_t IdleCount();
  uint32_t LeafSize();

private:
  std::unique_ptr<BuddyAllocator> allocator_;
  SyncObject lock_;
};
