#include "Platform/Os/FileRange.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

namespace Os {

namespace {

// Offsets beyond what the system's file offset holds are refused rather
// than wrapped.
bool FitsOffset(uint64_t offset, size_t size) {
  return offset <= static_cast<uint64_t>(LLONG_MAX) && size <= static_cast<uint64_t>(LLONG_MAX) - offset;
}

} // namespace

int64_t StreamLength(std::FILE* f) {
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0)
    return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {

// Moves size bytes at offset through pread or pwrite, again after a partial
// transfer or an interruption; false at an error or the end of the file.
template <typename Byte, typename Transfer>
bool TransferAt(int fd, uint64_t offset, Byte* p, size_t size, Transfer transfer) {
  while (size != 0) {
    const ssize_t n = transfer(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

bool ReadStreamAt(std::FILE* f, uint64_t offset, void* dest, size_t size) {
  if (!f || !FitsOffset(offset, size))
    return false;
  return TransferAt(fileno(f), offset, static_cast<char*>(dest), size, ::pread);
}

bool WriteStreamAt(std::FILE* f, uint64_t offset, const void* src, size_t size) {
  if (!f || !FitsOffset(offset, size) || std::fflush(f) != 0)
    return false;
  return TransferAt(fileno(f), offset, static_cast<const char*>(src), size, ::pwrite);
}

} // namespace Os
