#pragma once
// The base of the script object: the Lua state it works on, the error
// callback, and the names of the function being called and the chunk being
// run, which turn a failed Lua status into a report.
//
// The state is owned through Script::CLuaScript, which opens and closes it;
// this class only reads it. Game thread only.
#include <memory>
#include <string>

#include "Game/Lua/LuaObject.h"

struct lua_State;

namespace Script {

// Receives every failed status: the status, the location text and the Lua
// message (may be null).
using ErrorCallback = void (*)(int code, const char* where, const char* message);

class CLuaState {
public:
  CLuaState();
  virtual ~CLuaState();
  CLuaState(const CLuaState&) = delete;
  CLuaState& operator=(const CLuaState&) = delete;

  // The state, null before it is opened or after it is closed.
  lua_State* GetLuaState() const noexcept { return L_; }

  // A new empty table of the state; an invalid object without a state.
  LuaObject NewTable();
  // The address held by the global when it is a light or full userdata,
  // else null. The stack is left as it was.
  void* GetGlobalUserData(const char* name);

  // With a failed status: takes the message from the top of the stack (it
  // may be absent), pops it and hands (status, function name, message) to
  // the error callback. Always clears the chunk and function names.
  void ReportError(int status);
  // "[LuaErr] " and the location ("函数:(name)", ", ", "文件:chunk"), or empty
  // when both names are empty.
  std::string GetErrorLocation() const;

  void SetErrorCallback(ErrorCallback callback) noexcept { errorCallback_ = callback; }
  const std::string& GetFunctionName() const noexcept { return functionName_; }
  const std::string& GetChunkName() const noexcept { return chunkName_; }

  // Whether the state is open, for references into it (LuaObject).
  const std::shared_ptr<LuaStateLife>& Life() const noexcept { return life_; }

protected:
  lua_State* L_ = nullptr;
  ErrorCallback errorCallback_;
  std::string functionName_;
  std::string chunkName_;
  std::shared_ptr<LuaStateLife> life_;
};

} // namespace Script
