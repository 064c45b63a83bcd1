#pragma once
// Base of objects whose memory comes from the global small-object pool.
// `new` takes a block of the smallest class that holds the object (under the
// pool's lock) and yields null instead of throwing when the pool has no
// room, in which case no constructor runs; `delete` gives the block back.
// Objects over 2048 bytes come from the general allocator through the same
// path.
//
// Code that takes a block itself (lock the pool, SizeClass<N>().Alloc(),
// unlock) constructs with placement new; the object's delete then returns
// the block to the global pool, so such blocks must come from that pool.
#include <cstddef>

class SmallObjectPool;

// The process-wide pool: made during static initialisation, before the
// program entry runs, and kept for the whole process.
SmallObjectPool* GetGlobalSmallObjectPool() noexcept;

class MemoryNewBase {
public:
  virtual ~MemoryNewBase() = default;

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
