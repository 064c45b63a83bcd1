#pragma once
// Writing a whole buffer to a file descriptor: short writes continue and
// interrupted calls are retried. Uses only write(2), so it is safe in a
// signal handler; any thread. Header only, no state.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace Os {

// False when a write fails or writes nothing before every byte is out.
inline bool WriteAllToFd(int fd, const char* bytes, size_t count) noexcept {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

} // namespace Os
