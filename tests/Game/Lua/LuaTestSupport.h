#pragma once
// Shared by the Lua host suites: a fresh game folder and script manager for
// each test, the debugger output captured, a probe class bound into the
// state, and small readers of Lua values.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaBinder.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"

namespace luatest {

// The process log is made before the first test installs a game folder, so
// its files stay in the test program's own folder.
struct ProcessLogFirst {
  ProcessLogFirst() { RDLogCL::Instance(); }
};

// UTF-8 bytes of a u8 literal: the debugger output is UTF-8, the program's
// own literals are GB2312.
inline std::string U8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

inline size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++n;
  return n;
}

inline const std::string kHyphens(53, '-');

// Report blocks in captured output (each opens with a line break and 53
// hyphens).
inline size_t Blocks(const std::string& out) { return Count(out, "\n" + kHyphens + "\r\n"); }
// Blocks written by the message handler (each describes its own level).
inline size_t HandlerBlocks(const std::string& out) { return Count(out, U8(u8"[LuaErr] 函数类型(")); }

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);)
    lines.push_back(line);
  return lines;
}

// Evaluates a Lua expression in the state (raw API, outside the host's
// protocol) and describes its value: "nil", "true", "12", "'text'",
// "function", "table", or "error: ..." when it fails.
inline std::string Eval(lua_State* L, const std::string& expression) {
  const int top = lua_gettop(L);
  const std::string chunk = "return " + expression;
  std::string out;
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  } else {
    switch (lua_type(L, -1)) {
    case LUA_TNIL: out = "nil"; break;
    case LUA_TBOOLEAN: out = lua_toboolean(L, -1) ? "true" : "false"; break;
    case LUA_TNUMBER: {
      std::ostringstream s;
      s.precision(17);
      s << lua_tonumber(L, -1);
      out = s.str();
      break;
    }
    case LUA_TSTRING: {
      size_t n = 0;
      const char* p = lua_tolstring(L, -1, &n);
      out = "'" + std::string(p, n) + "'";
      break;
    }
    default: out = lua_typename(L, lua_type(L, -1)); break;
    }
  }
  lua_settop(L, top);
  return out;
}

// Runs Lua text with the raw API; "" on success, else the message.
inline std::string Run(lua_State* L, const std::string& text) {
  const int top = lua_gettop(L);
  std::string error;
  if (luaL_loadstring(L, text.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
    error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
  lua_settop(L, top);
  return error.empty() ? std::string() : error;
}

// Brings the script object's state to its memory ceiling (lowered to
// `ceiling` bytes) with the collector stopped, in steps of a kilobyte and
// then of a few bytes, so that no host allocation fits any more. The
// state's own errors on the way are expected.
inline void FillToCeiling(Script::CLuaScript& script, size_t ceiling) {
  script.SetMemoryCeiling(ceiling);
  lua_State* L = script.GetLuaState();
  for (const char* fill : {"collectgarbage('stop')",
                           "local n = 0 while pcall(function() Hoard = {Hoard, string.rep('x', 1000) .. n} end) do "
                           "n = n + 1 end",
                           "local n = 0 while pcall(function() Hoard = {Hoard, n} end) do n = n + 1 end",
                           "while pcall(function() Hoard = {Hoard} end) do end"}) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, fill) == 0)
      lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
  }
}

// A class bound into the state as the global "T": every kind of parameter,
// results in "LuaRet", a throwing body under the catch-all, handles, events
// and a reload from inside a call.
class ProbeApi {
public:
  int entered = 0;
  std::vector<std::string> seen; // one text per call

  bool Ints(int a, unsigned int b, unsigned long c, unsigned char d) {
    ++entered;
    seen.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d));
    return true;
  }
  bool Nine(int a, unsigned int b, unsigned long c, unsigned char d, bool e, const std::string& f, int g,
            unsigned int h, bool i) {
    ++entered;
    std::ostringstream s;
    s << a << "," << b << "," << c << "," << int(d) << "," << e << "," << f << "," << g << "," << h << "," << i;
    seen.push_back(s.str());
    return true;
  }
  bool Text(const std::string& text) {
    ++entered;
    seen.push_back(text);
    return true;
  }
  bool Flag(bool flag) {
    ++entered;
    seen.push_back(flag ? "true" : "false");
    return flag;
  }
  bool Nothing() {
    ++entered;
    return true;
  }
  // 1: LuaRet = 42; 2: LuaRet = "text"; 3: LuaRet = true; else nothing.
  bool SetRet(unsigned int kind) {
    ++entered;
    if (kind == 1)
      LuaHelp::SetLuaRetNumber(42);
    else if (kind == 2)
      LuaHelp::SetLuaRetText("text");
    else if (kind == 3)
      LuaHelp::SetLuaRetBool(true);
    return true;
  }
  bool Throws() {
    RD_TRY
    ++entered;
    throw std::runtime_error("probe failed");
    LUA_CATCH_RETURN("CLuaScriptLib::Throws", false)
  }
  // Throws without a catch-all of its own.
  bool RawThrow() {
    ++entered;
    throw std::runtime_error("raw probe failure");
  }
  // The current window's name in LuaRet; false when Temporary names none.
  bool WindowName() {
    ++entered;
    RDWndBaseCL* wnd = LuaHelp::GetTemporaryWnd();
    if (!wnd)
      return false;
    LuaHelp::SetLuaRetText(wnd->GetNameM());
    return true;
  }
  bool Fire(int event, int value) {
    ++entered;
    FireLuaEventWithParams(event, LuaEventValue::Int(value));
    return true;
  }
  // Tries to replace the running state under the call.
  bool Reopen() {
    ++entered;
    LuaScriptManager::GetInstance()->GetScript()->Open();
    return true;
  }
  // Reloads, then loads "after.lua" into the new state.
  bool Reload() {
    ++entered;
    LuaScriptManager* manager = LuaScriptManager::GetInstance();
    const bool reloaded = manager->Reload();
    manager->RunAfterReload([manager] { manager->LoadFile("after", false); });
    return reloaded;
  }
};

inline const Script::LuaMethod kProbeMethods[] = {
    Script::Def<&ProbeApi::Ints>("Ints"),
    Script::Def<&ProbeApi::Nine>("Nine"),
    Script::Def<&ProbeApi::Text>("Text"),
    Script::Def<&ProbeApi::Flag>("Flag"),
    Script::Def<&ProbeApi::Nothing>("Nothing"),
    Script::Def<&ProbeApi::SetRet>("SetRet"),
    Script::Def<&ProbeApi::Throws>("Throws"),
    Script::Def<&ProbeApi::RawThrow>("RawThrow"),
    Script::Def<&ProbeApi::WindowName>("WindowName"),
    Script::Def<&ProbeApi::Fire>("Fire"),
    Script::Def<&ProbeApi::Reload>("Reload"),
    Script::Def<&ProbeApi::Reopen>("Reopen"),
};

inline void BindProbe(lua_State* L, ProbeApi* probe) {
  Script::RegisterLuaClass<ProbeApi>(L, "ProbeApi", kProbeMethods);
  lua_pushliteral(L, "T");
  Script::PushObjectReference(L, probe);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// A fresh game folder, client environment and script manager (with a state
// unless `init` is false), the debugger output captured.
class LuaFixture : public testing::Test, private ProcessLogFirst {
protected:
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    LuaScriptManager::ResetForTest();
    std::filesystem::create_directories(game_.System("guiscript"));
    if (init_) {
      Manager()->Init();
      BindProbe(L(), &probe_);
    }
  }
  void TearDown() override {
    LuaScriptManager::ResetForTest();
    ClientEnvCL::ResetForTest();
  }

  LuaScriptManager* Manager() { return LuaScriptManager::GetInstance(); }
  Script::CLuaScript& Script() { return *Manager()->GetScript(); }
  lua_State* L() { return Manager()->GetScript()->GetLuaState(); }
  std::string Eval(const std::string& expression) { return luatest::Eval(L(), expression); }
  std::string Run(const std::string& text) { return luatest::Run(L(), text); }

  // Writes a file below the game folder (UTF-8 relative path).
  void Write(const std::string& rel, const std::string& content) {
    const std::filesystem::path p = game_.System(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  std::string Out() { return capture_.Take(); }

  bool init_ = true;
  TestProgramFolder game_;
  Os::DebugOutputCapture capture_;
  ProbeApi probe_;
};

} // namespace luatest
