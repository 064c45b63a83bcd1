#pragma once
// Decoders of response bodies sent with Content-Encoding "gzip" or
// "deflate". Each reads only the bytes it is given and stops when the output
// would pass `maxOutput` (the largest file the downloader handles, 2^31 - 1
// bytes, unless a caller asks for less), so a small hostile body cannot make
// memory or a file grow without end.
//
// gzip: one or more members (RFC 1952); every header field is read (extra
// field, file name, comment, header CRC), reserved flags are refused, and the
// CRC-32 and length of each member are checked; the input must be made of
// complete, intact members only. deflate: a zlib stream (RFC 1950, Adler-32
// checked) or, when the body does not begin with a zlib header, a raw deflate
// stream (RFC 1951), as servers send both under this name; bytes behind the
// end of the stream are ignored.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr size_t kMaxDecodedBody = 0x7FFFFFFF;

// Decodes a body fed piece by piece and hands the decoded bytes to a sink as
// they come (8 KiB at a time), so a large body is never held whole. One
// object per body; not shared between threads.
class BodyStreamDecoder {
public:
  enum class Encoding { kGzip, kDeflate };
  // Takes decoded bytes; false stops the decoding (the sink's own failure).
  using Sink = std::function<bool(const char* data, size_t size)>;

  BodyStreamDecoder(Encoding encoding, Sink sink, size_t maxOutput = kMaxDecodedBody);
  ~BodyStreamDecoder();
  BodyStreamDecoder(const BodyStreamDecoder&) = delete;
  BodyStreamDecoder& operator=(const BodyStreamDecoder&) = delete;

  // False once the input is found corrupt, the output limit is passed or the
  // sink refused; every later call then fails too.
  bool Feed(const void* data, size_t size);
  // True when the input fed so far ended exactly as a complete body.
  bool Finish();
  size_t Produced() const { return produced_; }

private:
  struct Stream;
  bool Start(const uint8_t* p, size_t size);
  bool Inflate(const uint8_t* p, size_t size);

  Encoding encoding_;
  Sink sink_;
  size_t maxOutput_;
  std::unique_ptr<Stream> stream_;
  std::string pending_; // the first byte of a deflate body, until the second one tells zlib from raw
  size_t produced_ = 0;
  bool failed_ = false;
  bool ended_ = false;   // the current stream or member reached its end
  bool started_ = false; // at least one stream or member was begun
};

// Whole-buffer forms. On failure `out` keeps what was decoded so far.
bool GzipDecode(const void* data, size_t size, std::string& out, size_t maxOutput = kMaxDecodedBody);
bool DeflateDecode(const void* data, size_t size, std::string& out, size_t maxOutput = kMaxDecodedBody);
