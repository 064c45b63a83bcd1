#include "Platform/Os/NativeFile.h"

#include "Platform/Os/SystemPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

namespace Os {

FileId OpenNativeFile(std::string_view programPath, const FileOpenMode& mode) {
  std::string sys = ToSystemPath(programPath);
  if (sys.empty())
    return kNoFile;
  int flags = O_CLOEXEC;
  if (mode.read && mode.write)
    flags |= O_RDWR;
  else if (mode.write)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  if (mode.create)
    flags |= O_CREAT;
  if (mode.writeThrough)
    flags |= O_DSYNC;
  struct stat before;
  bool existed = stat(sys.c_str(), &before) == 0;
  int fd;
  do {
    fd = open(sys.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return kNoFile;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kNoFile;
  }
  // Every open holds a shared flock, an exclusive one holds it alone; the
  // kernel drops it with the last descriptor, so a crash leaves no trace.
  if (flock(fd, (mode.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    close(fd);
    return kNoFile;
  }
  // Emptied only once the open is allowed, so a refused open changes nothing.
  if (mode.truncate && (!mode.write || ftruncate(fd, 0) != 0)) {
    close(fd);
    return kNoFile;
  }
  if (!existed)
    ForgetParentListing(sys);
  return fd;
}

void CloseNativeFile(FileId file) {
  if (file >= 0)
    close(file);
}

namespace {

// Moves `count` bytes through read or write, continuing after short and
// interrupted transfers: bytes moved (fewer at the end of the file or after
// a failure part-way), or -1 when a failure moved nothing.
template <class Byte, class Transfer>
int64_t TransferAll(FileId file, Byte* p, uint32_t count, Transfer transfer) {
  if (file < 0)
    return -1;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = transfer(file, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return done ? static_cast<int64_t>(done) : -1;
    }
    if (n == 0)
      break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

} // namespace

int64_t ReadNativeFile(FileId file, void* buffer, uint32_t count) {
  return TransferAll(file, static_cast<char*>(buffer), count, ::read);
}

int64_t WriteNativeFile(FileId file, const void* buffer, uint32_t count) {
  return TransferAll(file, static_cast<const char*>(buffer), count, ::write);
}

int64_t SeekNativeFile(FileId file, SeekFrom from, int64_t offset) {
  if (file < 0)
    return -1;
  int whence = from == SeekFrom::Begin ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t pos = lseek(file, static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t NativeFileSize(FileId file) {
  struct stat st;
  if (file < 0 || fstat(file, &st) != 0)
    return -1;
  return static_cast<int64_t>(st.st_size);
}

bool NativeFileLinked(FileId file, int64_t* size) {
  struct stat st;
  const bool open = file >= 0 && fstat(file, &st) == 0;
  if (size)
    *size = open ? static_cast<int64_t>(st.st_size) : -1;
  return open && st.st_nlink > 0;
}

bool ResizeNativeFile(FileId file, int64_t length) {
  if (file < 0 || length < 0)
    return false;
  int rc;
  do {
    rc = ftruncate(file, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool SyncNativeFile(FileId file) {
  if (file < 0)
    return false;
  int rc;
  do {
    rc = fdatasync(file);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

} // namespace Os
