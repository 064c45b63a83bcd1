/*
 * Lays out packages in memory as a header followed by compressed blocks, each behind its own block
 * header. MakeRecordBlocks cuts and compresses, AppendBlocks serialises, and SealPackage has to
 * come last because its digest covers all bytes after the package header. BuildSingleFilePackage
 * runs that whole chain for one file.
 */
#include "tools/PackageWriter.h"

#include "Core/Pack/MD5.h"
#include "Platform/Os/SystemPath.h"
#include "tools/BlockWriter.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace PackageFormat;

namespace GameTools {

std::vector<PackageBlock> MakeRecordBlocks(std::span<const uint8_t> content, uint16_t recordNumber,
                                           uint32_t blockSize) {
  // A block size of zero would leave pos where it is, and the loop below would not end.
  if (blockSize == 0 || blockSize > kMaxInflatedBlock)
    throw std::invalid_argument("block size out of range");
  std::vector<PackageBlock> blocks;
  size_t pos = 0;
  // The test sits at the end so that empty content still passes once. Ten bytes with a blockSize
  // of 4 give blocks of 4, 4 and 2 bytes with start flags 1, 0 and 0.
  do {
    const size_t take = std::min<size_t>(blockSize, content.size() - pos);
    PackageBlock block;
    block.header.marker = kBlockMarker;
    block.header.startFlag = blocks.empty() ? 1 : 0;
    block.header.recordNumber = recordNumber;
    block.header.inflatedSize = static_cast<uint32_t>(take);
    block.compressed = EncodeBlock(BlockCompression::Deflate, content.subspan(pos, take));
    block.header.compressedSize = static_cast<uint32_t>(block.compressed.size());
    blocks.push_back(std::move(block));
    pos += take;
  } while (pos < content.size());
  return blocks;
}

void AppendBlocks(std::vector<uint8_t>& package, const std::vector<PackageBlock>& blocks) {
  for (const PackageBlock& block : blocks) {
    uint8_t header[kBlockHeaderSize];
    EncodeBlockHeader(block.header, header);
    package.insert(package.end(), header, header + kBlockHeaderSize);
    package.insert(package.end(), block.compressed.begin(), block.compressed.end());
  }
}

std::vector<uint8_t> MakePackageHeader(uint64_t diffListOffset, const uint8_t* fileMd5) {
  std::vector<uint8_t> header(kHeaderSize, 0);
  StoreU16(header.data() + kMagicOffset, kMagic);
  StoreU64(header.data() + kDiffListOffsetOffset, diffListOffset);
  if (fileMd5)
    std::copy(fileMd5, fileMd5 + 16, header.begin() + kFileMd5Offset);
  return header;
}

void SealPackage(std::vector<uint8_t>& package) {
  // Without this check the unsigned subtraction below would wrap to a huge length.
  if (package.size() < kHeaderSize)
    throw std::invalid_argument("package shorter than its header");
  uint8_t digest[16];
  MD5::DigestBuffer(package.data() + kHeaderSize, static_cast<uint32_t>(package.size() - kHeaderSize), digest);
  std::copy(digest, digest + 16, package.begin() + kSelfMd5Offset);
}

std::vector<uint8_t> BuildSingleFilePackage(std::span<const uint8_t> content, uint32_t blockSize) {
  // The digest is taken over the content before compression, unlike the one SealPackage stores.
  uint8_t fileMd5[16];
  MD5::DigestBuffer(content.data(), static_cast<uint32_t>(content.size()), fileMd5);
  // Offset 0 is passed because this kind of package holds no diff list.
  std::vector<uint8_t> package = MakePackageHeader(0, fileMd5);
  AppendBlocks(package, MakeRecordBlocks(content, 1, blockSize));
  SealPackage(package);
  return package;
}

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  FILE* file = Os::OpenFile(path, "wb");
  if (!file)
    return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && ok;
}

} // namespace GameTools
