#pragma once
// The memory of one Lua state. Scripts make and drop small blocks (tables
// of a read's result, strings, closures) by the thousand a frame; those up
// to 512 bytes come from free lists by size, carved from 64 KB chunks, and
// only larger ones go to the general allocator. Blocks freed stay with the
// pool for the state's next ones; the chunks go back when the state is
// closed. Not locked: a state runs on one thread at a time, as its pool.
// Builds under the address sanitizer leave it unused (CLuaScript), so the
// sanitizer sees every Lua block.
#include <cstddef>
#include <cstdint>

namespace Script {

class LuaBlockPool {
public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kLargestPooled = 512;
  static constexpr size_t kChunkBytes = 64 * 1024;

  LuaBlockPool() = default;
  ~LuaBlockPool();
  LuaBlockPool(const LuaBlockPool&) = delete;
  LuaBlockPool& operator=(const LuaBlockPool&) = delete;

  // Lua's allocation contract: the block of `oldSize` bytes (none when
  // null) becomes one of `newSize` bytes with the same leading contents;
  // 0 frees it. Null when there is no memory (the block is then kept).
  // A new block and a freed one, nearly every call Lua makes, are taken
  // and given back here inline; a block changing size goes out of line.
  void* Reallocate(void* block, size_t oldSize, size_t newSize) noexcept {
    if (newSize == 0) {
      if (block != nullptr)
        Free(block, oldSize);
      return nullptr;
    }
    return block == nullptr ? Allocate(newSize) : Resize(block, oldSize, newSize);
  }
  // Returns every chunk to the general allocator; only once no block is in
  // use (the state has closed).
  void ReleaseAll() noexcept;

private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr size_t kClassCount = kLargestPooled / kGranule + 1;
  static constexpr size_t ClassOf(size_t size) noexcept { return (size + kGranule - 1) / kGranule; }

  void* Allocate(size_t size) noexcept {
    if (size <= kLargestPooled) {
      const size_t cls = ClassOf(size);
      if (FreeBlock* head = free_[cls]) {
        free_[cls] = head->next;
        return head;
      }
    }
    return AllocateAnew(size);
  }
  void Free(void* block, size_t size) noexcept {
    if (size > kLargestPooled) {
      FreeLarge(block);
      return;
    }
    const size_t cls = ClassOf(size);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[cls];
    free_[cls] = freed;
  }
  // A block no free list has: carved from a chunk, or a large one from the
  // general allocator.
  void* AllocateAnew(size_t size) noexcept;
  static void FreeLarge(void* block) noexcept;
  void* Resize(void* block, size_t oldSize, size_t newSize) noexcept;
  void* Carve(size_t bytes) noexcept;

  FreeBlock* free_[kClassCount] = {};
  void* chunks_ = nullptr; // each chunk's first word links the one made before
  uint8_t* next_ = nullptr;
  uint8_t* end_ = nullptr;
};

} // namespace Script
