#pragma once
// Open files by number: the layer under the engine's file object. All
// functions report failure by result (-1 or false) and never throw.
#include <cstdint>
#include <string_view>

namespace Os {

using FileId = int;
constexpr FileId kNoFile = -1;

struct FileOpenMode {
  bool read = false;
  bool write = false;
  bool create = false;       // create a missing file
  bool truncate = false;     // empty the file as it opens (needs write)
  bool writeThrough = false; // each write reaches the disk before returning
  // No other open of the file through this layer, in any process, while this
  // one lasts: the open fails when the file is open elsewhere, and later
  // opens fail until it is closed. (Finer sharing rules are not kept.)
  bool exclusive = false;
};

// Opens a regular file (a folder is refused). kNoFile on failure, also when
// the file is held exclusively or, for an exclusive open, is open elsewhere.
FileId OpenNativeFile(std::string_view programPath, const FileOpenMode& mode);
void CloseNativeFile(FileId file);

// Reads up to `count` bytes, continuing after short reads until the count or
// the end of the file: bytes read, or -1 on failure.
int64_t ReadNativeFile(FileId file, void* buffer, uint32_t count);
// Writes all `count` bytes: bytes written (fewer only on failure part-way),
// or -1 when nothing could be written.
int64_t WriteNativeFile(FileId file, const void* buffer, uint32_t count);

enum class SeekFrom { Begin = 0, Current = 1, End = 2 };
// New position, or -1 (negative target, failure).
int64_t SeekNativeFile(FileId file, SeekFrom from, int64_t offset);
int64_t NativeFileSize(FileId file);
// Whether the open file still has a name in its folder (false once it was
// removed, or for a file that is not open), and its size (-1 when not open).
bool NativeFileLinked(FileId file, int64_t* size = nullptr);
// Sets the length (zero-filled when it grows); the position is unchanged.
bool ResizeNativeFile(FileId file, int64_t length);
// Waits until the file's data (and the size that reaches it) is on the disk.
bool SyncNativeFile(FileId file);

} // namespace Os
