#include "Game/Lua/LuaScriptApi.h"

#include <cstdlib>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaBinder.h"
#include "Game/Lua/LuaScriptApiFamilies.h"

CLuaScriptLib* g_pLuaScriptLib = [] {
  std::atexit([] {
    delete g_pLuaScriptLib;
    g_pLuaScriptLib = nullptr;
  });
  return new CLuaScriptLib();
}();

CLuaScriptLib::CLuaScriptLib() = default;
CLuaScriptLib::~CLuaScriptLib() = default;

void RegisterLuaScriptLib(Script::CLuaScript& script) {
  lua_State* L = script.GetLuaState();
  if (!L)
    return;
  if (!IsLuaInterfaceInstalled()) {
    // A program that forgot the install call would run every script
    // against an empty interface: said once in the log (an information
    // line: the error log would take every later line of the run).
    static bool said = false;
    if (!said) {
      said = true;
      RDLogCL::Instance()->LogF(
          "CLuaScriptLib: the Lua interface is not installed (InstallLuaInterface); "
          "scripts find no method of \"UI\"");
    }
  }
  std::vector<Script::LuaMethod> methods;
  for (const LuaApiFamily& family : LuaApiFamilies())
    methods.insert(methods.end(), family.bound.begin(), family.bound.end());
  Script::RegisterLuaClass<CLuaScriptLib>(L, "CLuaScriptLib", methods);
}
