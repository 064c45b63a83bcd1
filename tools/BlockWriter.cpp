/*
 * Compresses a whole block in memory with the codec the caller picks. EncodeBlock copies stored
 * data and hands the rest to zlib or the LZMA encoder; both helpers reserve the codec's upper
 * bound first, keep just the bytes written, and turn a codec failure into an exception.
 */
#include "tools/BlockWriter.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>

#include "Core/Pack/PackBlk.h"

namespace GameTools {

namespace {

std::vector<uint8_t> Deflate(std::span<const uint8_t> raw) {
  z_stream stream{};
  // Negative window bits select a raw stream, without the zlib header and checksum.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate: init failed");
  // The bound's room is not cleared (the pictures' blocks are large), and
  // only what the stream wrote is kept.
  const uLong bound = deflateBound(&stream, static_cast<uLong>(raw.size()));
  const auto room = std::make_unique_for_overwrite<uint8_t[]>(bound);
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = room.get();
  stream.avail_out = static_cast<uInt>(bound);
  const int result = deflate(&stream, Z_FINISH);
  const size_t written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END)
    throw std::runtime_error("deflate: stream did not end");
  return std::vector<uint8_t>(room.get(), room.get() + written);
}

std::vector<uint8_t> Lzma(std::span<const uint8_t> raw) {
  // Keeps the size within the 32-bit lengths used below, with room for a bound larger than the
  // input.
  if (raw.size() > UINT32_MAX / 2)
    throw std::runtime_error("lzma: input too large");
  const auto bound = LzmaCompressBound(static_cast<uint32_t>(raw.size()));
  std::vector<uint8_t> out(static_cast<size_t>(bound));
  // Holds the buffer's capacity before the call and the encoded length after it.
  uint32_t length = static_cast<uint32_t>(out.size());
  if (!LzmaCompressBlock(out.data(), &length, raw.data(), static_cast<uint32_t>(raw.size())))
    throw std::runtime_error("lzma: encoder failed");
  out.resize(length);
  return out;
}

} // namespace

std::vector<uint8_t> EncodeBlock(BlockCompression compression, std::span<const uint8_t> raw) {
  switch (compression) {
  case BlockCompression::Stored: return {raw.begin(), raw.end()};
  case BlockCompression::Deflate: return Deflate(raw);
  case BlockCompression::Lzma: return Lzma(raw);
  }
  // Reached by a value outside the enumerators, which a cast from a plain number can produce.
  throw std::runtime_error("unknown compression");
}

} // namespace GameTools
