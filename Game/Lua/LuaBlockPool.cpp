#include "Game/Lua/LuaBlockPool.h"

#include <cstdlib>
#include <cstring>

namespace Script {

namespace {

// The chunk's link to the one before stands in its first granule, so every
// block keeps the alignment malloc gives.
constexpr size_t kChunkHeader = LuaBlockPool::kGranule;

} // namespace

LuaBlockPool::~LuaBlockPool() { ReleaseAll(); }

void LuaBlockPool::ReleaseAll() noexcept {
  while (chunks_ != nullptr) {
    void* before = nullptr;
    std::memcpy(&before, chunks_, sizeof before);
    std::free(chunks_);
    chunks_ = before;
  }
  for (FreeBlock*& head : free_)
    head = nullptr;
  next_ = end_ = nullptr;
}

void* LuaBlockPool::Carve(size_t bytes) noexcept {
  if (size_t(end_ - next_) < bytes) {
    // The rest of the old chunk is left unused: at most one block's worth.
    void* chunk = std::malloc(kChunkBytes);
    if (chunk == nullptr)
      return nullptr;
    std::memcpy(chunk, &chunks_, sizeof chunks_);
    chunks_ = chunk;
    next_ = static_cast<uint8_t*>(chunk) + kChunkHeader;
    end_ = static_cast<uint8_t*>(chunk) + kChunkBytes;
  }
  void* block = next_;
  next_ += bytes;
  return block;
}

void* LuaBlockPool::AllocateAnew(size_t size) noexcept {
  if (size > kLargestPooled)
    return std::malloc(size);
  return Carve(ClassOf(size) * kGranule);
}

void LuaBlockPool::FreeLarge(void* block) noexcept { std::free(block); }

void* LuaBlockPool::Resize(void* block, size_t oldSize, size_t newSize) noexcept {
  const bool oldPooled = oldSize <= kLargestPooled, newPooled = newSize <= kLargestPooled;
  if (oldPooled && newPooled && ClassOf(oldSize) == ClassOf(newSize))
    return block;
  if (!oldPooled && !newPooled)
    return std::realloc(block, newSize);
  // Between the pool and the general allocator: which one holds a block
  // follows from its size alone, so it moves.
  void* moved = Allocate(newSize);
  if (moved == nullptr)
    return nullptr;
  std::memcpy(moved, block, oldSize < newSize ? oldSize : newSize);
  Free(block, oldSize);
  return moved;
}

} // namespace Script
