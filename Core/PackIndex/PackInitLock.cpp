/*
 * Turns a program folder into a lock name and guards the lock of that name with a count of nested
 * waits. Only the outermost Wait and its matching Release take and free the lock itself. Remove
 * zeroes the count and closes the lock.
 */
#include "Core/PackIndex/PackInitLock.h"

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/UserFolders.h"

namespace {

// Where the lock file goes when the user has no runtime folder: the user
// folder (made when missing), never a folder all users share.
std::string InitLockFallbackFolder() {
  const std::string runtime = Os::EnvironmentFolder("XDG_RUNTIME_DIR");
  if (!runtime.empty() && IsDirectory(runtime.c_str()))
    return std::string();
  return EnsureUserFolder() ? Os::ToSystemPath(GetUserPath()) : std::string();
}

} // namespace

PackInitLock::PackInitLock(const std::string& programFolder) : name_(MakeName(programFolder)) {
  lock_.OpenNamed(name_, InitLockFallbackFolder());
}

void PackInitLock::Remove() {
  depth_ = 0;
  lock_.Remove();
}

std::string PackInitLock::MakeName(const std::string& programFolder) {
  std::string name;
  for (size_t i = 0; i < programFolder.size();) {
    // The second byte of a GBK character can equal '\' or a capital letter, so whole characters
    // are stepped over and two-byte ones copied untouched.
    const size_t n = Os::GbkCharLength(programFolder, i);
    if (n == 2) {
      name.append(programFolder, i, 2);
    } else {
      const char c = programFolder[i];
      if (c != '\\' && c != ':')
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    i += n;
  }
  if (name.size() > 255) {
    // Cut before a two-byte character rather than through it.
    size_t keep = 0;
    for (size_t i = 0; i < name.size();) {
      const size_t n = Os::GbkCharLength(name, i);
      // A two-byte character starting at index 254 would make 256 bytes, so the name ends at 254.
      if (i + n > 255)
        break;
      i += n;
      keep = i;
    }
    name.resize(keep);
  }
  return name;
}

bool PackInitLock::Wait(uint32_t ms) {
  if (!lock_.IsOpen())
    lock_.OpenNamed(name_, InitLockFallbackFolder()); // after Remove
  // The caller goes on without a lock, and depth_ stays 0.
  if (!lock_.IsOpen())
    return true;
  if (depth_ != 0) {
    ++depth_;
    return true;
  }
  switch (lock_.Wait(ms)) {
  case Os::LockFile::WaitResult::Acquired:
  case Os::LockFile::WaitResult::AcquiredAbandoned: depth_ = 1; return true;
  default: return false;
  }
}

void PackInitLock::Release() {
  // Depth 0 also covers a Wait that went on without a lock.
  if (depth_ == 0 || --depth_ != 0)
    return;
  lock_.Release();
}
