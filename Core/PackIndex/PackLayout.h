#pragma once
// Byte layout of ".res" containers and ".mpk" packs, shared by the index and
// the pack writers of the tools. All integers are little-endian.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Base/LittleEndian.h"

namespace PackLayout {

// Container: header, then the entry table.
inline constexpr size_t kContainerHeaderSize = 8;
inline constexpr size_t kEntryCountOffset = 4; // u16
inline constexpr size_t kLayoutFlagOffset = 6; // u8: 1 in current containers
inline constexpr uint8_t kCurrentLayout = 1;
inline constexpr size_t kEntrySize = 28; // pack, size, offset, MD5[16]
inline constexpr uint32_t kFreeOffset = 0xFFFFFFFFu;

// Pack: header, records and data, directory of 12-byte entries.
inline constexpr size_t kPackHeaderSize = 24;
inline constexpr size_t kDirectoryEntrySize = 12; // id, record offset, record size
inline constexpr uint32_t kVersionShift = 20;
inline constexpr uint32_t kVersionMask = 7;

// Number of containers (and buckets). A container's packs are all read:
// rebuilt containers may hold more than the usual 999.
inline constexpr int32_t kBucketCount = 200;

struct ContainerEntry {
  uint32_t pack = 0;
  uint32_t size = 0;
  uint32_t offset = kFreeOffset;
  uint8_t md5[16] = {};

  bool IsUsed() const { return size != 0 && offset != kFreeOffset; }
  bool IsFree() const { return size == 0 && offset == kFreeOffset; }
};

struct PackHeader {
  uint32_t directoryOffset = 0;
  uint32_t field4 = 0; // checked against the pack size only
  uint32_t flags = 0;  // bits 20-22: record version
  uint32_t recordCount = 0;
  uint32_t field16 = 0; // checked against the pack size only
  uint32_t field20 = 0; // checked against the pack size only

  uint16_t Version() const { return static_cast<uint16_t>((flags >> kVersionShift) & kVersionMask); }
};

// The byte order helpers of every format, under this namespace's names too.
using ::LoadU16;
using ::LoadU32;
using ::StoreU16;
using ::StoreU32;

inline ContainerEntry DecodeEntry(const uint8_t* p) {
  ContainerEntry e;
  e.pack = LoadU32(p);
  e.size = LoadU32(p + 4);
  e.offset = LoadU32(p + 8);
  for (int i = 0; i < 16; ++i)
    e.md5[i] = p[12 + i];
  return e;
}
inline void EncodeEntry(const ContainerEntry& e, uint8_t* p) {
  StoreU32(p, e.pack);
  StoreU32(p + 4, e.size);
  StoreU32(p + 8, e.offset);
  for (int i = 0; i < 16; ++i)
    p[12 + i] = e.md5[i];
}
inline PackHeader DecodePackHeader(const uint8_t* p) {
  PackHeader h;
  h.directoryOffset = LoadU32(p);
  h.field4 = LoadU32(p + 4);
  h.flags = LoadU32(p + 8);
  h.recordCount = LoadU32(p + 12);
  h.field16 = LoadU32(p + 16);
  h.field20 = LoadU32(p + 20);
  return h;
}
inline void EncodePackHeader(const PackHeader& h, uint8_t* p) {
  StoreU32(p, h.directoryOffset);
  StoreU32(p + 4, h.field4);
  StoreU32(p + 8, h.flags);
  StoreU32(p + 12, h.recordCount);
  StoreU32(p + 16, h.field16);
  StoreU32(p + 20, h.field20);
}

// Container number of a pack: its records all lie in the bucket of that
// number.
inline uint32_t ContainerOfPack(uint32_t pack) { return pack % 10 + (pack / 10000) * 10; }

// "<folder>\055.res" below 100, "<folder>\155.res" from 100 on.
inline std::string ContainerFileName(const std::string& folder, uint32_t container) {
  char name[32];
  std::snprintf(name, sizeof name, container < 100 ? "\\0%u.res" : "\\%u.res", container);
  return folder + name;
}

} // namespace PackLayout
