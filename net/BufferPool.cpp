/*
 * Recycles byte blocks through one queue per size: Allocate creates a size's queue, and Release
 * keeps a block only where such a queue exists.
 */
#include "net/BufferPool.h"

#include <new>

uint8_t* BufferPool::Allocate(uint32_t size) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // operator[] creates the empty list on first use, which is what makes the size known to
    // Release.
    auto& list = m_FreeLists[size];
    if (!list.empty()) {
      uint8_t* block = list.front();
      list.pop_front();
      return block;
    }
  }
  return new (std::nothrow) uint8_t[size == 0 ? 1 : size];
}

void BufferPool::Release(uint8_t* buffer, uint32_t size) {
  if (!buffer || size == 0)
    return;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_FreeLists.find(size);
    if (it != m_FreeLists.end()) {
      it->second.push_back(buffer);
      return;
    }
  }
  delete[] buffer;
}

void BufferPool::Clear() {
  // Swapped out under the lock, so the freeing itself runs without holding it.
  std::map<uint32_t, std::deque<uint8_t*>> lists;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    lists.swap(m_FreeLists);
  }
  for (auto& [size, list] : lists)
    for (uint8_t* block : list)
      delete[] block;
}

std::size_t BufferPool::Pooled(uint32_t size) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_FreeLists.find(size);
  return it == m_FreeLists.end() ? 0 : it->second.size();
}
