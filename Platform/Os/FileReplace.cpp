/*
 * Replaces files by filling a temporary beside the target, flushing it and renaming it into place.
 * CopyFile fills such a temporary and hands it to CommitReplacement, while ReplaceFileContent does
 * all the steps itself, relative to one open folder descriptor. Once entries of a folder have
 * changed, ForgetParentListing drops its cached listing.
 */
#include "Platform/Os/FileReplace.h"

#include "Platform/Os/FdWrite.h"
#include "Platform/Os/SystemPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace Os {

namespace {

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool SyncDescriptor(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // Some file systems cannot flush a folder; its entries are then as safe
  // as that file system makes them.
  return rc == 0 || errno == EINVAL || errno == EROFS;
}

bool SyncSystemPath(const std::string& sys, bool folder) {
  const int fd = OpenRetrying(sys.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
  if (fd < 0)
    return false;
  const bool synced = SyncDescriptor(fd);
  ::close(fd);
  return synced;
}

// Only works out the folder's path; the caller does the flushing. "/a/b" gives "/a", "/a" gives
// "/", and a name without a slash gives ".".
std::string SyncParentOf(const std::string& sys) {
  const size_t slash = sys.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? std::string("/") : sys.substr(0, slash);
}

// rename without replacing: the target appears with the whole content or
// not at all, and an existing target is never touched.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Only the answers for an unsupported flag or call lead on to the hard link; other errors, such
  // as EEXIST for a taken name, are final.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // File systems without the flag: a hard link fails on an existing target
  // just the same.
  if (::link(from.c_str(), to.c_str()) != 0)
    return false;
  ::unlink(from.c_str());
  return true;
}

} // namespace

std::string TemporarySiblingPath(std::string_view programPath) {
  return std::string(programPath) + "." + std::to_string(long(::getpid())) + ".tmp";
}

bool CommitReplacement(std::string_view temporary, std::string_view target, bool overwrite) {
  const std::string from = ToSystemPath(temporary);
  const std::string to = ToSystemPath(target);
  if (from.empty())
    return false;
  // An empty target path does not return at once but takes the failure branch below, so that the
  // temporary is removed in that case too.
  bool done = !to.empty() && SyncSystemPath(from, false);
  if (done)
    done = overwrite ? std::rename(from.c_str(), to.c_str()) == 0 : RenameNoReplace(from, to);
  if (!done) {
    ::unlink(from.c_str());
    ForgetParentListing(from);
    return false;
  }
  ForgetParentListing(from);
  ForgetParentListing(to);
  // The result is dropped on purpose: the rename has already happened, and a false here would
  // claim that the old target is still in place.
  SyncSystemPath(SyncParentOf(to), true);
  return true;
}

bool ReplaceFileContent(std::string_view target, std::string_view bytes) {
  const std::string to = ToSystemPath(target);
  const size_t slash = to.rfind('/');
  // Without a slash, npos + 1 wraps to 0 and cannot equal the size of a non-empty path. A path
  // such as "dir/" has no leaf name and is refused.
  if (to.empty() || slash + 1 == to.size())
    return false;
  const std::string leaf = slash == std::string::npos ? to : to.substr(slash + 1);
  const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
  const int folder = OpenRetrying(folderPath.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0)
    return false;
  const std::string temporary = leaf + "." + std::to_string(long(::getpid())) + ".tmp";
  int fd;
  // Creating, renaming and removing all go through the folder descriptor, so they act in the same
  // folder even if its path changes meanwhile. O_TRUNC empties a leftover from an earlier process
  // with the same id.
  do {
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  bool done = fd >= 0 && WriteAllToFd(fd, bytes.data(), bytes.size());
  // Flushed before the rename, so that the name never stands for a file
  // whose content is not on the disk yet.
  done = done && SyncDescriptor(fd);
  // close can report a late write error, so its result counts as well; it runs after a failed step
  // too, or the descriptor would leak.
  if (fd >= 0 && ::close(fd) != 0)
    done = false;
  done = done && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) == 0;
  if (!done && fd >= 0)
    ::unlinkat(folder, temporary.c_str(), 0);
  if (done)
    SyncDescriptor(folder);
  ::close(folder);
  // Done on failure as well, because the temporary was made in this folder and may have been
  // listed meanwhile.
  if (fd >= 0)
    ForgetParentListing(to);
  return done;
}

bool CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  const std::string source = ToSystemPath(from);
  if (source.empty())
    return false;
  struct stat existing;
  // lstat looks at the entry itself, so even a dangling link at the target counts as existing.
  if (!overwrite && ::lstat(ToSystemPath(to).c_str(), &existing) == 0)
    return false; // spares the copy; the rename would refuse it anyway
  const int in = OpenRetrying(source.c_str(), O_RDONLY);
  if (in < 0)
    return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const std::string temporary = TemporarySiblingPath(to);
  const std::string tempSys = ToSystemPath(temporary);
  const int out = tempSys.empty() ? -1 : OpenRetrying(tempSys.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool copied = true;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      copied = false;
    // Zero bytes mean the end of the source and leave copied true; a read error or a failed write
    // leaves it false, and the temporary is removed below.
    if (n <= 0 || !(copied = WriteAllToFd(out, chunk, size_t(n))))
      break;
  }
  ::close(in);
  if (::close(out) != 0)
    copied = false;
  if (!copied) {
    ::unlink(tempSys.c_str());
    ForgetParentListing(tempSys);
    return false;
  }
  return CommitReplacement(temporary, to, overwrite);
}

bool SyncPath(std::string_view programPath) {
  const std::string sys = ToSystemPath(programPath);
  struct stat st;
  if (sys.empty() || ::stat(sys.c_str(), &st) != 0)
    return false;
  return SyncSystemPath(sys, S_ISDIR(st.st_mode));
}

} // namespace Os
