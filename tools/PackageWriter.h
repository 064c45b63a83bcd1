#pragma once
// Writers of package files: single-file packages ("PZ" header, one record
// of "PR" blocks, the unpacked file's MD5 and the package's own MD5) and
// the building blocks the patch-package writer and tests use to lay out
// records by hand.
#include "Core/Pack/PackageFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace GameTools {

struct PackageBlock {
  PackageFormat::BlockHeader header;
  std::vector<uint8_t> compressed;
};

// The blocks of one record: content cut into pieces of at most blockSize
// bytes (an empty content gives one empty block); the first carries the
// start flag 1.
std::vector<PackageBlock> MakeRecordBlocks(std::span<const uint8_t> content, uint16_t recordNumber,
                                           uint32_t blockSize = PackageFormat::kMaxInflatedBlock);

// Appends blocks (header and data) exactly as given.
void AppendBlocks(std::vector<uint8_t>& package, const std::vector<PackageBlock>& blocks);

// A 60-byte header with the magic, the diff-list offset and the file MD5
// (zero when null); the package MD5 is left zero until SealPackage.
std::vector<uint8_t> MakePackageHeader(uint64_t diffListOffset, const uint8_t* fileMd5);

// Stores the MD5 of bytes 60..end into header bytes 44..59.
void SealPackage(std::vector<uint8_t>& package);

// A complete single-file package of `content`.
std::vector<uint8_t> BuildSingleFilePackage(std::span<const uint8_t> content,
                                            uint32_t blockSize = PackageFormat::kMaxInflatedBlock);

// Writes bytes to a program-form path; false when the file cannot be written.
bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace GameTools
