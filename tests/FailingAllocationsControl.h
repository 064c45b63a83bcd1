#pragma once
// The switch of FailingAllocations.h, for a test file of a binary whose
// replacement operators another file includes: while a FailAllocationsOfSize
// lives, allocations of exactly that size on this thread fail.
#include <cstddef>

inline thread_local size_t g_failAllocationsOfSize = 0;

// While it lives, allocations of exactly `size` bytes on this thread throw
// std::bad_alloc (the nothrow form answers null).
class FailAllocationsOfSize {
public:
  explicit FailAllocationsOfSize(size_t size) { g_failAllocationsOfSize = size; }
  ~FailAllocationsOfSize() { g_failAllocationsOfSize = 0; }
  FailAllocationsOfSize(const FailAllocationsOfSize&) = delete;
  FailAllocationsOfSize& operator=(const FailAllocationsOfSize&) = delete;
};
