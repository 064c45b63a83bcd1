#pragma once
// Byte blocks kept by exact size, so that sessions can open and close
// without giving memory back to the heap: the blocks a closed session
// returns are the blocks the next session of the same sizes gets.
//
// A size is known from its first Allocate on; blocks of a known size are
// kept on its first-in first-out list when released, blocks of any other
// size are freed at once. Blocks are plain heap blocks: the pool owns those
// on its lists, a holder owns a block it took until it gives it back.
//
// Threads: every operation locks the pool; new blocks are allocated outside
// the lock. Failure: Allocate returns null only when the heap is exhausted.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

class BufferPool {
public:
  BufferPool() = default;
  ~BufferPool() { Clear(); }
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;

  // The oldest pooled block of exactly `size` bytes, or a new one.
  uint8_t* Allocate(uint32_t size);
  // Gives a block back (null or size 0: ignored).
  void Release(uint8_t* buffer, uint32_t size);
  // Frees every pooled block and forgets every size.
  void Clear();

  // Blocks of that size waiting on the pool's list.
  std::size_t Pooled(uint32_t size) const;

private:
  mutable std::mutex m_Lock;
  std::map<uint32_t, std::deque<uint8_t*>> m_FreeLists;
};
