#include "VeRiduvuv/BodyDecoders.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr size_t kWorkBuffer = 8192;

uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Inflates one stream from `in` (at most `size` bytes) onto `out`. The
// window bits choose zlib (15) or raw (-15). `used` tells how many input bytes
// the stream took. True when the stream ended (Z_STREAM_END).
bool InflateStream(const uint8_t* in, size_t size, int windowBits, std::string& out, size_t maxOutput, size_t* used,
                   uint32_t* crc) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK)
    return false;
  unsigned char work[kWorkBuffer];
  size_t consumed = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    // zlib counts in 32-bit units: feed large inputs piece by piece.
    if (z.avail_in == 0 && consumed < size) {
      const size_t piece = std::min<size_t>(size - consumed, UINT_MAX);
      z.next_in = const_cast<Bytef*>(in + consumed);
      z.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    z.next_out = work;
    z.avail_out = sizeof(work);
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof(work) - z.avail_out;
    if (produced > maxOutput - std::min(out.size(), maxOutput)) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.append(reinterpret_cast<const char*>(work), produced);
    if (crc)
      *crc = static_cast<uint32_t>(::crc32(*crc, work, static_cast<uInt>(produced)));
    // Z_BUF_ERROR: out of input without an end, the stream is cut short.
  }
  *used = consumed - z.avail_in;
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// Skips a zero-terminated header field; false when it runs past the input.
bool SkipZeroTerminated(const uint8_t* p, size_t size, size_t& pos) {
  while (pos < size && p[pos] != 0)
    ++pos;
  if (pos >= size)
    return false;
  ++pos;
  return true;
}

// One gzip member at p[0..size): header, deflate data, trailer. `used` tells
// the member's length.
bool GzipMember(const uint8_t* p, size_t size, std::string& out, size_t maxOutput, size_t* used) {
  enum : uint8_t { kText = 1, kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xE0 };
  if (size < 10 || p[0] != 0x1F || p[1] != 0x8B || p[2] != 8 || (p[3] & kReserved))
    return false;
  const uint8_t flags = p[3];
  size_t pos = 10;
  if (flags & kExtra) {
    if (size - pos < 2)
      return false;
    const size_t extra = size_t(p[pos]) | size_t(p[pos + 1]) << 8;
    pos += 2;
    if (size - pos < extra)
      return false;
    pos += extra;
  }
  if ((flags & kName) && !SkipZeroTerminated(p, size, pos))
    return false;
  if ((flags & kComment) && !SkipZeroTerminated(p, size, pos))
    return false;
  if (flags & kHeaderCrc) {
    if (size - pos < 2)
      return false;
    const uint32_t headerCrc = static_cast<uint32_t>(::crc32(0, p, static_cast<uInt>(pos))) & 0xFFFF;
    if (headerCrc != (uint32_t(p[pos]) | uint32_t(p[pos + 1]) << 8))
      return false;
    pos += 2;
  }
  const size_t before = out.size();
  uint32_t crc = static_cast<uint32_t>(::crc32(0, nullptr, 0));
  size_t body = 0;
  if (!InflateStream(p + pos, size - pos, -15, out, maxOutput, &body, &crc))
    return false;
  pos += body;
  if (size - pos < 8)
    return false;
  const uint32_t length = static_cast<uint32_t>((out.size() - before) & 0xFFFFFFFFu);
  if (LoadLe32(p + pos) != crc || LoadLe32(p + pos + 4) != length)
    return false;
  *used = pos + 8;
  return true;
}

} // namespace

bool GzipDecode(const void* data, size_t size, std::string& out, size_t maxOutput) {
  out.clear();
  if (!data || size == 0)
    return false;
  out.reserve(std::min(size * 5, std::min<size_t>(maxOutput, 64u << 20)));
  const auto* p = static_cast<const uint8_t*>(data);
  size_t pos = 0;
  while (pos < size) {
    size_t used = 0;
    if (!GzipMember(p + pos, size - pos, out, maxOutput, &used))
      return false;
    pos += used;
  }
  return true;
}

bool DeflateDecode(const void* data, size_t size, std::string& out, size_t maxOutput) {
  out.clear();
  if (!data || size == 0)
    return false;
  out.reserve(std::min(std::max<size_t>(size * 5, 4096), std::min<size_t>(maxOutput, 64u << 20)));
  const auto* p = static_cast<const uint8_t*>(data);
  // A zlib header: method 8, a window of at most 32 KiB, and a check value
  // that makes the first two bytes a multiple of 31.
  const bool zlibHeader = size >= 2 && (p[0] & 0x0F) == 8 && (p[0] >> 4) <= 7 && ((p[0] << 8) | p[1]) % 31 == 0;
  size_t used = 0;
  return InflateStream(p, size, zlibHeader ? 15 : -15, out, maxOutput, &used, nullptr);
}
