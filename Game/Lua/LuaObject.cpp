/*
 * Pins Lua values in the registry and hands them back through the stack. Each object shares a
 * LuaStateLife and has a registry slot of its own, except for nil, which needs none. Reads and
 * table writes go through Push or PushTable, which stop at a closed state before any Lua call, and
 * they pop what they pushed. Copying takes a new slot and moving hands the slot over, so no slot
 * is released twice.
 */
#include "Game/Lua/LuaObject.h"

#include <lua.hpp>

namespace Script {

LuaObject::LuaObject(std::shared_ptr<LuaStateLife> life, int index) : life_(std::move(life)) {
  if (!IsValid())
    return;
  lua_State* L = life_->state;
  // luaL_ref pops the value it pins, so a copy is pushed to leave the caller's in place. For nil
  // it returns LUA_REFNIL.
  lua_pushvalue(L, index);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaObject::~LuaObject() { Release(); }

LuaObject::LuaObject(const LuaObject& other) : life_(other.life_) {
  if (other.IsValid() && other.ref_ != LUA_NOREF && other.ref_ != LUA_REFNIL) {
    lua_State* L = life_->state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  } else {
    ref_ = other.IsValid() ? other.ref_ : LUA_NOREF;
  }
}

LuaObject& LuaObject::operator=(const LuaObject& other) {
  if (this != &other) {
    // The new value is pinned before the old one is released.
    LuaObject copy(other);
    *this = std::move(copy);
  }
  return *this;
}

LuaObject::LuaObject(LuaObject&& other) noexcept : life_(std::move(other.life_)), ref_(other.ref_) {
  other.ref_ = LUA_NOREF;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept {
  if (this != &other) {
    // Must run before the members are overwritten, or the old slot would stay taken in the
    // registry.
    Release();
    life_ = std::move(other.life_);
    ref_ = other.ref_;
    other.ref_ = LUA_NOREF;
  }
  return *this;
}

// With the state closed there is no registry left to give the slot back to, so only the members
// are reset.
void LuaObject::Release() noexcept {
  if (IsValid() && ref_ != LUA_NOREF && ref_ != LUA_REFNIL)
    luaL_unref(life_->state, LUA_REGISTRYINDEX, ref_);
  ref_ = LUA_NOREF;
  life_.reset();
}

bool LuaObject::IsValid() const noexcept { return life_ && life_->state; }

lua_State* LuaObject::State() const noexcept { return IsValid() ? life_->state : nullptr; }

int LuaObject::Type() const {
  if (!Push())
    return LUA_TNONE;
  lua_State* L = life_->state;
  const int type = lua_type(L, -1);
  lua_pop(L, 1);
  return type;
}

// A reference to nil pushes nil and returns true, unlike an invalid object, which pushes nothing.
bool LuaObject::Push() const {
  if (!IsValid() || ref_ == LUA_NOREF)
    return false;
  lua_State* L = life_->state;
  if (ref_ == LUA_REFNIL)
    lua_pushnil(L);
  else
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

bool LuaObject::PushTable() const {
  if (!Push())
    return false;
  if (lua_istable(life_->state, -1))
    return true;
  lua_pop(life_->state, 1);
  return false;
}

LuaObject LuaObject::NewTable() const {
  if (!IsValid())
    return LuaObject();
  lua_State* L = life_->state;
  lua_createtable(L, 0, 0);
  LuaObject table(life_, -1);
  lua_pop(L, 1);
  return table;
}

// A default-constructed value has no state and is refused. To remove a field, pass a nil reference
// of the same state.
bool LuaObject::SetField(const char* key, const LuaObject& value) {
  if (!key || value.life_ != life_ || !PushTable())
    return false;
  lua_State* L = life_->state;
  lua_pushstring(L, key);
  if (!value.Push())
    lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return true;
}

bool LuaObject::SetIndex(int key, double number) {
  if (!PushTable())
    return false;
  lua_State* L = life_->state;
  lua_pushnumber(L, number);
  lua_rawseti(L, -2, key);
  lua_pop(L, 1);
  return true;
}

bool LuaObject::SetIndex(int key, const std::string& text) {
  if (!PushTable())
    return false;
  lua_State* L = life_->state;
  lua_pushlstring(L, text.data(), text.size());
  lua_rawseti(L, -2, key);
  lua_pop(L, 1);
  return true;
}

bool LuaObject::SetIndex(int key, const LuaObject& value) {
  if (value.life_ != life_ || !PushTable())
    return false;
  lua_State* L = life_->state;
  if (!value.Push())
    lua_pushnil(L);
  lua_rawseti(L, -2, key);
  lua_pop(L, 1);
  return true;
}

LuaObject LuaObject::GetField(const char* key) const {
  if (!key || !PushTable())
    return LuaObject();
  lua_State* L = life_->state;
  lua_pushstring(L, key);
  lua_rawget(L, -2);
  LuaObject value(life_, -1);
  // Pops the value and the table; `value` already has its own reference.
  lua_pop(L, 2);
  return value;
}

LuaObject LuaObject::GetIndex(int key) const {
  if (!PushTable())
    return LuaObject();
  lua_State* L = life_->state;
  lua_rawgeti(L, -1, key);
  LuaObject value(life_, -1);
  lua_pop(L, 2);
  return value;
}

double LuaObject::ToNumber() const {
  if (!Push())
    return 0;
  lua_State* L = life_->state;
  // Strings are not converted: "5" gives 0.
  const double n = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
  lua_pop(L, 1);
  return n;
}

std::string LuaObject::ToString() const {
  if (!Push())
    return std::string();
  lua_State* L = life_->state;
  std::string text;
  // Without this test lua_tolstring would convert a number; here a number gives an empty string.
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* data = lua_tolstring(L, -1, &length);
    text.assign(data, length);
  }
  lua_pop(L, 1);
  return text;
}

} // namespace Script
