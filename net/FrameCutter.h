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
// a parser everything held is one frame. Complete frames enter the ring in
// runs (one copy for many small frames); onFrame(length) is called for each
// frame once its run is in the ring, in order. Then the rest is moved to the
// front and `held` updated.
template <class OnFrame>
FrameCut CutFrames(uint8_t* buffer, int32_t& held, int32_t capacity, IPacketParser* parser, RingBuffer& ring,
                   OnFrame&& onFrame) {
  constexpr int kRun = 256;
  int32_t lengths[kRun];
  int count = 0;
  int32_t runStart = 0;
  int32_t offset = 0;
  int64_t room = ring.Room();
  auto flush = [&] {
    if (offset > runStart) {
      ring.Push(offset - runStart, buffer + runStart); // fits: room was counted
      for (int i = 0; i < count; ++i)
        onFrame(lengths[i]);
    }
    count = 0;
    runStart = offset;
  };
  FrameCut cut;
  while (offset < held) {
    const int32_t rest = held - offset;
    const int length = parser ? parser->GetPacketLength(buffer + offset, rest) : rest;
    if (length == 0) {
      if (rest >= capacity)
        cut.error = kNetBrokenStream;
      break;
    }
    if (length < 0 || (length > rest && length <= capacity)) {
      cut.error = kNetBrokenStream;
      break;
    }
    if (length > capacity) {
      cut.error = kNetFrameTooLong;
      break;
    }
    if (length > room) {
      // The consumer may have made room since: look again before giving up.
      flush();
      room = ring.Room();
      if (length > room) {
        cut.ringFull = true;
        break;
      }
    }
    room -= length;
    offset += length;
    lengths[count++] = length;
    if (count == kRun)
      flush();
  }
  // The frames before a fault are handed over before it is reported.
  flush();
  if (cut.error != 0)
    return cut;
  if (offset > 0) {
    held -= offset;
    if (held > 0)
      std::memmove(buffer, buffer + offset, static_cast<size_t>(held));
  }
  return cut;
}
