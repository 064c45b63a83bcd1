#pragma once
// Result tables of the data families of the Lua interface: a new table of
// the running state, and "LuaRet" set to the table that one of the
// interface's builders (CLuaScriptLib::LuaHelp_Make...) makes. The builders'
// holder is one table per state, made once and reused, so that a read that
// hands out a table costs the table and nothing around it.
//
// Game thread only.
#include <cstdint>

#include "Game/Lua/LuaObject.h"

namespace luaresult {

// Invalid when there is no state.
Script::LuaObject NewTable();

// LuaRet := {a, b}, a new table; false without a state.
bool SetLuaRetPair(int32_t a, int32_t b);

// The running state's holder (invalid without a state), and LuaRet := what
// a builder left at holder["return"], which is then cleared; false
// without a state.
Script::LuaObject& Holder();
bool MoveResultToLuaRet();

template <class Build>
bool SetLuaRetBuilt(Build build) {
  Script::LuaObject& holder = Holder();
  if (!holder.IsValid())
    return false;
  build(holder);
  return MoveResultToLuaRet();
}

} // namespace luaresult
