#pragma once
// Lua errors as C++ sees them. The Lua library is linked as its C++ build:
// lua_error throws, so an error raised inside a C++ function called from
// Lua unwinds that function's frames (destructors run) on its way to the
// protected call that started the Lua code. A catch-all in C++ code that
// Lua calls must therefore let a Lua error pass: swallowing it would leave
// the Lua state in the middle of an error that never arrives.
namespace Script {

// Inside a catch handler: the exception being handled is a Lua error.
bool IsLuaErrorInFlight() noexcept;

// Inside a catch handler: throws the handled exception on when it is a Lua
// error; returns otherwise.
void RethrowIfLuaError();

} // namespace Script
