// Chunked bodies: the framing reads only the bytes it is given, in any split
// into reads, hands out only bytes that were fed (never more than the
// chunks announce), and ends the same way whatever the split.
#include "VeRiduvuv/ChunkedDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
  std::string out;
  ChunkedDecoder::State state;
  size_t taken = 0;
};

Outcome Frame(const char* data, size_t size, size_t piece) {
  Outcome o;
  ChunkedDecoder decoder([&o](const char* p, size_t n) {
    o.out.append(p, n);
    return true;
  });
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    const size_t t = decoder.Feed(data + at, n);
    if (t > n)
      std::abort();
    o.taken += t;
    if (t < n)
      break;
  }
  o.state = decoder.GetState();
  if (decoder.Decoded() != static_cast<int64_t>(o.out.size()) || o.out.size() > size)
    std::abort();
  return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte chooses the read size; the rest is the body.
  const size_t piece = data[0] % 16 + 1;
  const char* body = reinterpret_cast<const char*>(data + 1);
  const Outcome whole = Frame(body, size - 1, size);
  const Outcome split = Frame(body, size - 1, piece);
  if (whole.out != split.out || whole.state != split.state)
    std::abort();
  return 0;
}
