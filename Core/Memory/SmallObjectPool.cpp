/*
 * Routes each request to one of eight size classes, or to malloc when it is too large. Free gets
 * no size, so it looks the address up in the chunk index, which names the block size and slot; an
 * address not found there goes to std::free. The index and the classes are used under the pool's
 * lock.
 */
#include "Core/Memory/SmallObjectPool.h"

#include "Core/Thread/AutoLock.h"

#include <cstdlib>
#include <new>

namespace {

template <uint32_t N>
std::unique_ptr<SmallPoolSizeClassBase> MakeClass(SmallPoolChunkArena* arena, SmallPoolChunkIndex* index,
                                                  uint32_t slots) {
  // Yields null when memory runs out; the noexcept constructor below checks for it.
  return std::unique_ptr<SmallPoolSizeClassBase>(new (std::nothrow) SmallPoolSizeClass<N>(arena, index, slots));
}

} // namespace

SmallObjectPool::SmallObjectPool(uint32_t chunkSlots) noexcept {
  // Positions must match ClassNumber, as SizeClass casts by it: 16 = 2^4 is 0, 2048 = 2^11 is 7.
  m_classes[0] = MakeClass<16>(&m_arena, &m_index, chunkSlots);
  m_classes[1] = MakeClass<32>(&m_arena, &m_index, chunkSlots);
  m_classes[2] = MakeClass<64>(&m_arena, &m_index, chunkSlots);
  m_classes[3] = MakeClass<128>(&m_arena, &m_index, chunkSlots);
  m_classes[4] = MakeClass<256>(&m_arena, &m_index, chunkSlots);
  m_classes[5] = MakeClass<512>(&m_arena, &m_index, chunkSlots);
  m_classes[6] = MakeClass<1024>(&m_arena, &m_index, chunkSlots);
  m_classes[7] = MakeClass<2048>(&m_arena, &m_index, chunkSlots);
  // Every class starts with a chunk of its own.
  for (auto& c : m_classes) {
    if (!c) {
      std::abort(); // no memory for a few kilobytes at start-up
    }
    c->SelectChunk();
  }
}

SmallObjectPool::~SmallObjectPool() = default;

SmallPoolSizeClassBase* SmallObjectPool::ClassFor(std::size_t size) noexcept {
  // For example, 100 bytes round up to 128, which is class 3.
  uint32_t block = BlockSizeFor(size);
  return block ? m_classes[ClassNumber(block)].get() : nullptr;
}

void* SmallObjectPool::Alloc(std::size_t size) noexcept {
  SmallPoolSizeClassBase* c = ClassFor(size);
  if (!c) {
    return std::malloc(size);
  }
  AutoLock lock(this);
  return c->Alloc();
}

void SmallObjectPool::Free(void* p) noexcept {
  if (!p) {
    return;
  }
  uintptr_t address = reinterpret_cast<uintptr_t>(p);
  {
    AutoLock lock(this);
    // Lookup and return share one lock, so the entry cannot change in between.
    if (const SmallPoolChunkEntry* e = m_index.Find(address)) {
      m_classes[ClassNumber(e->blockSize)]->FreeBlock(e->slot, address);
      return;
    }
  }
  std::free(p);
}

bool SmallObjectPool::Locate(const void* p, SmallPoolBlockInfo* info) noexcept {
  uintptr_t address = reinterpret_cast<uintptr_t>(p);
  AutoLock lock(this);
  const SmallPoolChunkEntry* e = m_index.Find(address);
  return e && m_classes[ClassNumber(e->blockSize)]->Describe(e->slot, address, info);
}
