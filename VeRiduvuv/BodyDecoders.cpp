#include "VeRiduvuv/BodyDecoders.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kWorkBuffer = 8192;
// zlib's window bits: a gzip wrapper only, a zlib wrapper, no wrapper.
constexpr int kGzipBits = 16 + MAX_WBITS;
constexpr int kZlibBits = MAX_WBITS;
constexpr int kRawBits = -MAX_WBITS;

// A zlib header: method 8, a window of at most 32 KiB, and a check value that
// makes the first two bytes a multiple of 31.
bool IsZlibHeader(uint8_t a, uint8_t b) { return (a & 0x0F) == 8 && (a >> 4) <= 7 && ((a << 8) | b) % 31 == 0; }

} // namespace

struct BodyStreamDecoder::Stream {
  z_stream z{};
  bool live = false;
  ~Stream() {
    if (live)
      inflateEnd(&z);
  }
};

BodyStreamDecoder::BodyStreamDecoder(Encoding encoding, Sink sink, size_t maxOutput)
    : encoding_(encoding), sink_(std::move(sink)), maxOutput_(maxOutput), stream_(std::make_unique<Stream>()) {}

BodyStreamDecoder::~BodyStreamDecoder() = default;

bool BodyStreamDecoder::Start(const uint8_t* p, size_t size) {
  int bits = kGzipBits;
  if (encoding_ == Encoding::kDeflate)
    bits = size >= 2 && IsZlibHeader(p[0], p[1]) ? kZlibBits : kRawBits;
  if (stream_->live) {
    if (inflateReset2(&stream_->z, bits) != Z_OK)
      return false;
  } else {
    if (inflateInit2(&stream_->z, bits) != Z_OK)
      return false;
    stream_->live = true;
  }
  started_ = true;
  ended_ = false;
  return true;
}

bool BodyStreamDecoder::Feed(const void* data, size_t size) {
  if (failed_)
    return false;
  if (size == 0)
    return true;
  const auto* p = static_cast<const uint8_t*>(data);
  if (encoding_ == Encoding::kDeflate && !started_) {
    // Two bytes tell a zlib stream from a raw one.
    if (pending_.size() + size < 2) {
      pending_.append(reinterpret_cast<const char*>(p), size);
      return true;
    }
    if (!pending_.empty()) {
      std::string first = pending_;
      pending_.clear();
      first.push_back(static_cast<char>(p[0]));
      if (!Start(reinterpret_cast<const uint8_t*>(first.data()), 2) ||
          !Inflate(reinterpret_cast<const uint8_t*>(first.data()), 1)) {
        failed_ = true;
        return false;
      }
      // The second byte goes with the rest.
    } else if (!Start(p, size)) {
      failed_ = true;
      return false;
    }
  }
  if (!Inflate(p, size)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool BodyStreamDecoder::Inflate(const uint8_t* p, size_t size) {
  unsigned char work[kWorkBuffer];
  z_stream& z = stream_->z;
  size_t pos = 0;
  while (pos < size) {
    if (!started_ || ended_) {
      if (ended_ && encoding_ == Encoding::kDeflate)
        return true; // bytes behind the stream's end are not part of it
      // The first gzip member, or another one behind the last.
      if (!Start(p + pos, size - pos))
        return false;
    }
    // zlib counts in 32-bit units: feed large inputs piece by piece.
    const size_t piece = std::min<size_t>(size - pos, UINT_MAX);
    z.next_in = const_cast<Bytef*>(p + pos);
    z.avail_in = static_cast<uInt>(piece);
    for (;;) {
      z.next_out = work;
      z.avail_out = sizeof(work);
      const int rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return false;
      const size_t produced = sizeof(work) - z.avail_out;
      if (produced > maxOutput_ - std::min(produced_, maxOutput_))
        return false;
      produced_ += produced;
      if (produced > 0 && !sink_(reinterpret_cast<const char*>(work), produced))
        return false;
      if (rc == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      // Everything given was taken and nothing more waits to come out.
      if (rc == Z_BUF_ERROR || (z.avail_in == 0 && z.avail_out != 0))
        break;
    }
    const size_t taken = piece - z.avail_in;
    z.avail_in = 0;
    if (taken == 0 && !ended_)
      return false; // zlib made no progress on input it was given
    pos += taken;
  }
  return true;
}

bool BodyStreamDecoder::Finish() {
  if (failed_)
    return false;
  if (!started_ || !ended_) {
    failed_ = true;
    return false;
  }
  return true;
}

namespace {

bool DecodeWhole(BodyStreamDecoder::Encoding encoding, const void* data, size_t size, std::string& out,
                 size_t maxOutput) {
  out.clear();
  if (!data || size == 0)
    return false;
  out.reserve(std::min(std::max<size_t>(size * 5, 4096), std::min<size_t>(maxOutput, 64u << 20)));
  BodyStreamDecoder decoder(
      encoding,
      [&out](const char* p, size_t n) {
        out.append(p, n);
        return true;
      },
      maxOutput);
  return decoder.Feed(data, size) && decoder.Finish();
}

} // namespace

bool GzipDecode(const void* data, size_t size, std::string& out, size_t maxOutput) {
  return DecodeWhole(BodyStreamDecoder::Encoding::kGzip, data, size, out, maxOutput);
}

bool DeflateDecode(const void* data, size_t size, std::string& out, size_t maxOutput) {
  return DecodeWhole(BodyStreamDecoder::Encoding::kDeflate, data, size, out, maxOutput);
}
