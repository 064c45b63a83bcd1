#pragma once
// The receive side both socket managers share: cutting the complete frames
// off the front of a session's receive buffer into its receive ring, one
// data event per frame, and keeping the uncut rest at the buffer's front.
// Runs on the thread that completed the receive; touches only its arguments.
#include <cstdint>
#include <cstring>

#include "net/INetManager.h"
#include "net/NetEvent.h"
#include "net/RingBuffer.h"

struct FrameCut {
  // 0, kNetBrokenStream (a negative length, a length beyond the bytes held,
  // or a full buffer holding no complete frame) or kNetFrameTooLong (a
  // frame longer than the ring can hold). Nothing is moved after an error.
  int error = 0;
  // Cutting stopped at a complete frame the ring had no room for: the
  // frame stays in the buffer until the ring is emptied.
  bool ringFull = false;
};

// Cuts frames from buffer[0, held), where the buffer has room for
// `capacity` bytes and the ring holds at most `capacity` bytes too. Without
// a parser everything held is one frame. Calls onFrame(length) after each
// frame entered the ring, then moves the rest to the front and updates
// `held`.
template <class OnFrame>
FrameCut CutFrames(uint8_t* buffer, int32_t& held, int32_t capacity, IPacketParser* parser, RingBuffer& ring,
                   OnFrame&& onFrame) {
  FrameCut cut;
  int32_t offset = 0;
  while (offset < held) {
    const int32_t rest = held - offset;
    const int length = parser ? parser->GetPacketLength(buffer + offset, rest) : rest;
    if (length == 0) {
      if (rest >= capacity)
        cut.error = kNetBrokenStream;
      break;
    }
    if (length < 0) {
      cut.error = kNetBrokenStream;
      break;
    }
    if (length > capacity) {
      cut.error = kNetFrameTooLong;
      break;
    }
    if (length > rest) {
      cut.error = kNetBrokenStream;
      break;
    }
    if (!ring.Push(length, buffer + offset)) {
      cut.ringFull = true;
      break;
    }
    offset += length;
    onFrame(length);
  }
  if (cut.error != 0)
    return cut;
  if (offset > 0) {
    held -= offset;
    if (held > 0)
      std::memmove(buffer, buffer + offset, static_cast<size_t>(held));
  }
  return cut;
}
