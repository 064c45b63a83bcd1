#pragma once
// The local role's 128 event flags, which the scripts read and set, kept
// per role in "GameEventFlag.Dat" under "Config\<role name>" of the user's
// area folder (ClientEnvCL::GetUserAreaDir): never below the program
// folder, which may be read-only.
//
// The role name comes from the server: it becomes a folder only when it is
// one safe folder name (IsSafePathComponent); any other name leaves the
// flags zero, touches no file and writes one log line. Game thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class GameEventFlags {
public:
  static constexpr size_t kCount = 128;
  static constexpr char kFileName[] = "GameEventFlag.Dat";

  static GameEventFlags& Instance();

  // Zeroes the flags, then reads them from the role's file; a file that
  // cannot be opened is written with the 128 zero bytes (its folder made).
  // A file shorter than 128 bytes gives what it holds, the rest zero. False
  // when the name is refused (nothing read or written).
  bool LoadForRole(const std::string& roleName);
  // The role's file (program form), empty for a refused name.
  static std::string PathFor(const std::string& roleName);

  uint8_t Get(size_t index) const { return index < kCount ? flags_[index] : 0; }
  void Set(size_t index, uint8_t value) {
    if (index < kCount)
      flags_[index] = value;
  }
  const std::array<uint8_t, kCount>& Bytes() const { return flags_; }
  void Clear() { flags_.fill(0); }

private:
  std::array<uint8_t, kCount> flags_{};
};
