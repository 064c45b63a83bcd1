/*
 * Holds one role's flags in a byte array and moves them between memory and that role's file.
 * LoadForRole binds the path; after that GetFlag and SetFlag work on the array alone, and SetFlag
 * only marks it changed for a later Save. The path doubles as the permission to write: while it is
 * empty, changes stay in memory. The LuaHelp functions at the end pass script calls to the one
 * shared instance.
 */
#include "Game/Lua/GameEventFlags.h"

#include <cstdio>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Lua/LuaHelp.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

bool WriteFlagBytes(const std::string& temporary, std::span<const uint8_t> bytes) {
  std::FILE* f = Os::OpenFile(temporary, "wb");
  if (!f)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered bytes may reach the file only at this point.
  return std::fclose(f) == 0 && written;
}

} // namespace

GameEventFlags& GameEventFlags::Instance() {
  static GameEventFlags flags;
  return flags;
}

std::string GameEventFlags::PathFor(const std::string& roleName) {
  if (!IsSafePathComponent(roleName))
    return {};
  return ClientEnvCL::Instance().GetUserAreaDir() + "\\Config\\" + roleName + "\\" + kFileName;
}

bool GameEventFlags::LoadForRole(const std::string& roleName) {
  // What the previous role changed in its last frame is its own.
  Save();
  // The save above needs the old flags and path together, so both are reset only after it.
  flags_.fill(0);
  path_.clear();
  changed_ = false;
  failing_ = false;
  const std::string path = PathFor(roleName);
  if (path.empty()) {
    RDLogCL::Instance()->LogF("The role name is not a single folder name; its event flags stay zero");
    return false;
  }
  if (Os::QueryPath(path).exists) {
    const auto bytes = Os::ReadWholeFile(path);
    if (!bytes) {
      // Rewriting it would wipe the role's progress for a passing error.
      RDLogCL::Instance()->LogF("GameEventFlag.Dat cannot be read; the role's event flags stay in memory only");
      return false;
    }
    // A file of 40 bytes fills flags 0 to 319; the others keep the zeros set above.
    std::memcpy(flags_.data(), bytes->data(), bytes->size() < kCount ? bytes->size() : kCount);
    path_ = path;
    return true;
  }
  EnsureUserFolder();
  CreateDirectories(path, true);
  path_ = path;
  // Without this mark Save would return at once and make no file. If the write fails, the load
  // still gives true and the change stays pending.
  changed_ = true;
  Save();
  return true;
}

int GameEventFlags::GetFlag(int n) const {
  // A negative n becomes a huge unsigned value (-1 turns into 4294967295), so one comparison
  // rejects both ends of the range.
  const auto index = static_cast<uint32_t>(n);
  if (index >= static_cast<uint32_t>(kFlagCount))
    return 1;
  return (flags_[index >> 3] >> (index & 7)) & 1;
}

int GameEventFlags::SetFlag(int n, int value) {
  const auto index = static_cast<uint32_t>(n);
  if (index >= static_cast<uint32_t>(kFlagCount))
    return 0;
  // For n = 10 the byte index is 1 and the mask is 1 << 2 = 4; the other bits of that byte keep
  // their values.
  const auto bit = static_cast<uint8_t>(1u << (index & 7));
  uint8_t& byte = flags_[index >> 3];
  byte = static_cast<uint8_t>(value != 0 ? (byte | bit) : (byte & ~bit));
  changed_ = true;
  return 1;
}

bool GameEventFlags::Save() {
  if (!changed_)
    return true;
  // Dropping the mark makes this false come once per change: the next Save finds nothing pending
  // and gives true until SetFlag marks the set again.
  if (path_.empty()) {
    changed_ = false;
    return false;
  }
  const Writer writer = writer_ ? writer_ : &WriteFlagBytes;
  const std::span<const uint8_t> bytes(flags_);
  if (SaveFileReplacing(path_, [writer, bytes](const std::string& temporary) { return writer(temporary, bytes); })) {
    changed_ = false;
    failing_ = false;
    return true;
  }
  if (!failing_)
    RDLogCL::Instance()->LogF("GameEventFlag.Dat could not be written; the change is kept and tried again");
  failing_ = true;
  return false;
}

void GameEventFlags::SetWriterForTest(Writer writer) { writer_ = writer; }

void GameEventFlags::ResetForTest() {
  flags_.fill(0);
  path_.clear();
  changed_ = false;
  failing_ = false;
  writer_ = nullptr;
}

// The scripts' side of the flags.

int LuaHelp::GetGameEventFlag(int n) { return GameEventFlags::Instance().GetFlag(n); }

int LuaHelp::SetGameEventFlag(int n, int value) { return GameEventFlags::Instance().SetFlag(n, value); }

bool LuaHelp::SaveGameEventFlags() { return GameEventFlags::Instance().Save(); }
