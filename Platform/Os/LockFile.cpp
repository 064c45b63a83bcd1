#include "Platform/Os/LockFile.h"

#include "Platform/Os/SystemPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Os {

namespace {

// A real clock: the wait must end even while tests fake the game tick.
// (<chrono> cannot be used here: it does not build with the GB2312 literals.)
int64_t LockClockMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool IsFolder(const char* path) {
  struct stat st;
  return path && *path == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

LockFile::~LockFile() { Close(); }

std::string LockFile::NamedLockPath(std::string_view name, const std::string& fallbackFolder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path = IsFolder(runtime)                  ? std::string(runtime)
                     : IsFolder(fallbackFolder.c_str()) ? fallbackFolder
                                                        : std::string("/tmp");
  if (path.size() > 1 && path.back() == '/')
    path.pop_back();
  path += "/Game-";
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : name) {
    bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (plain) {
      path += static_cast<char>(c);
    } else {
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 15];
    }
  }
  path += ".lock";
  return path;
}

bool LockFile::Open(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  return !sys.empty() && OpenSystemPath(sys);
}

bool LockFile::OpenNamed(std::string_view name, const std::string& fallbackFolder) {
  return OpenSystemPath(NamedLockPath(name, fallbackFolder));
}

bool LockFile::OpenSystemPath(const std::string& sys) {
  Close();
  // O_NOFOLLOW: in a shared folder such as /tmp another user could plant a
  // link to make us create or write some other file.
  int fd = open(sys.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  canMark_ = fd >= 0;
  if (fd < 0 && errno == EACCES)
    fd = open(sys.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  if (canMark_)
    ForgetParentListing(sys);
  fd_ = fd;
  path_ = sys;
  return true;
}

bool LockFile::IsAtPath() const {
  struct stat open, named;
  return fstat(fd_, &open) == 0 && open.st_nlink > 0 && lstat(path_.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool LockFile::Remove() {
  if (fd_ < 0)
    return false;
  const WaitResult taken = Wait(0);
  if (taken != WaitResult::Acquired && taken != WaitResult::AcquiredAbandoned) {
    Close();
    return false;
  }
  // Held: no one else can be between taking the lock and checking the path.
  const bool removed = unlink(path_.c_str()) == 0;
  if (removed)
    ForgetParentListing(path_);
  Close();
  return removed;
}

void LockFile::Close() {
  Release();
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
  canMark_ = false;
  path_.clear();
}

LockFile::WaitResult LockFile::Wait(uint32_t timeoutMs) {
  if (fd_ < 0)
    return WaitResult::Failed;
  if (held_)
    return WaitResult::Acquired;
  const int64_t deadline = LockClockMs() + timeoutMs;
  for (;;) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      if (IsAtPath())
        return TakeOwnership();
      // Its holder removed the file on the way out: the lock now lives in
      // the file at the path (made anew when missing).
      const std::string path = path_;
      if (!OpenSystemPath(path))
        return WaitResult::Failed;
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR)
      return WaitResult::Failed;
    int64_t left = deadline - LockClockMs();
    if (left <= 0)
      return WaitResult::TimedOut;
    usleep(static_cast<useconds_t>(std::min<int64_t>(left, 2) * 1000));
  }
}

// A holder keeps a mark in the file while it holds the lock and wipes it on
// release; a mark found on taking the lock tells that the last holder died.
LockFile::WaitResult LockFile::TakeOwnership() {
  held_ = true;
  if (!canMark_)
    return WaitResult::Acquired;
  char mark[32];
  ssize_t n = pread(fd_, mark, sizeof(mark), 0);
  bool abandoned = n > 0;
  int len = std::snprintf(mark, sizeof(mark), "%ld\n", static_cast<long>(getpid()));
  if (ftruncate(fd_, 0) != 0 || pwrite(fd_, mark, static_cast<size_t>(len), 0) != len) {
    // Without the mark the next holder cannot tell a crash from a release;
    // the lock itself still works.
  }
  return abandoned ? WaitResult::AcquiredAbandoned : WaitResult::Acquired;
}

void LockFile::Release() {
  if (!held_)
    return;
  if (canMark_ && ftruncate(fd_, 0) != 0) {
    // The next holder will report the lock abandoned; nothing else to do.
  }
  flock(fd_, LOCK_UN);
  held_ = false;
}

} // namespace Os
