#pragma once
// Replaces the global scalar operator new and delete of the test program
// that includes this (include it in exactly one file of a test binary), so
// that a test can make allocations of one exact size fail on its thread:
// the way to make a load fail half way, inside the code under test, without
// disturbing the parsers' growing buffers (which never ask for that size).
//
//   FailAllocationsOfSize fail(records * sizeof(void*));
//   EXPECT_NO_THROW(manager.LoadAll());
//
// The replacements pair malloc with free; array forms are left to the
// library (and to the sanitizers), which keep their own pairs.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "FailingAllocationsControl.h"

// g++ cannot see that the replacements pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (g_failAllocationsOfSize != 0 && size == g_failAllocationsOfSize)
    throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failAllocationsOfSize != 0 && size == g_failAllocationsOfSize)
    return nullptr;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
