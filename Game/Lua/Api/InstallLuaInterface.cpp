#include "Game/Lua/Api/InstallLuaInterface.h"

#include <cstdlib>

#include "Core/Log/RDLogCL.h"
#include "Game/Lua/LuaBinder.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptApiFamilies.h"

namespace {

// In the catalogue's order.
const Script::LuaMethod kWindowCreationMethods[] = {
    Script::Def<&CLuaScriptLib::Lua_CreateWndByString>("Lua_CreateWndByString"),
    Script::Def<&CLuaScriptLib::Lua_FindChildM>("Lua_FindChildM"),
    Script::Def<&CLuaScriptLib::Lua_WndCreateCtrl>("Lua_WndCreateCtrl"),
    Script::Def<&CLuaScriptLib::Lua_WndLoadLayOut>("Lua_WndLoadLayOut"),
    Script::Def<&CLuaScriptLib::Lua_WndLoadLayOutFile>("Lua_WndLoadLayOutFile"),
    Script::Def<&CLuaScriptLib::Lua_WndLoadLayOutString>("Lua_WndLoadLayOutString"),
    Script::Def<&CLuaScriptLib::Lua_WndCalSize>("Lua_WndCalSize"),
};

void Bind(std::span<const Script::LuaMethod> methods) {
  if (BindLuaApiFamily(methods))
    return;
  // A family whose list drifted from the catalogue is a build fault: the
  // program stops at once instead of running scripts against half of it.
  RDLogCL::Instance()->LogException("InstallLuaInterface: the methods from \"%s\" match no family of the catalogue",
                                    methods.empty() ? "" : methods.front().name);
  std::abort();
}

} // namespace

void InstallLuaInterface() { Bind(kWindowCreationMethods); }
