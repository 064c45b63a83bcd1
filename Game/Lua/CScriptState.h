#pragma once
// One Lua state of the script manager: the script object together with the
// Lua interface registered in it, the global "UI" (a reference to the
// client's one CLuaScriptLib) and the global function "close" (no
// arguments, returns an empty string). Made by each Init of the manager,
// destroyed with everything the scripts defined in it.
// Game thread only.
#include "Game/Lua/CLuaScript.h"

class CScriptState {
public:
  CScriptState();
  virtual ~CScriptState();
  CScriptState(const CScriptState&) = delete;
  CScriptState& operator=(const CScriptState&) = delete;

  Script::CLuaScript& GetScript() noexcept { return script_; }

private:
  Script::CLuaScript script_;
};
