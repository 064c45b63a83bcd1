#pragma once
// Result tables of the data families of the Lua interface: a new table of
// the running state, and "LuaRet" set to the table that one of the
// interface's builders (CLuaScriptLib::LuaHelp_Make...) makes.
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaObject.h"
#include "Game/Lua/LuaScriptManager.h"

namespace luaresult {

// Invalid when there is no state.
inline Script::LuaObject NewTable() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script ? script->NewTable() : Script::LuaObject();
}

// LuaRet := what build(holder) left at holder["return"]; false without a
// state.
template <class Build>
bool SetLuaRetBuilt(Build build) {
  Script::LuaObject holder = NewTable();
  if (!holder.IsValid())
    return false;
  build(holder);
  LuaHelp::SetLuaRetObject(holder.GetField("return"));
  return true;
}

} // namespace luaresult
