// luarun FOLDER NAME
//
// Runs the client's script manager with FOLDER as the program folder: the
// area folders are set up as at start-up (no area id), the state is built,
// and the script NAME is loaded with LoadFile, found in the script folders
// as the client finds it. The debugger output (every Lua report) goes to
// stderr, each error once: the client follows the message handler's report
// of a run-time error with a second one that only repeats its status, which
// is left out here. Exit status 0 when LoadFile returned true, 1 when it did
// not (also when no script folder holds NAME), 2 for a wrong command line.
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaTrace.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

namespace {

// A run-time error reaches the callback without its message when the
// message handler has reported it already.
void ReportOnce(int code, const char* where, const char* message) {
  if (code == LUA_ERRRUN && !message)
    return;
  Script::DefaultErrorReport(code, where, message);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: luarun FOLDER NAME\n"
                 "  runs the script NAME (\".lua\" added when missing, any case) from the guiscript\n"
                 "  folders of the program folder FOLDER as the client loads it; Lua reports go to\n"
                 "  stderr; exit status 0 when it ran without error, else 1\n");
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
  if (Script::CLuaScript* script = manager->GetScript())
    script->SetErrorCallback(ReportOnce);
  const std::string name = Os::GbkFromUtf8(argv[2]);
  if (manager->FindScriptFile(EndsWithNoCase(name, ".lua") && name.size() > 4 ? name : name + ".lua").empty()) {
    std::fprintf(stderr, "luarun: no script %s in the script folders of %s\n", argv[2], argv[1]);
    return 1;
  }
  return manager->LoadFile(name, false) ? 0 : 1;
}
