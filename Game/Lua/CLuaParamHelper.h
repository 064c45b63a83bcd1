#pragma once
// The middle of the script object: the count of arguments pushed for the
// next call, and the reading of Lua results into typed values.
// Game thread only.
#include <string>

#include "Game/Lua/CLuaParam.h"
#include "Game/Lua/CLuaState.h"

namespace Script {

class CLuaParamHelper : public CLuaState {
public:
  CLuaParamHelper();
  ~CLuaParamHelper() override;

  // Converts the value at the top of the stack into `out` and pops it. A
  // table becomes a map of its entries whose keys are booleans, userdata,
  // numbers or strings (entries under other keys are skipped; values that
  // are functions or threads become nil; nested tables are read in turn, a
  // table met again inside itself reads as nil). When the value's type
  // differs from `expectedType` one mismatch report (code 255) is written
  // with the owner's location; none without a state.
  void PopResult(CLuaParam& out, int expectedType);

  // "NONE", "NIL", "BOOLEAN", "LIGHTUSERDATA", "NUMBER", "STRING", "TABLE",
  // else "OTHER".
  static std::string GetTypeName(int code);

  int GetArgCount() const noexcept { return argCount_; }

protected:
  int argCount_ = 0;
};

} // namespace Script
