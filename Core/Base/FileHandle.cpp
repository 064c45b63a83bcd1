/*
 * Keeps one native file handle together with its path and turns Win32-style access and share bits
 * into the open mode of the Os layer. A negative handle means closed, and operations on the file
 * test for it before reaching the system. Opening closes the previous file first and sets the name
 * only after everything else succeeded. Changing the length is built on seeking, so it moves the
 * file position on the way.
 */
#include "Core/Base/FileHandle.h"

#include "Platform/Os/NativeFile.h"

// The result of the open is dropped here; a caller learns of a failure through IsOpen().
FileHandle::FileHandle(std::string path) {
  if (!path.empty())
    Open(std::move(path), false, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
}

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Open(std::string path, bool openAlways, bool truncate, uint32_t access, uint32_t share,
                      uint32_t flagsAndAttributes) {
  // The path is a copy, so reopening with this object's own name works although Close() clears
  // name_.
  Close();
  Os::FileOpenMode mode;
  mode.read = (access & GENERIC_READ) != 0;
  mode.write = (access & GENERIC_WRITE) != 0;
  mode.create = openAlways;
  mode.writeThrough = (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) != 0;
  // Share values 0 and FILE_SHARE_DELETE alone open exclusively; either the read or the write bit
  // makes the file shared.
  mode.exclusive = (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0;
  Os::FileId id = Os::OpenNativeFile(path, mode);
  if (id == Os::kNoFile)
    return false;
  handle_ = id;
  if (truncate && !Truncate()) {
    // The caller asked for an empty file; one that kept its bytes is no
    // success.
    Close();
    return false;
  }
  name_ = std::move(path);
  return true;
}

void FileHandle::Close() {
  if (handle_ >= 0)
    Os::CloseNativeFile(handle_);
  handle_ = -1;
  name_.clear();
}

bool FileHandle::Read(void* buffer, uint32_t count) {
  if (handle_ < 0 || !buffer)
    return false;
  // End of file, a read error and a count of zero all give false.
  return Os::ReadNativeFile(handle_, buffer, count) > 0;
}

bool FileHandle::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (written)
    *written = 0;
  if (handle_ < 0 || !buffer)
    return false;
  int64_t n = Os::WriteNativeFile(handle_, buffer, count);
  if (written && n > 0)
    *written = static_cast<uint32_t>(n);
  return n > 0;
}

bool FileHandle::Write(const void* buffer, uint32_t count) { return Write(buffer, count, nullptr); }

int64_t FileHandle::Seek(uint32_t moveMethod, int64_t offset) {
  // The number is cast straight to Os::SeekFrom, so that enumeration must keep begin, current and
  // end as 0, 1 and 2.
  if (handle_ < 0 || moveMethod > FILE_END)
    return -1;
  return Os::SeekNativeFile(handle_, static_cast<Os::SeekFrom>(moveMethod), offset);
}

int64_t FileHandle::Tell() { return Seek(FILE_CURRENT, 0); }

int64_t FileHandle::GetSize() {
  if (handle_ < 0)
    return -1;
  return Os::NativeFileSize(handle_);
}

bool FileHandle::IsLinked(int64_t* size) {
  if (handle_ < 0) {
    if (size)
      *size = -1;
    return false;
  }
  return Os::NativeFileLinked(handle_, size);
}

bool FileHandle::SetLength(int64_t length) {
  if (handle_ < 0)
    return false;
  // At position 10, a new length of 40 ends at 10 again; at position 100 it ends at 40.
  int64_t position = Tell();
  if (position < 0 || Seek(FILE_BEGIN, length) < 0)
    return false;
  bool resized = Os::ResizeNativeFile(handle_, length);
  // A failed resize is reported even when the position could be restored.
  if (position < length)
    return Seek(FILE_BEGIN, position) >= 0 && resized;
  return resized;
}

bool FileHandle::Truncate() { return SetLength(0); }

bool FileHandle::IsEnd() {
  if (handle_ < 0)
    return false;
  int64_t size = GetSize();
  // The size test keeps two failures, both -1, from comparing equal and passing for the end.
  return size >= 0 && Tell() == size;
}

bool FileHandle::Sync() { return handle_ >= 0 && Os::SyncNativeFile(handle_); }

bool TruncateFile(std::string path) {
  Os::FileOpenMode mode;
  mode.write = true;
  mode.truncate = true;
  Os::FileId id = Os::OpenNativeFile(path, mode);
  if (id == Os::kNoFile)
    return false;
  Os::CloseNativeFile(id);
  return true;
}
