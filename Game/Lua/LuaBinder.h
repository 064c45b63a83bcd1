#pragma once
// The project's own binder between C++ objects and Lua: a class registered
// under a name, whose methods scripts call on an object reference with the
// colon ("UI:Lua_Log(text)").
//
// A bound method returns bool and takes 0 to 9 parameters of these types:
//   int, unsigned int, unsigned long  from a Lua number, cut toward zero to
//                                     64 bits, then modulo 2^32 (LuaNumbers.h)
//   unsigned char                     the same, modulo 2^8
//   bool                              from a Lua boolean only
//   const std::string&                from a Lua string only, with its length
// Anything else is a Lua error in the calling script, raised before the
// method is entered: a wrong type (a numeric string is not a number, nil is
// not false), a wrong number of arguments, or a call with a dot instead of
// the colon (the object missing). The result reaches Lua as a boolean. A
// C++ exception leaving a method becomes a Lua error too; Lua's own errors
// pass through unchanged.
//
// Objects are handed to Lua as references, never copies and never numbers:
// a full userdata holding the address and the class, which only C++ can
// make. The object must outlive every state that holds a reference to it.
// Scripts cannot make objects: calling the class is an error, and neither
// the class nor its method table can be changed from Lua.
//
// Usage, once per state:
//   static const Script::LuaMethod kMethods[] = {Script::Def<&Api::Lua_Log>("Lua_Log"), ...};
//   Script::RegisterLuaClass<Api>(L, "Api", kMethods);
//   Script::PushObjectReference(L, &api);   // then store it in a global
//
// Game thread only, like the state. A method runs inside the Lua call on
// the same thread.
#include <lua.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "Game/Lua/LuaNumbers.h"

namespace Script {

struct LuaMethod {
  const char* name;
  lua_CFunction function;
};

// The identity of a bound class.
template <class T>
const void* LuaClassTag() noexcept {
  static const char tag = 0;
  return &tag;
}

// Registers the class in the state: its methods, and the global
// `className` standing for it. Registering again replaces the methods.
void RegisterLuaClass(lua_State* L, const char* className, const void* classTag, std::span<const LuaMethod> methods);
template <class T>
void RegisterLuaClass(lua_State* L, const char* className, std::span<const LuaMethod> methods) {
  RegisterLuaClass(L, className, LuaClassTag<T>(), methods);
}

// Pushes a reference to the object; nil when the class is not registered in
// this state or the object is null. False when nil was pushed.
bool PushObjectReference(lua_State* L, void* object, const void* classTag);
template <class T>
bool PushObjectReference(lua_State* L, T* object) {
  return PushObjectReference(L, object, LuaClassTag<T>());
}

// The object a reference at `index` refers to, when it is of that class;
// else null.
void* ToObject(lua_State* L, int index, const void* classTag) noexcept;
template <class T>
T* ToObject(lua_State* L, int index) noexcept {
  return static_cast<T*>(ToObject(L, index, LuaClassTag<T>()));
}

namespace binder {

struct ObjectBox {
  void* object;
  const void* classTag;
};

[[noreturn]] void RaiseBadSelf(lua_State* L, const void* classTag);
[[noreturn]] void RaiseArgumentCount(lua_State* L, int expected);
[[noreturn]] void RaiseBadArgument(lua_State* L, int index, int expectedType);
// Inside a catch handler: the exception on its way as a Lua error.
[[noreturn]] void RaiseFromException(lua_State* L);

inline void* Self(lua_State* L, const void* classTag) {
  if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == sizeof(ObjectBox)) {
    const auto* box = static_cast<const ObjectBox*>(lua_touserdata(L, 1));
    if (box->classTag == classTag)
      return box->object;
  }
  RaiseBadSelf(L, classTag);
}

// The string at `index`, with its length (out of line: every bound method
// with a text parameter would otherwise carry its own copy).
std::string ReadString(lua_State* L, int index);

inline void Expect(lua_State* L, int index, int type) {
  if (lua_type(L, index) != type)
    RaiseBadArgument(L, index, type);
}

// Check runs for every argument, in order, before any Read.
template <class A>
struct Arg;
template <>
struct Arg<int> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TNUMBER); }
  static int Read(lua_State* L, int i) { return NumberToInt32(lua_tonumber(L, i)); }
};
template <>
struct Arg<unsigned int> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TNUMBER); }
  static unsigned int Read(lua_State* L, int i) { return NumberToUInt32(lua_tonumber(L, i)); }
};
template <>
struct Arg<unsigned long> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TNUMBER); }
  static unsigned long Read(lua_State* L, int i) { return NumberToUInt32(lua_tonumber(L, i)); }
};
template <>
struct Arg<unsigned char> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TNUMBER); }
  static unsigned char Read(lua_State* L, int i) { return NumberToUInt8(lua_tonumber(L, i)); }
};
template <>
struct Arg<bool> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TBOOLEAN); }
  static bool Read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <>
struct Arg<const std::string&> {
  static void Check(lua_State* L, int i) { Expect(L, i, LUA_TSTRING); }
  static std::string Read(lua_State* L, int i) { return ReadString(L, i); }
};

template <auto Method>
struct Trampoline;

template <class T, class... A, bool (T::*Method)(A...)>
struct Trampoline<Method> {
  static_assert(sizeof...(A) <= 9, "a Lua method takes at most nine parameters");

  static int Call(lua_State* L) {
    T* self = static_cast<T*>(Self(L, LuaClassTag<T>()));
    if (lua_gettop(L) != static_cast<int>(sizeof...(A)) + 1)
      RaiseArgumentCount(L, static_cast<int>(sizeof...(A)));
    lua_pushboolean(L, Invoke(self, L, std::index_sequence_for<A...>{}) ? 1 : 0);
    return 1;
  }

  template <size_t... I>
  static bool Invoke(T* self, lua_State* L, std::index_sequence<I...>) {
    (Arg<A>::Check(L, static_cast<int>(I) + 2), ...);
    try {
      return (self->*Method)(Arg<A>::Read(L, static_cast<int>(I) + 2)...);
    } catch (...) {
      RaiseFromException(L);
    }
  }
};

} // namespace binder

// One method entry: the name scripts call and the member function it calls.
template <auto Method>
constexpr LuaMethod Def(const char* name) {
  return LuaMethod{name, &binder::Trampoline<Method>::Call};
}

} // namespace Script
