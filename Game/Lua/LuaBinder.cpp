/*
 * Puts bound classes into a Lua state and turns bad calls into Lua errors. RegisterLuaClass stores
 * a metatable in the registry under the class tag; PushObjectReference later attaches it to a
 * userdata box of address and tag, so registration has to come first. ToObject compares the same
 * tag when a reference comes back. The Raise functions serve the method trampolines and leave
 * through a Lua error instead of returning.
 */
#include "Game/Lua/LuaBinder.h"

#include <cstdlib>
#include <exception>

#include "Game/Lua/LuaError.h"

namespace Script {
namespace {

// The metatable of a class's references, in the registry under its tag.
bool PushClassMetatable(lua_State* L, const void* classTag) {
  // On success the metatable stays on the stack for the caller to pop or use; on failure the stack
  // is as before.
  lua_pushlightuserdata(L, const_cast<void*>(classTag));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1))
    return true;
  lua_pop(L, 1);
  return false;
}

std::string ClassName(lua_State* L, const void* classTag) {
  std::string name = "object";
  if (PushClassMetatable(L, classTag)) {
    lua_pushliteral(L, "__metatable");
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TSTRING)
      name = lua_tostring(L, -1);
    // Pops the name and the metatable together, after the text has been copied out of Lua's
    // memory.
    lua_pop(L, 2);
  }
  return name;
}

// Level 0 is the C function now running. Lua takes its name from the calling code and may find
// none, hence the fallback.
const char* CalledName(lua_State* L) {
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name)
    return ar.name;
  return "?";
}

// The class name is the closure's first upvalue, bound when the class is registered; ReadOnly gets
// its name the same way.
int NoConstructor(lua_State* L) {
  return luaL_error(L, "%s has no constructor: scripts use the object the client gives them",
                    lua_tostring(L, lua_upvalueindex(1)));
}

int ReadOnly(lua_State* L) {
  return luaL_error(L, "%s cannot be changed by scripts", lua_tostring(L, lua_upvalueindex(1)));
}

} // namespace

void RegisterLuaClass(lua_State* L, const char* className, const void* classTag, std::span<const LuaMethod> methods) {
  lua_createtable(L, 0, static_cast<int>(methods.size()));
  const int table = lua_gettop(L);
  for (const LuaMethod& method : methods) {
    lua_pushstring(L, method.name);
    lua_pushcfunction(L, method.function);
    lua_rawset(L, table);
  }

  // The references' metatable: methods through __index, hidden from
  // getmetatable behind the class name.
  lua_createtable(L, 0, 2);
  lua_pushliteral(L, "__index");
  lua_pushvalue(L, table);
  lua_rawset(L, -3);
  lua_pushliteral(L, "__metatable");
  lua_pushstring(L, className);
  lua_rawset(L, -3);
  lua_pushlightuserdata(L, const_cast<void*>(classTag));
  // lua_rawset wants the key below the value, so the tag is moved under the finished metatable.
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  // The global standing for the class: reads its methods, refuses writes
  // and construction.
  lua_createtable(L, 0, 0);
  // The global itself stays empty because Lua consults __index and __newindex only for keys a
  // table lacks; a method stored in it directly could be overwritten without reaching ReadOnly.
  lua_createtable(L, 0, 4);
  lua_pushliteral(L, "__index");
  lua_pushvalue(L, table);
  lua_rawset(L, -3);
  lua_pushliteral(L, "__newindex");
  lua_pushstring(L, className);
  lua_pushcclosure(L, ReadOnly, 1);
  lua_rawset(L, -3);
  lua_pushliteral(L, "__call");
  lua_pushstring(L, className);
  lua_pushcclosure(L, NoConstructor, 1);
  lua_rawset(L, -3);
  lua_pushliteral(L, "__metatable");
  lua_pushstring(L, className);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushstring(L, className);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
  // Drops the method table and restores the caller's stack height; the two metatables keep the
  // table alive.
  lua_settop(L, table - 1);
}

bool PushObjectReference(lua_State* L, void* object, const void* classTag) {
  // A null object is tested first, so no metatable is left under the nil.
  if (!object || !PushClassMetatable(L, classTag)) {
    lua_pushnil(L);
    return false;
  }
  auto* box = static_cast<binder::ObjectBox*>(lua_newuserdata(L, sizeof(binder::ObjectBox)));
  box->object = object;
  box->classTag = classTag;
  // The stack holds metatable, then box; swapping them lets lua_setmetatable pop the metatable and
  // leave just the box.
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  return true;
}

void* ToObject(lua_State* L, int index, const void* classTag) noexcept {
  // Type and size are checked before the box is read, since a userdata made elsewhere may be
  // smaller than an ObjectBox.
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(binder::ObjectBox))
    return nullptr;
  const auto* box = static_cast<const binder::ObjectBox*>(lua_touserdata(L, index));
  return box->classTag == classTag ? box->object : nullptr;
}

namespace binder {

// Needs a string at the index, which Arg's Check has made sure of: for nil or a table
// lua_tolstring gives null.
std::string ReadString(lua_State* L, int index) {
  size_t length = 0;
  const char* data = lua_tolstring(L, index, &length);
  return std::string(data, length);
}

void RaiseBadSelf(lua_State* L, const void* classTag) {
  const std::string expected = ClassName(L, classTag) + " expected (call with ':')";
  luaL_argerror(L, 1, expected.c_str());
  std::abort(); // not reached: luaL_argerror raises
}

void RaiseArgumentCount(lua_State* L, int expected) {
  // The object is argument 1 and is not counted: obj:Method(1, 2) has a stack top of 3 and is
  // reported as 2.
  luaL_error(L, "bad call to '%s' (%d arguments expected, got %d)", CalledName(L), expected, lua_gettop(L) - 1);
  std::abort(); // not reached
}

void RaiseBadArgument(lua_State* L, int index, int expectedType) {
  luaL_typerror(L, index, lua_typename(L, expectedType));
  std::abort(); // not reached
}

void RaiseFromException(lua_State* L) {
  // Has to come before the handlers below, as catch (...) would swallow a Lua error and replace
  // its message.
  RethrowIfLuaError();
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {}
  luaL_error(L, "%s: C++ exception: %s", CalledName(L), what.c_str());
  std::abort(); // not reached
}

} // namespace binder
} // namespace Script
