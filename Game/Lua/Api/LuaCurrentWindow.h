#pragma once
// The shape of the window and control methods of the Lua interface: the
// current window (the live window "Temporary" names) of the class a method
// needs, the one operation, its answer. No window, or a window of another
// class, is a refusal without a log line; a thrown failure is the log's
// error line with the method's label and false.
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"

class RDWndBaseCL;

namespace luawnd {

template <class Wnd, class Body>
bool OnCurrent(const char* label, Body&& body) {
  RD_TRY
  Wnd* wnd = dynamic_cast<Wnd*>(LuaHelp::GetTemporaryWnd());
  if (!wnd)
    return false;
  return body(wnd);
  LUA_CATCH_RETURN(label, false)
}

} // namespace luawnd
