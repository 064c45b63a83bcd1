#pragma once
// A lock shared between processes: an exclusive flock on a lock file. The
// kernel frees it when the holder's process ends in any way, so a crashed
// holder never blocks the others for good. This stands in for the named
// mutexes of the original system.
//
// Within one process two LockFile objects on the same file also exclude each
// other (the lock belongs to the open file, not to the process).
#include <cstdint>
#include <string>
#include <string_view>

namespace Os {

class LockFile {
public:
  enum class WaitResult {
    Acquired,
    // Acquired, but the previous holder ended without releasing it (it
    // crashed or was killed): what it guarded may be half done.
    AcquiredAbandoned,
    TimedOut,
    Failed, // not open, or the system refused
  };

  LockFile() = default;
  ~LockFile(); // releases and closes
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Opens (creating it when missing) the lock file at a program path.
  bool Open(std::string_view programPath);
  // Opens the lock file for a system-wide lock name, in the user's runtime
  // folder ($XDG_RUNTIME_DIR; else `fallbackFolder`, a system path, when it
  // is a folder; else /tmp). Any bytes may form the name; those outside
  // [A-Za-z0-9._-] are escaped, so a name never leaves that folder.
  bool OpenNamed(std::string_view name, const std::string& fallbackFolder = std::string());
  // System path of the lock file OpenNamed uses for `name`.
  static std::string NamedLockPath(std::string_view name, const std::string& fallbackFolder = std::string());
  void Close();
  // Removes the lock file when no other holder has the lock (it is taken
  // for the removal, trying once; false, and the file kept, when another
  // holds it), and closes it either way. One waiting on the removed file notices when it
  // takes the lock and goes over to the file now at the path.
  bool Remove();
  bool IsOpen() const noexcept { return fd_ >= 0; }
  bool IsHeld() const noexcept { return held_; }

  // Takes the lock, waiting up to `timeoutMs` milliseconds (0: try once).
  // Holding it already answers Acquired at once.
  WaitResult Wait(uint32_t timeoutMs);
  // Gives the lock back; nothing when it is not held.
  void Release();

private:
  bool OpenSystemPath(const std::string& sys);
  WaitResult TakeOwnership();
  // The open file is still the one at the path (not removed, not replaced).
  bool IsAtPath() const;

  std::string path_; // system path
  int fd_ = -1;
  bool held_ = false;
  bool canMark_ = false; // opened for writing: the holder mark can be kept
};

} // namespace Os
