/*
 * Registers the script interface in a newly opened Lua state, then sets its globals by raw access,
 * which runs no metamethods.
 */
#include "Game/Lua/CScriptState.h"

#include <lua.hpp>

#include "Game/Lua/LuaBinder.h"
#include "Game/Lua/LuaScriptApi.h"

namespace {

int Close(lua_State* L) {
  lua_pushliteral(L, "");
  return 1;
}

} // namespace

CScriptState::CScriptState() {
  lua_State* L = script_.GetLuaState();
  if (!L)
    return;
  RegisterLuaScriptLib(script_);
  lua_pushliteral(L, "UI");
  Script::PushObjectReference(L, g_pLuaScriptLib);
  lua_rawset(L, LUA_GLOBALSINDEX);
  lua_pushliteral(L, "close");
  lua_rawget(L, LUA_GLOBALSINDEX);
  // Only a userdata already under this name is kept; nil or a function is replaced.
  const bool taken = lua_isuserdata(L, -1);
  lua_pop(L, 1);
  if (!taken) {
    lua_pushliteral(L, "close");
    lua_pushcfunction(L, Close);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
}

CScriptState::~CScriptState() = default;
