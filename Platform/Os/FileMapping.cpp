/*
 * Serves ranges of one open file through a single window, either mapped or copied into a reused
 * buffer. Open records the descriptor and the size once, and both window calls check their range
 * against that recorded size. Each of them drops the current mapping first, so a pointer from
 * MapWindow is dead after the next window call of either kind.
 */
#include "Platform/Os/FileMapping.h"

#include "Platform/Os/NativeFile.h"

#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>

namespace Os {

uint32_t AllocationGranularity() noexcept {
  static const uint32_t value = [] {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<uint32_t>(page) : 4096u;
  }();
  return value;
}

FileMapping::~FileMapping() { Close(); }

bool FileMapping::Open(std::string_view programPath) {
  Close();
  FileOpenMode mode;
  mode.read = true;
  int fd = OpenNativeFile(programPath, mode);
  if (fd < 0)
    return false;
  int64_t size = NativeFileSize(fd);
  if (size < 0) {
    CloseNativeFile(fd);
    return false;
  }
  file_ = fd;
  size_ = static_cast<uint64_t>(size);
  return true;
}

void FileMapping::Close() {
  UnmapWindow();
  if (file_ >= 0)
    CloseNativeFile(file_);
  file_ = -1;
  size_ = 0;
}

const uint8_t* FileMapping::MapWindow(uint64_t offset, uint32_t length) {
  UnmapWindow();
  // Subtracting instead of adding keeps a huge offset plus length from wrapping; offset < size_ is
  // tested first, so the difference cannot go below zero.
  if (file_ < 0 || length == 0 || offset >= size_ || length > size_ - offset)
    return nullptr;
  // mmap takes only page-aligned offsets. With 4096-byte pages, offset 5000 and length 100 give
  // aligned 4096, span 1004 and a result 904 bytes into the mapping.
  uint64_t aligned = offset - offset % AllocationGranularity();
  size_t span = static_cast<size_t>(offset - aligned) + length;
  void* p = mmap(nullptr, span, PROT_READ, MAP_SHARED, file_, static_cast<off_t>(aligned));
  if (p == MAP_FAILED)
    return nullptr;
  base_ = p;
  baseLength_ = span;
  return static_cast<const uint8_t*>(p) + (offset - aligned);
}

const uint8_t* FileMapping::ReadWindow(uint64_t offset, uint32_t length) {
  UnmapWindow();
  if (file_ < 0 || length == 0 || offset >= size_ || length > size_ - offset)
    return nullptr;
  if (readCapacity_ < length) {
    readBuffer_.reset();
    readBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(length);
    readCapacity_ = length;
  }
  for (size_t done = 0; done < length;) {
    const ssize_t n = pread(file_, readBuffer_.get() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return nullptr; // a read error, or the file is shorter than it was
    done += static_cast<size_t>(n);
  }
  return readBuffer_.get();
}

void FileMapping::UnmapWindow() {
  if (base_)
    munmap(base_, baseLength_);
  base_ = nullptr;
  baseLength_ = 0;
}

} // namespace Os
