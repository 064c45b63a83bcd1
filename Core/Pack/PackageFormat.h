#pragma once
// Byte layout of package files: a 60-byte header, then records made of
// blocks, each block a 16-byte header followed by raw-deflate data.
// Shared by the reader (PatchPackage) and the package writers of the tools.
#include <cstddef>
#include <cstdint>

#include "Core/Base/LittleEndian.h"

namespace PackageFormat {

inline constexpr uint16_t kMagic = 0x5A50;       // "PZ"
inline constexpr uint16_t kBlockMarker = 0x5250; // "PR"
inline constexpr size_t kHeaderSize = 60;
inline constexpr size_t kBlockHeaderSize = 16;

// Header fields (offsets from the start of the file).
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kDiffListOffsetOffset = 4; // u64; 0 in a single-file package
inline constexpr size_t kFileMd5Offset = 20;       // MD5 of the unpacked single file
inline constexpr size_t kSelfMd5Offset = 44;       // MD5 of bytes 60..end
inline constexpr size_t kRecordsOffset = kHeaderSize;

// The reader's work buffers: one block never inflates to more than
// kMaxInflatedBlock bytes nor carries more than kMaxCompressedBlock bytes.
inline constexpr uint32_t kMaxInflatedBlock = 0x400000;   // 4 MiB
inline constexpr uint32_t kMaxCompressedBlock = 0x800000; // 8 MiB

struct BlockHeader {
  uint16_t marker = 0;
  uint32_t startFlag = 0;    // not 0 in the first block of a record
  uint16_t recordNumber = 0; // diff-list file entry number; 0 for the diff list
  uint32_t inflatedSize = 0;
  uint32_t compressedSize = 0;
};

// The byte order helpers of every format, under this namespace's names too.
using ::LoadU16;
using ::LoadU32;
using ::LoadU64;
using ::StoreU16;
using ::StoreU32;
using ::StoreU64;

inline BlockHeader DecodeBlockHeader(const uint8_t (&b)[kBlockHeaderSize]) {
  BlockHeader h;
  h.marker = LoadU16(b + 0);
  h.startFlag = LoadU32(b + 2);
  h.recordNumber = LoadU16(b + 6);
  h.inflatedSize = LoadU32(b + 8);
  h.compressedSize = LoadU32(b + 12);
  return h;
}

inline void EncodeBlockHeader(const BlockHeader& h, uint8_t (&b)[kBlockHeaderSize]) {
  StoreU16(b + 0, h.marker);
  StoreU32(b + 2, h.startFlag);
  StoreU16(b + 6, h.recordNumber);
  StoreU32(b + 8, h.inflatedSize);
  StoreU32(b + 12, h.compressedSize);
}

} // namespace PackageFormat
