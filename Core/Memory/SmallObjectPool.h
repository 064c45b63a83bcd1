#pragma once
// A pool of small fixed-size blocks in eight size classes (16 to 2048
// bytes). Every allocation and free happens under the pool's own lock:
// callers that use a size class directly lock the pool around the call
// (AutoLock on the pool); Alloc and Free lock by themselves. Chunks are
// kept until the pool is destroyed.
//
// Requests over 2048 bytes are served by the general allocator, and Free
// hands any pointer that no chunk holds back to it, so one Alloc/Free pair
// serves every size.
#include "Core/Memory/SmallPoolChunkArena.h"
#include "Core/Memory/SmallPoolChunkIndex.h"
#include "Core/Memory/SmallPoolSizeClass.h"
#include "Core/Thread/SyncObject.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

class SmallObjectPool : public SyncObject {
public:
  static constexpr uint32_t kClassCount = 8;
  static constexpr uint32_t kMinBlockSize = 16;
  static constexpr uint32_t kMaxBlockSize = 2048;

  // `chunkSlots` limits the chunks per class (at most, and by default, 1022).
  explicit SmallObjectPool(uint32_t chunkSlots = SmallPoolSizeClassBase::kChunkSlots) noexcept;
  ~SmallObjectPool();

  // The block size that serves `size` bytes: the smallest class that holds
  // it, 0 above 2048 bytes.
  static constexpr uint32_t BlockSizeFor(std::size_t size) noexcept {
    if (size > kMaxBlockSize) {
      return 0;
    }
    return size <= kMinBlockSize ? kMinBlockSize : static_cast<uint32_t>(std::bit_ceil(size));
  }

  // The class of block size N. Lock the pool around its use.
  template <uint32_t N>
  SmallPoolSizeClass<N>& SizeClass() noexcept {
    static_assert(BlockSizeFor(N) == N, "N must be a block size of the pool");
    return static_cast<SmallPoolSizeClass<N>&>(*m_classes[ClassNumber(N)]);
  }
  // The class that serves `size` bytes, null above 2048.
  SmallPoolSizeClassBase* ClassFor(std::size_t size) noexcept;

  // Locks, allocates from the class that serves `size` (or from the general
  // allocator above 2048 bytes) and unlocks. Null when there is no room.
  void* Alloc(std::size_t size) noexcept;
  // Locks and returns a block to its chunk; memory no chunk holds goes to the
  // general allocator. Null is ignored.
  void Free(void* p) noexcept;

  // Where `p` lies when a chunk of this pool holds it (for diagnostics).
  bool Locate(const void* p, SmallPoolBlockInfo* info) noexcept;

  const SmallPoolChunkIndex& ChunkIndex() const noexcept { return m_index; }

private:
  static constexpr uint32_t ClassNumber(uint32_t blockSize) noexcept {
    return static_cast<uint32_t>(std::countr_zero(blockSize)) - 4u; // 16 is class 0
  }

  // Declared first, so destroyed last: every class's chunks live in it.
  SmallPoolChunkArena m_arena;
  SmallPoolChunkIndex m_index;
  std::unique_ptr<SmallPoolSizeClassBase> m_classes[kClassCount];
};
