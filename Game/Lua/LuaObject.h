#pragma once
// A reference from C++ to one value of a Lua state: a new table for
// "LuaParam" or a result table, the result of a call. The value is pinned in
// the state's registry for as long as an object refers to it, so the
// garbage collector keeps it.
//
// Objects know whether their state is still open: once the script object
// closes or replaces its state, every object of the old state is invalid
// (reads give nil or nothing, writes do nothing) instead of touching a
// closed state. Table access is raw: a script's metatable neither sees nor
// blocks what the client writes into its own tables.
//
// Game thread only. Writes can fail only when Lua runs out of memory, which
// raises a Lua error (see LuaError.h).
#include <memory>
#include <string>

struct lua_State;

namespace Script {

// Whether a state is open, shared by the script object and every reference
// into its state. `state` is null once the state is closed.
struct LuaStateLife {
  lua_State* state = nullptr;
};

class LuaObject {
public:
  LuaObject() = default;
  // The value at `index` of the state's stack (left on the stack).
  LuaObject(std::shared_ptr<LuaStateLife> life, int index);
  ~LuaObject();
  LuaObject(const LuaObject& other);
  LuaObject& operator=(const LuaObject& other);
  LuaObject(LuaObject&& other) noexcept;
  LuaObject& operator=(LuaObject&& other) noexcept;

  // Refers to a value of a state that is still open.
  bool IsValid() const noexcept;
  // The value's Lua type (LUA_TNIL, LUA_TTABLE, ...), LUA_TNONE when invalid.
  int Type() const;
  // The state, null when invalid.
  lua_State* State() const noexcept;
  // Pushes the value onto its state's stack (nothing when invalid); true
  // when something was pushed.
  bool Push() const;

  // A new empty table of the same state; invalid when this is.
  LuaObject NewTable() const;

  // Raw table writes; false (nothing written) when this is not a table of
  // an open state or the value belongs to another state.
  bool SetField(const char* key, const LuaObject& value);
  bool SetIndex(int key, double number);
  bool SetIndex(int key, const std::string& text);
  bool SetIndex(int key, const LuaObject& value);

  // Raw table reads; an invalid object when this is not a table.
  LuaObject GetField(const char* key) const;
  LuaObject GetIndex(int key) const;

  // The value as a number / string when it is one, else 0 / empty.
  double ToNumber() const;
  std::string ToString() const;

private:
  void Release() noexcept;
  bool PushTable() const; // pushes this when it is a table of an open state

  std::shared_ptr<LuaStateLife> life_;
  int ref_ = -2; // LUA_NOREF
};

} // namespace Script
