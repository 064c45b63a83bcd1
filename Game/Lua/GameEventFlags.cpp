#include "Game/Lua/GameEventFlags.h"

#include <cstdio>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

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
  flags_.fill(0);
  const std::string path = PathFor(roleName);
  if (path.empty()) {
    RDLogCL::Instance()->LogF("The role name is not a single folder name; its event flags stay zero");
    return false;
  }
  if (const auto bytes = Os::ReadWholeFile(path)) {
    std::memcpy(flags_.data(), bytes->data(), bytes->size() < kCount ? bytes->size() : kCount);
    return true;
  }
  EnsureUserFolder();
  CreateDirectories(path, true);
  if (std::FILE* f = Os::OpenFile(path, "wb")) {
    std::fwrite(flags_.data(), 1, kCount, f);
    std::fclose(f);
  }
  return true;
}
