/*
 * Turns a failed Lua status into a callback report and reads values from a state that derived code
 * opens. The function and chunk names feed the location text until ReportError clears them.
 */
#include "Game/Lua/CLuaState.h"

#include <lua.hpp>

#include "Game/Lua/LuaTrace.h"

namespace Script {

CLuaState::CLuaState() : errorCallback_(DefaultErrorReport), life_(std::make_shared<LuaStateLife>()) {}

CLuaState::~CLuaState() = default;

LuaObject CLuaState::NewTable() {
  if (!L_)
    return LuaObject();
  lua_createtable(L_, 0, 0);
  // The object is built from the stack slot, so the pop must come after it.
  LuaObject table(life_, -1);
  lua_pop(L_, 1);
  return table;
}

void* CLuaState::GetGlobalUserData(const char* name) {
  if (!L_ || !name)
    return nullptr;
  lua_pushstring(L_, name);
  // A raw read runs no __index metamethod of the globals table.
  lua_rawget(L_, LUA_GLOBALSINDEX);
  void* address = lua_isuserdata(L_, -1) ? lua_touserdata(L_, -1) : nullptr;
  lua_pop(L_, 1);
  return address;
}

void CLuaState::ReportError(int status) {
  if (status != 0 && L_) {
    const char* message = lua_gettop(L_) > 0 ? lua_tostring(L_, -1) : nullptr;
    // The message lives on the stack; keep a copy past the pop.
    std::string text = message ? message : std::string();
    if (lua_gettop(L_) > 0)
      lua_pop(L_, 1);
    if (errorCallback_)
      errorCallback_(status, functionName_.c_str(), message ? text.c_str() : nullptr);
  }
  // Cleared on success too, so a later report cannot carry stale names.
  chunkName_.clear();
  functionName_.clear();
}

std::string CLuaState::GetErrorLocation() const {
  std::string location;
  if (!functionName_.empty())
    location = "函数:(" + functionName_ + ")";
  if (!chunkName_.empty()) {
    if (!location.empty())
      location += ", ";
    location += "文件:" + chunkName_;
  }
  return location.empty() ? location : "[LuaErr] " + location;
}

} // namespace Script
