#pragma once
// The local role's 1024 event flags, which the scripts read and set, kept
// per role in "GameEventFlag.Dat" under "Config\<role name>" of the user's
// area folder (ClientEnvCL::GetUserAreaDir): never below the program
// folder, which may be read-only. The file is the 128 bytes as they lie in
// memory: flag n is bit (n mod 8) of byte (n div 8).
//
// The role name comes from the server: it becomes a folder only when it is
// one safe folder name (IsSafePathComponent); any other name leaves the
// flags zero, touches no file and writes one log line.
//
// Saves are coalesced: a change marks the set, and Save writes it once,
// replacing the whole file (SaveFileReplacing), at the end of a frame, when
// the player leaves the world and at exit. A failed write leaves the old
// file whole and keeps the change pending. The flags belong to the role they
// were loaded for: with no such role (none entered, a refused name, a file
// that exists but cannot be read) they live in memory only.
//
// Game thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class GameEventFlags {
public:
  static constexpr size_t kCount = 128;
  static constexpr int kFlagCount = static_cast<int>(kCount * 8);
  static constexpr char kFileName[] = "GameEventFlag.Dat";

  // Writes the bytes to the temporary file of a save; true when all of them
  // reached it. The default writes the file; tests put a failing one in.
  using Writer = bool (*)(const std::string& temporary, std::span<const uint8_t> bytes);

  static GameEventFlags& Instance();

  // A pending change of the previous role is saved first. Then zeroes the
  // flags and reads them from the role's file; a file that does not exist
  // is made with the 128 zero bytes (its folder made); a file that exists
  // but cannot be read stays as it is and the flags stay in memory only. A
  // file shorter than 128 bytes gives what it holds, the rest zero; bytes
  // beyond 128 are ignored. False when the name is refused or the file
  // cannot be read.
  bool LoadForRole(const std::string& roleName);
  // The role's file (program form), empty for a refused name.
  static std::string PathFor(const std::string& roleName);

  // Flag n: 1 set, 0 clear; 1 for any n outside 0..1023.
  int GetFlag(int n) const;
  // Sets flag n when value is not 0, clears it when 0, and marks the set
  // changed (also when the bit already had that value); 1. For n outside
  // 0..1023 nothing changes: 0.
  int SetFlag(int n, int value);
  // Writes a pending change to the role's file. True when nothing was
  // pending or the file now holds the flags; false when the write failed
  // (the change stays pending) or there is no role's file (then nothing is
  // written and the change is dropped from the queue, kept in memory).
  bool Save();
  bool HasPendingChange() const { return changed_; }

  // Raw bytes, in memory only (loaders and tests): Set marks nothing.
  uint8_t Get(size_t index) const { return index < kCount ? flags_[index] : 0; }
  void Set(size_t index, uint8_t value) {
    if (index < kCount)
      flags_[index] = value;
  }
  const std::array<uint8_t, kCount>& Bytes() const { return flags_; }
  void Clear() { flags_.fill(0); }

  // Null restores the default writer.
  void SetWriterForTest(Writer writer);
  // Forgets the role, the flags and a pending change (tests).
  void ResetForTest();

private:
  std::array<uint8_t, kCount> flags_{};
  std::string path_; // the role's file; empty: memory only
  bool changed_ = false;
  bool failing_ = false; // the last write failed (logged once per run of failures)
  Writer writer_ = nullptr;
};
