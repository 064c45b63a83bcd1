/*
 * Sizes, syncs and decodes files named by path; the functions keep no state between calls, and
 * each opens its own handles. Decoding runs as a pipe: pieces read from the target go through the
 * decoder, whose callback writes to a second file. That file takes the target's name only once
 * every step has succeeded.
 */
#include "VeRiduvuv/TargetFile.h"

#include "Core/Base/FileHandle.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/FileSystem.h"
#include "VeRiduvuv/BodyDecoders.h"

#include <algorithm>
#include <vector>

namespace {

bool OpenTarget(FileHandle& file, const std::string& path) {
  return !path.empty() && file.Open(path, true, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    FILE_ATTRIBUTE_NORMAL);
}

constexpr uint32_t kReadPiece = 256 * 1024;

} // namespace

bool SetTargetSize(const std::string& path, int64_t size) {
  FileHandle file;
  return OpenTarget(file, path) && file.SetLength(size);
}

bool FinishTarget(const std::string& path, int64_t size) {
  FileHandle file;
  if (!OpenTarget(file, path))
    return false;
  const bool sized = file.SetLength(size);
  // The sync is attempted even when the length could not be set; true needs both to succeed.
  return file.Sync() && sized;
}

bool IsDecodedEncoding(const std::string& encoding) {
  return EqualsNoCase(encoding, "gzip") || EqualsNoCase(encoding, "deflate");
}

bool DecodeTargetInPlace(const std::string& path, int64_t size, const std::string& encoding) {
  // Checked first because the choice below takes whatever is not gzip for deflate.
  if (!IsDecodedEncoding(encoding) || size <= 0)
    return false;
  FileHandle in;
  if (!in.Open(path, false, false, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL))
    return false;
  // Beside the target, so the rename stays within one file system.
  const std::string temp = path + ".decoding";
  FileHandle out;
  if (!out.Open(temp, true, true, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                FILE_ATTRIBUTE_NORMAL))
    return false;
  bool ok = true;
  {
    BodyStreamDecoder decoder(
        EqualsNoCase(encoding, "gzip") ? BodyStreamDecoder::Encoding::kGzip : BodyStreamDecoder::Encoding::kDeflate,
        [&out](const char* p, size_t n) {
          uint32_t written = 0;
          return out.Write(p, static_cast<uint32_t>(n), &written) && written == n;
        });
    std::vector<char> buffer(kReadPiece);
    int64_t left = size;
    while (ok && left > 0) {
      // With full reads, a size of 600000 goes in pieces of 262144, 262144 and 75712 bytes.
      const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(left, kReadPiece));
      const int64_t at = in.Tell();
      // FileHandle::Read says only whether something was read: the position
      // tells how much.
      if (!in.Read(buffer.data(), piece)) {
        ok = false;
        break;
      }
      const int64_t got = in.Tell() - at;
      // Without progress left would never shrink, so a file shorter than size fails instead of
      // looping.
      if (got <= 0) {
        ok = false;
        break;
      }
      left -= got;
      ok = decoder.Feed(buffer.data(), static_cast<size_t>(got));
    }
    ok = ok && decoder.Finish();
  }
  in.Close();
  // Synced before the rename, so that the target's name is not given to data still unwritten.
  ok = ok && out.Sync();
  out.Close();
  if (!ok || !Os::RenamePath(temp, path)) {
    Os::RemoveFile(temp);
    return false;
  }
  return true;
}
