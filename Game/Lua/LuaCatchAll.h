#pragma once
// The catch-all of the Lua interface and its helpers: a body wrapped in
//   RD_TRY ... LUA_CATCH_RETURN("CLuaScriptLib::Lua_Log", false)
// turns any C++ exception leaving it into two lines, the log's error line
//   File:<source path> Function:<label> Line:<line>
// and one line of "Lua_log.txt"
//   File:<source path>  Line:<line>  Function:<label>
// and returns the given failure value (LUA_CATCH_RETURN_VOID returns). The
// exception never reaches Lua. A Lua error is not caught: it goes on to the
// protected call that started the script (LuaError.h).
#include "Core/Log/CatchAll.h"
#include "Game/Lua/LuaError.h"
#include "Game/Lua/LuaHelp.h"

#define LUA_CATCH_RETURN(label, failure)               \
  }                                                    \
  catch (...) {                                        \
    Script::RethrowIfLuaError();                       \
    LuaHelp::ReportFailure(__FILE__, __LINE__, label); \
    return failure;                                    \
  }

#define LUA_CATCH_RETURN_VOID(label)                   \
  }                                                    \
  catch (...) {                                        \
    Script::RethrowIfLuaError();                       \
    LuaHelp::ReportFailure(__FILE__, __LINE__, label); \
    return;                                            \
  }
