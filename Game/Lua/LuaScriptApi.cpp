#include "Game/Lua/LuaScriptApi.h"

#include <cstdlib>
#include <vector>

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
  std::vector<Script::LuaMethod> methods;
  for (const LuaApiFamily& family : LuaApiFamilies())
    methods.insert(methods.end(), family.bound.begin(), family.bound.end());
  Script::RegisterLuaClass<CLuaScriptLib>(L, "CLuaScriptLib", methods);
}
