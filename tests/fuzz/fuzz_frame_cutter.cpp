// Any stream, cut into any chunks, through the gate parser, a receive buffer
// and a receive ring that a consumer empties at its own pace, yields exactly
// the frames a plain reference cutter finds in the whole stream; an error is
// reported only where the reference finds a broken or oversized frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "net/CPacketParser.h"
#include "net/FrameCutter.h"
#include "net/RingBuffer.h"

namespace {

using Frame = std::vector<uint8_t>;

struct Reference {
  std::vector<Frame> frames;
  bool broken = false; // stopped at a negative, zero or oversized length
};

Reference Cut(const uint8_t* data, size_t size, int32_t capacity) {
  Reference r;
  size_t at = 0;
  while (size - at >= 4) {
    int32_t length;
    std::memcpy(&length, data + at, 4);
    if (length <= 0 || length > capacity) {
      r.broken = true;
      break;
    }
    if (static_cast<size_t>(length) > size - at)
      break;
    r.frames.emplace_back(data + at, data + at + length);
    at += static_cast<size_t>(length);
  }
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  const int32_t capacity = 8 + ((data[0] | data[1] << 8) % 1024);
  const uint8_t pace = data[2];
  data += 3;
  size -= 3;
  // The first half of the rest is the stream, the second the chunk sizes.
  const size_t streamSize = size / 2 + size % 2;
  const uint8_t* stream = data;
  const uint8_t* chunks = data + streamSize;
  const size_t chunkCount = size - streamSize;
  const Reference reference = Cut(stream, streamSize, capacity);

  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  int32_t held = 0;
  RingBuffer ring;
  ring.Init(nullptr, capacity + 1);
  CPacketParser parser;
  std::deque<int> queued; // data events not handed over yet
  std::vector<Frame> got;
  auto takeFrames = [&](size_t n) {
    while (n-- > 0 && !queued.empty()) {
      Frame f(static_cast<size_t>(queued.front()));
      if (!ring.Pop(queued.front(), f.data()))
        std::abort();
      queued.pop_front();
      got.push_back(std::move(f));
    }
  };
  size_t fed = 0, chunk = 0;
  int error = 0;
  for (int rounds = 0; error == 0; ++rounds) {
    const size_t want = chunkCount ? 1 + chunks[chunk++ % chunkCount] : streamSize;
    const size_t take = std::min({want, streamSize - fed, static_cast<size_t>(capacity - held)});
    if (take > 0)
      std::memcpy(buffer.data() + held, stream + fed, take);
    held += static_cast<int32_t>(take);
    fed += take;
    const FrameCut cut =
        CutFrames(buffer.data(), held, capacity, &parser, ring, [&](int length) { queued.push_back(length); });
    error = cut.error;
    // The consumer hands over some frames each round, all of them when the
    // receive side cannot go on (a resume request).
    const bool stuck = cut.ringFull || held >= capacity || fed == streamSize;
    takeFrames(stuck ? queued.size() : pace % 4);
    if (fed == streamSize && !cut.ringFull && queued.empty())
      break;
    if (rounds > 1000000)
      std::abort();
  }
  takeFrames(queued.size());
  if (got != reference.frames)
    std::abort();
  if (error != 0 && !reference.broken)
    std::abort();
  return 0;
}
