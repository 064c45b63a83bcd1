/*
 * Moves bytes and NetEvent records through a circular buffer with a read and a write position. The
 * three push operations go through Append, which asks FreeFor for room, copies in one or two
 * pieces and then publishes m_Write. Pop and Peek check the bytes held, copy through CopyOut, and
 * only Pop advances m_Read. Init has to succeed first; until then pushes and pops are refused.
 */
#include "net/RingBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

bool RingBuffer::Init(void* storage, int capacity) {
  // Releases owned storage of an earlier Init, so a repeated Init does not leak; it also leaves
  // capacity 0 if this one fails.
  Free();
  if (capacity <= 0)
    return false;
  if (storage) {
    m_pStorage = static_cast<uint8_t*>(storage);
    m_OwnsStorage = 0;
  } else {
    m_pStorage = new (std::nothrow) uint8_t[static_cast<size_t>(capacity)];
    if (!m_pStorage)
      return false;
    m_OwnsStorage = 1;
  }
  m_Capacity = capacity;
  Clear();
  return true;
}

void RingBuffer::Free() {
  if (m_OwnsStorage)
    delete[] m_pStorage;
  m_pStorage = nullptr;
  m_OwnsStorage = 0;
  m_Capacity = 0;
  Clear();
}

void RingBuffer::Clear() {
  m_Read.store(0, std::memory_order_relaxed);
  m_Write.store(0, std::memory_order_relaxed);
  m_ReadSeen = 0;
  m_WriteSeen = 0;
}

int64_t RingBuffer::Held(int32_t read, int32_t write) const {
  // A negative difference means the data wraps: with capacity 10, read 8 and write 3, it is -5 +
  // 10 = 5 bytes. Equal positions mean empty.
  int64_t held = static_cast<int64_t>(write) - read;
  return held < 0 ? held + m_Capacity : held;
}

int RingBuffer::Size() const {
  return static_cast<int>(Held(m_Read.load(std::memory_order_acquire), m_Write.load(std::memory_order_acquire)));
}

// The bytes free for the producer, at least `need` when there are: the
// consumer's position is read again only when the last look is not enough.
int64_t RingBuffer::FreeFor(int64_t need) {
  const int32_t write = m_Write.load(std::memory_order_relaxed);
  // One byte stays unused, since filling it would make both positions equal. An outdated
  // m_ReadSeen is harmless: the consumer only frees bytes, so it can only make the free space look
  // smaller.
  int64_t free = m_Capacity - 1 - Held(m_ReadSeen, write);
  if (free < need) {
    m_ReadSeen = m_Read.load(std::memory_order_acquire);
    free = m_Capacity - 1 - Held(m_ReadSeen, write);
  }
  return free;
}

// Asking for the full capacity, one more than can ever be free, forces a fresh look at the
// consumer's position.
int RingBuffer::Room() { return m_pStorage ? static_cast<int>(FreeFor(m_Capacity)) : 0; }

bool RingBuffer::Append(int length, const void* bytes, int64_t reserve) {
  if (!m_pStorage || length < 0)
    return false;
  // The sum is 64-bit, so a large reserve plus a large length cannot overflow.
  if (FreeFor(reserve + length) < reserve + length)
    return false;
  const int32_t write = m_Write.load(std::memory_order_relaxed);
  if (length == 0)
    return true;
  const auto* src = static_cast<const uint8_t*>(bytes);
  const int32_t toEnd = m_Capacity - write;
  int32_t next;
  if (length < toEnd) {
    std::memcpy(m_pStorage + write, src, static_cast<size_t>(length));
    next = write + length;
  } else {
    // Up to the end, the rest from the front; ending exactly at the end
    // leaves the position at the front.
    std::memcpy(m_pStorage + write, src, static_cast<size_t>(toEnd));
    const int32_t rest = length - toEnd;
    if (rest > 0)
      std::memcpy(m_pStorage, src + toEnd, static_cast<size_t>(rest));
    next = rest;
  }
  m_Write.store(next, std::memory_order_release);
  return true;
}

bool RingBuffer::Push(int length, const void* bytes) { return Append(length, bytes, 0); }

bool RingBuffer::PushEvent(const NetEvent& event, int reserve) {
  return Append(static_cast<int>(sizeof(NetEvent)), &event, reserve < 0 ? 0 : reserve);
}

int RingBuffer::PushEvents(const NetEvent* events, int count, int reserve) {
  if (!m_pStorage || count <= 0)
    return 0;
  const int64_t size = sizeof(NetEvent);
  const int64_t keep = reserve < 0 ? 0 : reserve;
  // Whole events only: with 32-byte events and 100 bytes left after the reserve, n is 100 / 32 =
  // 3. The Append below cannot fail for lack of room, because only the consumer can change the
  // free space meanwhile, and it adds to it.
  const int64_t free = FreeFor(keep + size * count) - keep;
  const int n = free <= 0 ? 0 : static_cast<int>(std::min<int64_t>(count, free / size));
  if (n > 0)
    Append(static_cast<int>(size * n), events, keep);
  return n;
}

// Does no checking: the caller must have made sure that `length` bytes are held from `read` on.
void RingBuffer::CopyOut(int32_t read, int length, void* out) const {
  auto* dst = static_cast<uint8_t*>(out);
  const int32_t toEnd = m_Capacity - read;
  if (length < toEnd) {
    std::memcpy(dst, m_pStorage + read, static_cast<size_t>(length));
  } else {
    std::memcpy(dst, m_pStorage + read, static_cast<size_t>(toEnd));
    if (length > toEnd)
      std::memcpy(dst + toEnd, m_pStorage, static_cast<size_t>(length - toEnd));
  }
}

bool RingBuffer::Pop(int length, void* out) {
  if (!m_pStorage || length < 0)
    return false;
  const int32_t read = m_Read.load(std::memory_order_relaxed);
  if (Held(read, m_WriteSeen) < length) {
    m_WriteSeen = m_Write.load(std::memory_order_acquire);
    if (Held(read, m_WriteSeen) < length)
      return false;
  }
  if (length == 0)
    return true;
  CopyOut(read, length, out);
  int32_t next = read + length;
  if (next >= m_Capacity)
    next -= m_Capacity;
  // Stored after the copy, because the producer may overwrite these bytes as soon as it sees the
  // new position.
  m_Read.store(next, std::memory_order_release);
  return true;
}

// Although const, it may refresh m_WriteSeen, which a following Pop then reuses.
bool RingBuffer::Peek(int length, void* out) const {
  if (!m_pStorage || length < 0)
    return false;
  const int32_t read = m_Read.load(std::memory_order_relaxed);
  if (Held(read, m_WriteSeen) < length) {
    m_WriteSeen = m_Write.load(std::memory_order_acquire);
    if (Held(read, m_WriteSeen) < length)
      return false;
  }
  if (length > 0)
    CopyOut(read, length, out);
  return true;
}
