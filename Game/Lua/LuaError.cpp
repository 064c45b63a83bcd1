#include "Game/Lua/LuaError.h"

#include <cxxabi.h>
#include <typeinfo>

// The Lua library's C++ build throws a pointer to its own jump record, a
// type it keeps to itself; its name is all that is needed to recognise it.
struct lua_longjmp;

namespace Script {

bool IsLuaErrorInFlight() noexcept {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type && *type == typeid(lua_longjmp*);
}

void RethrowIfLuaError() {
  if (IsLuaErrorInFlight())
    throw;
}

} // namespace Script
