#include "Core/Env/ClientEnvCL.h"

#include <memory>

#include "Core/Base/FileHelpers.h"

namespace {

std::unique_ptr<ClientEnvCL>& Slot() {
  static std::unique_ptr<ClientEnvCL> env;
  return env;
}

// The area's own folder when it exists, else the program's.
std::string Override(const std::string& base, const char* name) {
  std::string candidate = base + "\\" + name;
  if (IsDirectory(candidate.c_str()))
    return candidate;
  return GetExePath() + "\\" + name;
}

} // namespace

ClientEnvCL& ClientEnvCL::Instance() {
  auto& env = Slot();
  if (!env)
    env.reset(new ClientEnvCL());
  return *env;
}

void ClientEnvCL::ResetForTest() { Slot().reset(new ClientEnvCL()); }

// The area folder below the program folder is only read (the install may be
// read-only): nothing is made there. What the client writes for the area
// goes below the user folder (GetUserAreaDir), made by its writers.
ClientEnvCL::ClientEnvCL() : areaDir_(GetExePath() + "\\extra") {}

void ClientEnvCL::SetAreaId(const std::string& id) {
  areaId_ = id.empty() || IsSafePathComponent(id) ? id : std::string("0");
  areaIdSet_ = true;
  areaDir_ += "\\" + areaId_;
}

std::string ClientEnvCL::GetUserAreaDir() const {
  std::string dir = GetUserPath() + "\\extra";
  if (areaIdSet_)
    dir += "\\" + areaId_;
  return dir;
}

void ClientEnvCL::InitOverrideDirs() {
  const std::string base = GetExePath() + "\\extra\\" + areaId_;
  guiLayoutDir_ = Override(base, "guilayout\\");
  dbDir_ = Override(base, "db");
  settingDir_ = Override(base, "setting");
  guiScriptDir_ = Override(base, "guiscript\\");
  taskDir_ = Override(base, "task");
  mapDir_ = Override(base, "map\\");
}
