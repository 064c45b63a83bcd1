// luarun FOLDER NAME
//
// Runs the client's script manager with FOLDER as the program folder: the
// area folders are set up as at start-up (no area id), the state is built,
// and the script NAME is loaded with LoadFile, found in the script folders
// as the client finds it. The debugger output (every Lua report) goes to
// stderr. Exit status 0 when LoadFile returned true, 1 when it did not, 2
// for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: luarun FOLDER NAME\n");
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "luarun: %s is not a folder\n", argv[1]);
    return 2;
  }
  Os::SetDebugOutputEnabled(true);
  SetProgramFolder(Os::FromSystemPath(folder.lexically_normal().string()));
  ClientEnvCL::Instance().InitOverrideDirs();
  LuaScriptManager* manager = LuaScriptManager::GetInstance();
  manager->Init();
  return manager->LoadFile(Os::GbkFromUtf8(argv[2]), false) ? 0 : 1;
}
