#pragma once
// The four pool buffers every socket session holds (receive and send
// buffers, and the storage of its two rings), set up and given back the same
// way by both socket managers. A session type passes when it has the members
// named below; the managers set their own extra counters after Setup.
#include <cstdint>

#include "net/BufferPool.h"

// Takes the buffers for `recvSize` and `sendSize` bytes from `pool`; false,
// with nothing kept, for a size of 0 or less or INT32_MAX, or when the pool
// has no room.
template <class Session>
bool SetupSessionBuffers(BufferPool& pool, Session* s, int recvSize, int sendSize);

// Gives every buffer back to `pool` and frees the rings; safe on a session
// whose buffers were never set up or are already given back.
template <class Session>
void ReleaseSessionBuffers(BufferPool& pool, Session* s) {
  const auto r = static_cast<uint32_t>(s->recvSize);
  const auto w = static_cast<uint32_t>(s->sendSize);
  pool.Release(s->recvBuffer, r);
  pool.Release(s->recvRingStorage, r + 1);
  pool.Release(s->sendBuffer, w);
  pool.Release(s->sendRingStorage, w + 1);
  s->recvBuffer = s->sendBuffer = nullptr;
  s->recvRingStorage = s->sendRingStorage = nullptr;
  s->recvRing.Free();
  s->sendRing.Free();
  s->recvSize = s->sendSize = 0;
}

template <class Session>
bool SetupSessionBuffers(BufferPool& pool, Session* s, int recvSize, int sendSize) {
  if (recvSize <= 0 || sendSize <= 0 || recvSize == INT32_MAX || sendSize == INT32_MAX)
    return false;
  s->recvSize = recvSize;
  s->sendSize = sendSize;
  s->recvBuffer = pool.Allocate(static_cast<uint32_t>(recvSize));
  s->recvRingStorage = pool.Allocate(static_cast<uint32_t>(recvSize) + 1);
  s->sendBuffer = pool.Allocate(static_cast<uint32_t>(sendSize));
  s->sendRingStorage = pool.Allocate(static_cast<uint32_t>(sendSize) + 1);
  if (!s->recvBuffer || !s->recvRingStorage || !s->sendBuffer || !s->sendRingStorage) {
    ReleaseSessionBuffers(pool, s);
    return false;
  }
  s->recvRing.Init(s->recvRingStorage, recvSize + 1);
  s->sendRing.Init(s->sendRingStorage, sendSize + 1);
  s->held = 0;
  return true;
}
