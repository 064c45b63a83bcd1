/*
 * Turns the Lua value on top of the stack into a CLuaParam tree and checks its type against the
 * one the caller expects. PopResult sets the owner, has ReadValue recurse through nested tables
 * while keeping the stack height unchanged, then pops the value and reports a mismatch. The set of
 * open tables lives for one PopResult call and is shared by the whole recursion.
 */
#include "Game/Lua/CLuaParamHelper.h"

#include <lua.hpp>

#include <set>

#include "Core/Log/BoundedFormat.h"
#include "Game/Lua/LuaTrace.h"

namespace Script {
namespace {

// Reads the value at `index` (a negative index counted from the top) without
// popping it. `open` holds the tables being read, so a table that contains
// itself ends as nil instead of recursing for ever.
void ReadValue(lua_State* L, int index, CLuaParam& out, std::set<const void*>& open) {
  switch (lua_type(L, index)) {
  case LUA_TBOOLEAN: out.SetBool(lua_toboolean(L, index) != 0); break;
  case LUA_TLIGHTUSERDATA:
  case LUA_TUSERDATA: out.SetPointer(lua_touserdata(L, index)); break;
  case LUA_TNUMBER: out.SetNumber(lua_tonumber(L, index)); break;
  case LUA_TSTRING: {
    size_t length = 0;
    const char* data = lua_tolstring(L, index, &length);
    out.SetString(std::string(data, length));
    break;
  }
  case LUA_TTABLE: {
    const void* identity = lua_topointer(L, index);
    // Three slots cover one level: the key, its value and the key's copy. If the stack cannot
    // grow, the table reads as nil too.
    if (open.count(identity) != 0 || !lua_checkstack(L, 3)) {
      out.SetNil();
      break;
    }
    open.insert(identity);
    // The pushes below would shift what a negative index means, so it is made absolute: with 5
    // values on the stack, -1 becomes 5 - 1 + 1 = 5.
    const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
    CLuaParam::Table entries;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      const int keyType = lua_type(L, -2);
      if (keyType == LUA_TBOOLEAN || keyType == LUA_TLIGHTUSERDATA || keyType == LUA_TUSERDATA ||
          keyType == LUA_TNUMBER || keyType == LUA_TSTRING) {
        CLuaParam key, value;
        key.SetOwner(out.GetOwner());
        value.SetOwner(out.GetOwner());
        // The key is read from a copy: lua_tolstring must not touch the key
        // that lua_next continues from.
        lua_pushvalue(L, -2);
        ReadValue(L, -1, key, open);
        lua_pop(L, 1);
        ReadValue(L, -1, value, open);
        entries.emplace(std::move(key), std::move(value));
      }
      // Drops the value but keeps the key, from which lua_next finds the next entry.
      lua_pop(L, 1);
    }
    // Only tables on the current path stay in the set, so one referenced by two sibling entries is
    // read in full both times.
    open.erase(identity);
    out.SetTable(std::move(entries));
    break;
  }
  default: out.SetNil(); break;
  }
}

} // namespace

CLuaParamHelper::CLuaParamHelper() = default;
CLuaParamHelper::~CLuaParamHelper() = default;

void CLuaParamHelper::PopResult(CLuaParam& out, int expectedType) {
  // Must precede ReadValue, which hands this owner on to nested keys and values.
  out.SetOwner(this);
  if (!L_ || lua_gettop(L_) == 0) {
    out.SetNil();
    return;
  }
  std::set<const void*> open;
  ReadValue(L_, -1, out, open);
  lua_pop(L_, 1);
  if (out.GetType() == expectedType)
    return;
  CLuaState* owner = out.GetOwner();
  if (!owner || !owner->GetLuaState())
    return;
  char text[500];
  FormatBounded(text, sizeof(text), "函数返回类型不匹配！返回类型:%s, 期望返回类型:%s\r\n",
                GetTypeName(out.GetType()).c_str(), GetTypeName(expectedType).c_str());
  DefaultErrorReport(255, owner->GetErrorLocation().c_str(), text);
}

std::string CLuaParamHelper::GetTypeName(int code) {
  switch (code) {
  case CLuaParam::kNone: return "NONE";
  case CLuaParam::kNil: return "NIL";
  case CLuaParam::kBoolean: return "BOOLEAN";
  case CLuaParam::kLightUserData: return "LIGHTUSERDATA";
  case CLuaParam::kNumber: return "NUMBER";
  case CLuaParam::kString: return "STRING";
  case CLuaParam::kTable: return "TABLE";
  default: return "OTHER";
  }
}

} // namespace Script
