#pragma once
// Frames a chunked HTTP body (RFC 9112) as its bytes arrive: size lines,
// chunk data, the CR LF behind each chunk, the last chunk and the trailer
// lines up to the empty line that ends the body. Chunk data goes to a sink
// straight from the bytes fed (no copy); only a size or trailer line that is
// split between two reads is held; no line may pass 8 KiB, the trailer 64 KiB.
//
// Bad input ends the framing at once and nothing behind the bad byte is
// handed out: a size that does not fit 31 bits, a size line without a
// leading hex digit or with anything but blanks or a ";" extension behind
// the digits, chunk data not followed by CR LF, an overlong line, or a body
// whose decoded length would pass 2^31 - 1 bytes. A line may end with LF
// alone. Not shared between threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Reads one chunk-size line from the front of `buffer`.
enum class ChunkLine { kComplete, kIncomplete, kMalformed };
// kComplete: `size` is the chunk's size and `lineLength` counts the line with
// its line end, so the chunk data begins at buffer[lineLength].
ChunkLine GetChunkSize(std::string_view buffer, int64_t* size, size_t* lineLength);

class ChunkedDecoder {
public:
  static constexpr size_t kMaxLine = 8192;
  static constexpr int64_t kMaxBody = 0x7FFFFFFF;
  static constexpr size_t kMaxTrailer = 65536;

  enum class State { kSizeLine, kData, kDataEnd, kTrailer, kDone, kMalformed, kStopped };
  // Takes decoded chunk data; false stops the decoding (the sink's own
  // failure), leaving the decoder in kStopped.
  using Sink = std::function<bool(const char* data, size_t size)>;

  explicit ChunkedDecoder(Sink sink) : sink_(std::move(sink)) {}

  // Frames the bytes; returns how many were taken. All are taken unless the
  // body ended (the rest lies behind it) or framing stopped.
  size_t Feed(const char* data, size_t size);

  State GetState() const { return state_; }
  bool Done() const { return state_ == State::kDone; }
  bool Failed() const { return state_ == State::kMalformed || state_ == State::kStopped; }
  // Chunk data handed to the sink so far.
  int64_t Decoded() const { return decoded_; }
  // Data of the current chunk still to come (0 between chunks).
  int64_t ChunkLeft() const { return chunkLeft_; }

private:
  // Collects one line into line_; true once it is complete (its end taken).
  bool TakeLine(const char* data, size_t size, size_t& pos);

  Sink sink_;
  State state_ = State::kSizeLine;
  std::string line_;
  int64_t chunkLeft_ = 0;
  int64_t decoded_ = 0;
  size_t trailerBytes_ = 0;
  bool sawCr_ = false; // kDataEnd: the CR behind the chunk data came
};
