/*
 * Unpacks single-file packages and passes patch packages on to Apply. Open reads the package
 * header into m_header, checks it and sets up two work buffers; from there a record is a chain of
 * blocks, each a block header followed by deflated bytes. InflateBlock turns one block into
 * output, and NextBlock reads the header after it, which continues the record or ends it. That
 * header travels by reference, so a finished record leaves the next record's first header with the
 * caller. The record readers work only between Open and ReleaseBuffers, because they need both
 * buffers.
 */
#include "Core/Pack/PatchPackage.h"

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Pack/MD5.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PatchPackageErrors.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

using namespace PackageFormat;
using namespace PatchPackageErrors;

namespace {

// Guards g_error, which all PatchPackage objects share. Success never clears the text, so it means
// something only after a call has failed.
std::mutex g_errorLock;
std::string g_error;

// Reads up to `count` bytes and tells how many arrived (the file object
// itself only says whether any did).
uint32_t ReadSome(FileHandle& file, void* buffer, uint32_t count) {
  if (count == 0)
    return 0;
  // The count is the distance the file position moved: with 10 bytes left and 60 asked for, the
  // result is 10. Callers compare it with what they asked for to detect a cut-off file.
  const int64_t before = file.Tell();
  if (before < 0 || !file.Read(buffer, count))
    return 0;
  const int64_t after = file.Tell();
  return after > before ? static_cast<uint32_t>(after - before) : 0;
}

} // namespace

PatchPackage::PatchPackage() = default;

PatchPackage::~PatchPackage() {
  Close();
  ReleaseBuffers();
  m_mapped.Unmap();
}

void PatchPackage::SetError(const std::string& message) {
  std::lock_guard<std::mutex> lock(g_errorLock);
  g_error = message;
}

std::string PatchPackage::GetError() {
  std::lock_guard<std::mutex> lock(g_errorLock);
  return g_error;
}

void PatchPackage::Close() { m_file.Close(); }

// Frees only what Open allocated; a caller's buffers are merely forgotten. Clearing the pointers
// and flags makes a second call harmless, which the destructor relies on after an earlier release.
void PatchPackage::ReleaseBuffers() {
  if (m_ownsInflateBuffer)
    delete[] m_inflateBuffer;
  if (m_ownsCompressedBuffer)
    delete[] m_compressedBuffer;
  m_inflateBuffer = nullptr;
  m_compressedBuffer = nullptr;
  m_ownsInflateBuffer = false;
  m_ownsCompressedBuffer = false;
}

bool PatchPackage::Open(const std::string& path, void* inflateBuffer, void* compressedBuffer) {
  // Clearing the header first keeps a failed open from leaving the previous package's MD5s and
  // diff list offset behind.
  std::memset(m_header, 0, sizeof(m_header));
  Close();
  ReleaseBuffers();

  // Packages are only ever read.
  if (!m_file.Open(path, false, false, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL))
    return false;

  if (ReadSome(m_file, m_header, kHeaderSize) != kHeaderSize || LoadU16(m_header + kMagicOffset) != kMagic) {
    SetError(kErrNotPackage);
    Close();
    return false;
  }
  // Must follow the header read, since the expected digest is taken from m_header.
  if (!CheckSelfMD5()) {
    SetError(kErrSelfMd5);
    Close();
    return false;
  }

  // The caller's buffers are used as given; the missing ones are ours.
  m_inflateBuffer = static_cast<uint8_t*>(inflateBuffer);
  m_compressedBuffer = static_cast<uint8_t*>(compressedBuffer);
  if (!m_inflateBuffer) {
    // A failed allocation gives null here instead of throwing, and is caught by the test below.
    // Marking a null buffer as owned does no harm, because delete[] accepts null.
    m_inflateBuffer = new (std::nothrow) uint8_t[kMaxInflatedBlock];
    m_ownsInflateBuffer = true;
  }
  if (!m_compressedBuffer) {
    m_compressedBuffer = new (std::nothrow) uint8_t[kMaxCompressedBlock];
    m_ownsCompressedBuffer = true;
  }
  // One allocation may have worked while the other failed, so both go through ReleaseBuffers. No
  // message is set on this path, so GetError still returns the older text.
  if (!m_inflateBuffer || !m_compressedBuffer) {
    ReleaseBuffers();
    Close();
    return false;
  }
  if (m_file.Seek(FILE_BEGIN, kRecordsOffset) != static_cast<int64_t>(kRecordsOffset)) {
    ReleaseBuffers();
    Close();
    return false;
  }
  return true;
}

bool PatchPackage::CheckSelfMD5() {
  // The open file stays open: a read-only mapping beside it is fine here.
  const int64_t position = m_file.Tell();
  uint32_t skip = 0;
  const bool mapped = m_mapped.Map(m_file.GetName(), kRecordsOffset, &skip);
  bool ok = false;
  if (mapped) {
    uint8_t digest[16];
    MD5::DigestMapped(&m_mapped, skip, digest);
    ok = std::memcmp(digest, m_header + kSelfMd5Offset, 16) == 0;
  }
  m_mapped.Unmap();
  // Puts the read position back after a successful mapping, otherwise at the start. Open does not
  // depend on either, as it seeks to the first record itself.
  m_file.Seek(FILE_BEGIN, mapped && position >= 0 ? position : 0);
  return ok;
}

// Compares with the header of the package opened last. Close leaves m_header alone, so only
// another Open changes the expected digest.
bool PatchPackage::VerifyFileMD5(const std::string& path) {
  uint32_t skip = 0;
  bool ok = false;
  if (m_mapped.Map(path, 0, &skip)) {
    uint8_t digest[16];
    MD5::DigestMapped(&m_mapped, skip, digest);
    ok = std::memcmp(digest, m_header + kFileMd5Offset, 16) == 0;
  }
  m_mapped.Unmap();
  return ok;
}

PatchPackage::HeaderRead PatchPackage::ReadBlockHeader(FileHandle& file, BlockHeader& header) {
  uint8_t bytes[kBlockHeaderSize];
  const uint32_t got = ReadSome(file, bytes, kBlockHeaderSize);
  // No bytes at all is the regular end of a package; a partial header means the file was cut off
  // inside one.
  if (got == 0)
    return HeaderRead::End;
  if (got != kBlockHeaderSize)
    return HeaderRead::Truncated;
  header = DecodeBlockHeader(bytes);
  return HeaderRead::Read;
}

// Sizes equal to the buffer limits pass. For the ratio test, 100 compressed bytes may claim at
// most 100 * 1032 + 1024 = 104224 inflated bytes. The product is formed in 64 bits because 8 MiB *
// 1032 is already beyond 32 bits.
bool PatchPackage::CheckBlockSizes(const BlockHeader& header) {
  if (header.inflatedSize > kMaxInflatedBlock || header.compressedSize > kMaxCompressedBlock) {
    SetError(kErrBlockSize);
    return false;
  }
  // Deflate never expands more than 1032:1; a block claiming more is
  // damaged, and must not make the memory reader allocate for it.
  if (header.inflatedSize > uint64_t(header.compressedSize) * 1032 + 1024) {
    SetError(kErrInflate);
    return false;
  }
  return true;
}

bool PatchPackage::InflateBlock(FileHandle& file, const BlockHeader& header, uint8_t* dest, uint32_t room) {
  if (!m_compressedBuffer)
    return false; // not opened
  if (!CheckBlockSizes(header))
    return false;
  if (ReadSome(file, m_compressedBuffer, header.compressedSize) != header.compressedSize) {
    SetError(kErrTruncated);
    return false;
  }
  // Goes in as the space available and is compared afterwards as the size produced. Room larger
  // than the stated size lets an oversized block show up as a mismatch.
  uint32_t produced = room;
  const int result = uncompress_my(dest, &produced, m_compressedBuffer, header.compressedSize);
  if (result != 0 || produced != header.inflatedSize) {
    SetError(kErrInflate);
    return false;
  }
  return true;
}

bool PatchPackage::NextBlock(FileHandle& file, BlockHeader& header, bool& done) {
  done = false;
  switch (ReadBlockHeader(file, header)) {
  case HeaderRead::End:
    // Tells ApplyDiffList that `header` still holds the block just consumed, not the start of
    // another record.
    m_reachedEnd = true;
    done = true;
    return true;
  case HeaderRead::Truncated: SetError(kErrTruncated); return false;
  case HeaderRead::Read: break;
  }
  // A nonzero start flag belongs to the next record, so this one is complete. Its marker is not
  // tested here; ApplyDiffList does that when it takes up the record.
  if (header.startFlag != 0) {
    done = true;
    return true;
  }
  if (header.marker != kBlockMarker) {
    SetError(kErrMarker);
    return false;
  }
  return true;
}

bool PatchPackage::ReadRecordToFile(FileHandle& file, BlockHeader& header, const std::string& outPath) {
  // Reset for each record, so that an end seen by an earlier one is not reported again.
  m_reachedEnd = false;
  if (!m_inflateBuffer)
    return false; // not opened
  FileHandle out;
  if (!out.Open(outPath, true, true, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL)) {
    SetError(kErrCreateFile);
    return false;
  }
  for (bool done = false; !done;) {
    if (!InflateBlock(file, header, m_inflateBuffer, kMaxInflatedBlock))
      return false;
    uint32_t written = 0;
    // A block of size zero writes nothing and is not an error. Otherwise a short write counts as a
    // failure, even when Write itself reports success.
    if (header.inflatedSize != 0 &&
        (!out.Write(m_inflateBuffer, header.inflatedSize, &written) || written != header.inflatedSize)) {
      SetError(kErrWriteFile);
      return false;
    }
    if (!NextBlock(file, header, done))
      return false;
  }
  return true;
}

// On success the caller owns *outData and must release it with delete[]; on failure it stays null
// and nothing is left allocated.
bool PatchPackage::ReadRecordToMemory(FileHandle& file, BlockHeader& header, char** outData, uint32_t* outSize) {
  m_reachedEnd = false;
  *outData = nullptr;
  if (outSize)
    *outSize = 0;

  // First pass: add up the blocks' sizes, checking that each block fits the
  // buffers, can inflate to its size and has its bytes in the file, so the
  // allocation below is bounded by what the file can really deliver.
  const BlockHeader first = header;
  // NextBlock overwrites `header`, so the second pass needs both the saved first header and this
  // position to start over.
  const int64_t start = file.Tell();
  const int64_t fileSize = file.GetSize();
  uint64_t total = 0;
  for (bool done = false; !done;) {
    if (!CheckBlockSizes(header))
      return false;
    const int64_t dataStart = file.Tell();
    if (dataStart < 0 || dataStart + int64_t(header.compressedSize) > fileSize) {
      SetError(kErrTruncated);
      return false;
    }
    file.Seek(FILE_BEGIN, dataStart + header.compressedSize);
    total += header.inflatedSize;
    // Keeping the total below UINT32_MAX leaves space for the closing NUL and lets the size fit
    // the 32-bit *outSize.
    if (total >= UINT32_MAX) {
      SetError(kErrBlockSize);
      return false;
    }
    if (!NextBlock(file, header, done))
      return false;
  }

  char* data = new (std::nothrow) char[total + 1];
  if (!data)
    return false;
  // Second pass: inflate each block straight into its place. One byte of
  // room beyond the stated size shows a block that inflates to more.
  file.Seek(FILE_BEGIN, start);
  header = first;
  uint64_t offset = 0;
  for (bool done = false; !done;) {
    bool ok = offset + header.inflatedSize <= total; // else the file changed under us
    if (!ok)
      SetError(kErrTruncated);
    // With total 100, a first block of 60 gets min(61, 101) = 61 bytes and the last block of 40
    // gets min(41, 101 - 60) = 41. The spare byte is overwritten by the next block or, at the end,
    // by the NUL, so inflating never leaves the allocation.
    const uint32_t room = static_cast<uint32_t>(std::min<uint64_t>(header.inflatedSize + 1ull, total + 1 - offset));
    ok = ok && InflateBlock(file, header, reinterpret_cast<uint8_t*>(data) + offset, room);
    if (ok)
      offset += header.inflatedSize;
    ok = ok && NextBlock(file, header, done);
    if (!ok) {
      delete[] data;
      return false;
    }
  }
  if (offset != total) { // the file changed between the passes
    SetError(kErrTruncated);
    delete[] data;
    return false;
  }
  data[total] = 0;
  *outData = data;
  if (outSize)
    *outSize = static_cast<uint32_t>(total);
  return true;
}

bool PatchPackage::ExtractRecord(PatchEntry* entry, FileHandle& file, BlockHeader& header, const std::string& outPath) {
  if (!outPath.empty())
    return ReadRecordToFile(file, header, outPath);

  // Can live on the stack because the list below stores a copy.
  PatchEntry named;
  if (!entry) {
    named.path = file.GetName();
    entry = &named;
  }
  char* data = nullptr;
  uint32_t size = 0;
  if (!ReadRecordToMemory(file, header, &data, &size))
    return false;
  entry->data = data;
  entry->size = size;
  // The copy shares the data pointer with *entry. The list is what frees it, so the caller must
  // not delete it as well.
  m_memoryFiles.push_back(*entry);
  return true;
}

// PatchEntry has no destructor that frees its data, so clearing the list alone would leak every
// file. Pointers taken from MemoryFiles are dead afterwards.
void PatchPackage::FreeMemoryFiles() {
  for (PatchEntry& entry : m_memoryFiles)
    delete[] entry.data;
  m_memoryFiles.clear();
}

bool PatchPackage::UnpackPackage(const std::string& packagePath, const std::string& outPath, void* inflateBuffer,
                                 void* compressedBuffer) {
  FreeMemoryFiles();
  // True when exactly one of the two buffers was given.
  if ((inflateBuffer == nullptr) != (compressedBuffer == nullptr)) {
    SetError(kErrBuffers);
    return false;
  }
  if (!Open(packagePath, inflateBuffer, compressedBuffer))
    return false;

  // A nonzero diff list offset marks a patch package. It is closed first because Apply opens the
  // path again and allocates its own buffers, so the caller's are not used for this kind.
  if (LoadU64(m_header + kDiffListOffsetOffset) != 0) {
    Close();
    ReleaseBuffers();
    if (outPath.empty()) {
      // Into memory means into memory: a patch package fills this object's
      // memory files rather than writing under the program folder.
      const bool ok = Apply(packagePath, std::string(), true);
      // Files unpacked before the failure are dropped, so the list ends up complete or empty.
      if (!ok)
        FreeMemoryFiles();
      return ok;
    }
    CreateDirectories(outPath, false);
    // A separate object leaves this one's state alone, while its error text is still visible here
    // because that text is process-wide.
    PatchPackage applier;
    return applier.Apply(packagePath, outPath, false);
  }

  bool ok = false;
  BlockHeader header;
  // The first block must carry both the marker and a nonzero start flag; a zero flag would mean
  // starting in the middle of a record.
  switch (ReadBlockHeader(m_file, header)) {
  case HeaderRead::Read:
    if (header.marker != kBlockMarker)
      SetError(kErrMarker);
    else if (header.startFlag == 0)
      SetError(kErrStartFlag);
    else
      ok = true;
    break;
  case HeaderRead::End:
    // Nothing follows the header: there is no record marker at all.
    SetError(kErrMarker);
    break;
  case HeaderRead::Truncated: SetError(kErrTruncated); break;
  }
  if (ok) {
    if (!outPath.empty()) {
      DeletePath(outPath, true);
      CreateDirectories(outPath, true);
    }
    ok = ExtractRecord(nullptr, m_file, header, outPath);
  }
  // Runs only for disk output, since the check maps a file by path. A mismatch returns false but
  // leaves the unpacked file in place.
  if (ok && !outPath.empty() && !VerifyFileMD5(outPath)) {
    SetError(kErrFileMd5);
    ok = false;
  }
  Close();
  ReleaseBuffers();
  return ok;
}

// Looks at the header's length and magic only. No MD5 is computed, so Open can still refuse a file
// accepted here.
bool IsPackageFile(const std::string& path) {
  FileHandle file;
  if (!file.Open(path, false, false, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL))
    return false;
  uint8_t header[kHeaderSize];
  return ReadSome(file, header, kHeaderSize) == kHeaderSize && LoadU16(header + kMagicOffset) == kMagic;
}
