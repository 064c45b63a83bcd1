#include "Core/Pack/PackBlk.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>

#include "Core/Base/LittleEndian.h"
#include "Core/Log/CatchAll.h"
#include "Platform/Os/DebugOutput.h"

namespace {

constexpr uint32_t kLzmaPropsSize = 5;
constexpr uint32_t kLzmaDictSize = 1u << 20;
constexpr uint32_t kLzmaPreset = 5;

// One inflate call over the whole input; *produced receives the decoded
// byte count whatever the outcome.
int InflateRaw(uint8_t* dest, uint32_t room, const uint8_t* source, uint32_t sourceLength, uint32_t* produced) {
  *produced = 0;
  if (dest == nullptr && room != 0)
    return Z_STREAM_ERROR;
  if (source == nullptr && sourceLength != 0)
    return Z_STREAM_ERROR;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = sourceLength;
  stream.next_out = dest;
  stream.avail_out = room;
  int result = inflateInit2(&stream, -MAX_WBITS);
  if (result != Z_OK)
    return result;
  // One call over the whole input: a stream that has not ended by then
  // never will within this room.
  result = inflate(&stream, Z_SYNC_FLUSH);
  *produced = static_cast<uint32_t>(stream.total_out);
  inflateEnd(&stream);
  if (result == Z_STREAM_END)
    return Z_OK;
  return result == Z_OK ? Z_BUF_ERROR : result;
}

} // namespace

int uncompress_my(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength) {
  RD_TRY
  if (destLength == nullptr)
    return Z_STREAM_ERROR;
  uint32_t produced = 0;
  const int result = InflateRaw(dest, *destLength, source, sourceLength, &produced);
  if (result == Z_OK)
    *destLength = produced;
  return result;
  RD_CATCH("uncompress_my")
}

bool InflateBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength) {
  if (destLength == nullptr)
    return false;
  uint32_t produced = 0;
  const int result = InflateRaw(dest, *destLength, source, sourceLength, &produced);
  *destLength = produced;
  return result == Z_OK;
}

bool LzmaUncompressBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength) {
  return LzmaDecodeBlock(source, sourceLength, dest, destLength) != LzmaDecodeEnd::Failed;
}

LzmaDecodeEnd LzmaDecodeBlock(const uint8_t* source, uint32_t sourceLength, uint8_t* dest, uint32_t* destLength) {
  if (source == nullptr || destLength == nullptr || sourceLength < kLzmaPropsSize)
    return LzmaDecodeEnd::Failed;
  if (dest == nullptr && *destLength != 0)
    return LzmaDecodeEnd::Failed;

  uint32_t d = source[0];
  if (d >= 9 * 5 * 5)
    return LzmaDecodeEnd::Failed;
  lzma_options_lzma options{};
  options.lc = d % 9;
  d /= 9;
  options.lp = d % 5;
  options.pb = d / 5;
  const uint32_t propsDict = LoadU32(source + 1);
  // No match can reach further back than the output is long, so a window
  // larger than the output is never needed; this also keeps a hostile
  // header from asking for gigabytes.
  options.dict_size = std::max<uint32_t>(LZMA_DICT_SIZE_MIN, std::min(propsDict, *destLength));

  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&stream, filters) != LZMA_OK) {
    lzma_end(&stream);
    return LzmaDecodeEnd::Failed;
  }
  stream.next_in = source + kLzmaPropsSize;
  stream.avail_in = sourceLength - kLzmaPropsSize;
  stream.next_out = dest;
  stream.avail_out = *destLength;

  LzmaDecodeEnd end = LzmaDecodeEnd::Failed;
  for (;;) {
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    if (result == LZMA_STREAM_END) { // the stream carried an end marker
      end = LzmaDecodeEnd::Ended;
      break;
    }
    if (result != LZMA_OK && result != LZMA_BUF_ERROR)
      break; // damaged data or no memory
    // With room left the decoder stops only when it needs input there is
    // none of; with the room full it may have more to give.
    if (stream.avail_out == 0) {
      end = LzmaDecodeEnd::RoomFull;
      break;
    }
    if (stream.avail_in == 0 || result == LZMA_BUF_ERROR) {
      end = LzmaDecodeEnd::Ended;
      break;
    }
  }
  if (end != LzmaDecodeEnd::Failed)
    *destLength = static_cast<uint32_t>(stream.total_out);
  lzma_end(&stream);
  return end;
}

bool LzmaCompressBlock(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength) {
  if (dest == nullptr || destLength == nullptr || *destLength < kLzmaPropsSize)
    return false;
  if (source == nullptr && sourceLength != 0)
    return false;

  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, kLzmaPreset))
    return false;
  options.dict_size = kLzmaDictSize;
  options.nice_len = 32; // the classic level-5 fast-bytes setting
  options.ext_flags = 0; // no end marker: the reader knows the decoded size
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  size_t written = 0;
  static const uint8_t kEmpty = 0;
  const lzma_ret result = lzma_raw_buffer_encode(filters, nullptr, source != nullptr ? source : &kEmpty, sourceLength,
                                                 dest + kLzmaPropsSize, &written, *destLength - kLzmaPropsSize);
  if (result != LZMA_OK) {
    Os::DebugOutput("Compress Failed\n");
    return false;
  }
  dest[0] = static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
  StoreU32(dest + 1, kLzmaDictSize);
  *destLength = static_cast<uint32_t>(written + kLzmaPropsSize);
  return true;
}

uint64_t LzmaCompressBound(uint32_t sourceLength) {
  // The range coder never expands incompressible data by more than a few
  // per cent; a third plus a fixed margin covers every case.
  return uint64_t(sourceLength) + sourceLength / 3 + 256 + kLzmaPropsSize;
}
