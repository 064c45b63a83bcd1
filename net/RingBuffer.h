#pragma once
// A fixed-capacity circular byte buffer. A ring of capacity N holds N - 1
// bytes, so that a full ring never looks empty: callers that want to hold M
// bytes make it M + 1.
//
// Threads: one producer (Push, PushEvent, PushEvents, Room) and one consumer
// (Pop, Peek) may work on different threads without a lock. Each side
// publishes its own position after copying its bytes (release) and reads the
// other side's position before touching bytes (acquire); each keeps the last
// position it read of the other side and reads it again only when that one
// says there is not enough, so the two rarely touch the same cache line.
// Several producers must serialise among themselves. Init, Free and Clear
// only while no other thread uses the ring.
//
// Failure: every operation that does not fit writes or takes nothing and
// returns false; a negative length is refused the same way.
#include <atomic>
#include <cstdint>

#include "net/NetEvent.h"

class RingBuffer {
public:
  RingBuffer() = default;
  ~RingBuffer() { Free(); }
  RingBuffer(const RingBuffer&) = delete;
  RingBuffer& operator=(const RingBuffer&) = delete;

  // With storage: uses it, not owning it. Without: allocates `capacity`
  // bytes (> 0) and owns them. False when neither works; the ring is then
  // unusable. Both positions start at the front.
  bool Init(void* storage, int capacity);
  // Appends `length` bytes; false when held + length + 1 would exceed the
  // capacity.
  bool Push(int length, const void* bytes);
  // Appends one event, keeping `reserve` bytes free for producers that may
  // not wait: false when held + reserve + sizeof(NetEvent) + 1 would exceed
  // the capacity.
  bool PushEvent(const NetEvent& event, int reserve);
  // Appends as many of `count` events as keep `reserve` bytes free, in one
  // copy; returns how many.
  int PushEvents(const NetEvent* events, int count, int reserve);
  // Bytes a Push could append now.
  int Room();
  // Takes `length` bytes; false (nothing taken) when fewer are held.
  bool Pop(int length, void* out);
  // Copies the first `length` bytes without taking them.
  bool Peek(int length, void* out) const;
  // Releases owned storage; the ring is unusable until the next Init.
  void Free();
  // Empties the ring.
  void Clear();

  int Capacity() const { return m_Capacity; }
  // Bytes held (a snapshot when the other side is working).
  int Size() const;
  // Positions as offsets into the storage, for diagnostics.
  int ReadOffset() const { return m_Read.load(std::memory_order_relaxed); }
  int WriteOffset() const { return m_Write.load(std::memory_order_relaxed); }

private:
  int64_t Held(int32_t read, int32_t write) const;
  int64_t FreeFor(int64_t need);
  bool Append(int length, const void* bytes, int64_t reserve);
  void CopyOut(int32_t read, int length, void* out) const;

  uint8_t* m_pStorage = nullptr;
  std::atomic<int32_t> m_Read{0};
  std::atomic<int32_t> m_Write{0};
  int32_t m_ReadSeen = 0;          // the producer's last look at m_Read
  mutable int32_t m_WriteSeen = 0; // the consumer's last look at m_Write
  int32_t m_OwnsStorage = 0;
  int32_t m_Capacity = 0;
};
