#include "Core/Memory/MemoryNewBase.h"

#include "Core/Memory/SmallObjectPool.h"

#include <new>

SmallObjectPool* GetGlobalSmallObjectPool() noexcept {
  // Built in place and never destroyed: objects may be deleted by threads
  // still running, or by static destructors, while the process exits.
  alignas(SmallObjectPool) static unsigned char storage[sizeof(SmallObjectPool)];
  static SmallObjectPool* pool = new (storage) SmallObjectPool;
  return pool;
}

namespace {
// The one global pointer through which the pool is reached, set during
// static initialisation.
[[maybe_unused]] SmallObjectPool* const g_smallObjectPool = GetGlobalSmallObjectPool();
} // namespace

void* MemoryNewBase::operator new(std::size_t size) noexcept { return GetGlobalSmallObjectPool()->Alloc(size); }

void MemoryNewBase::operator delete(void* p) noexcept { GetGlobalSmallObjectPool()->Free(p); }
