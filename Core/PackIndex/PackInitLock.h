#pragma once
// The initialisation lock: one lock per program folder, shared by every
// client started from that folder, so that only one of them builds or
// merges the packs at a time. The kernel frees it when its holder ends, in
// any way. Its file "Game-<name>.lock" is in $XDG_RUNTIME_DIR, else in the
// user folder (GetUserPath); a client that ends in order removes it unless
// another one holds it.
#include <cstdint>
#include <string>

#include "Platform/Os/LockFile.h"

class PackInitLock {
public:
  static constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;

  // Opens (or creates) the lock of `programFolder` without taking it.
  explicit PackInitLock(const std::string& programFolder);

  // The lock's name: the program folder with every '\' and ':' taken out
  // and letters lower-cased ("C:\Games\Client" -> "cgamesclient"), at most
  // 255 bytes. Two-byte characters are kept as they are.
  static std::string MakeName(const std::string& programFolder);

  const std::string& Name() const { return name_; }

  // Takes the lock, waiting up to `ms` milliseconds. True when taken, also
  // when the last holder died holding it (what it left half done is
  // repaired by the next update pass), and when no lock could be opened.
  // False on a time-out or a failure of the system. Waits nest: a holder
  // that waits again holds it until it has released as often.
  bool Wait(uint32_t ms);
  void Release();
  bool IsHeld() const { return lock_.IsHeld(); }
  // The lock file goes, unless another client holds the lock; the lock is
  // closed either way (the end of the program; a later Wait opens it anew).
  void Remove();

private:
  std::string name_;
  Os::LockFile lock_;
  uint32_t depth_ = 0; // waits not yet released
};
