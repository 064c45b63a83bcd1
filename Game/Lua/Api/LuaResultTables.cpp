/*
 * Makes tables in the running script state and hands them to scripts as LuaRet. A pair is built
 * and set directly. A builder's result goes through one shared holder: Holder() ties it to the
 * current state, the builder fills it, and MoveResultToLuaRet() moves the table over with raw
 * stack calls.
 */
#include "Game/Lua/Api/LuaResultTables.h"

#include <lua.hpp>

#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

lua_State* RunningState() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script ? script->GetLuaState() : nullptr;
}

} // namespace

namespace luaresult {

Script::LuaObject NewTable() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script ? script->NewTable() : Script::LuaObject();
}

bool SetLuaRetPair(int32_t a, int32_t b) {
  Script::LuaObject pair = NewTable();
  if (!pair.IsValid())
    return false;
  pair.SetIndex(1, static_cast<double>(a));
  pair.SetIndex(2, static_cast<double>(b));
  LuaHelp::SetLuaRetObject(pair);
  return true;
}

Script::LuaObject& Holder() {
  // Kept for the process: a state that closed leaves it invalid, and the
  // next state gets a new one.
  static Script::LuaObject* const holder = new Script::LuaObject();
  lua_State* L = RunningState();
  if (L && holder->State() != L)
    *holder = NewTable();
  else if (!L)
    *holder = Script::LuaObject();
  return *holder;
}

bool MoveResultToLuaRet() {
  Script::LuaObject& holder = Holder();
  lua_State* L = holder.State();
  if (!L || !holder.Push())
    return false;
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  // The global's name goes in first because lua_rawset wants the key below the value; -3 is then
  // the holder, under both strings.
  lua_pushliteral(L, "LuaRet");
  lua_pushliteral(L, "return");
  lua_rawget(L, -3);
  lua_rawset(L, LUA_GLOBALSINDEX);
  // Cleared so that a later builder that leaves nothing yields nil, not this table again.
  lua_pushliteral(L, "return");
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

} // namespace luaresult
