// Function names and script names from outside (the server's request to
// run a script function, handler names of downloaded layouts) and id texts
// from scripts: the path parser, the checks of the server's call and the
// id readers must stay inside their input, agree with each other, and a
// name the parser accepts must be walked through the tables without running
// anything but metamethods.
#include <lua.hpp>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCallPath.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

Script::CLuaScript& State() {
  static Script::CLuaScript* const script = [] {
    auto* s = new Script::CLuaScript();
    s->DoString(
        "calls = 0\n"
        "t = {f = function(...) calls = calls + 1 return select('#', ...) end, s = 'text', n = 5}\n"
        "LuaUI = {Bag = {btnClose = {OnClick = function() calls = calls + 1 end}}}\n"
        "meta = setmetatable({}, {__index = function(_, k) if k == 'bad' then error('bad key') end\n"
        "                                                 return t.f end})");
    return s;
  }();
  return *script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string_view> keys;
  const bool path = Script::ParseCallPath(input, keys);
  if (path == keys.empty())
    std::abort();
  if (Script::IsDottedFunctionPath(input)) {
    // A dotted path is a path whose keys joined by dots give it back.
    std::string joined;
    for (std::string_view k : keys)
      joined += (joined.empty() ? "" : ".") + std::string(k);
    if (!path || joined != input)
      std::abort();
  }
  if (Script::IsPlainName(input) && (!path || keys.size() != 1))
    std::abort();
  for (std::string_view k : keys)
    if (k.data() < input.data() || k.data() + k.size() > input.data() + input.size())
      std::abort();

  if (LuaScriptManager::IsBareScriptName(input) && input.find_first_of(std::string("/\\:\0", 4)) != std::string::npos)
    std::abort();

  // Only names the parser accepts are walked: anything else would be
  // compiled, and this input is not trusted content.
  if (path && input.find('\0') == std::string::npos) {
    Script::CLuaScript& s = State();
    const int top = s.BeginCallFunc(input.c_str());
    s.PushString(input);
    s.EndCallFunc();
    lua_settop(s.GetLuaState(), top);
    if (lua_gettop(s.GetLuaState()) != 0)
      std::abort();
  }

  // Id texts: the digits after white space, 0 for anything else.
  const std::string text = input.substr(0, 40);
  const uint64_t id = StringToInt64(text);
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
    ++at;
  const bool digits = at < text.size() && text[at] >= '0' && text[at] <= '9';
  if (!digits) {
    if (id != 0 || StringToUInt(text) != 0)
      std::abort();
  } else if (text.find('\0') == std::string::npos) {
    errno = 0;
    const unsigned long long expected = std::strtoull(text.c_str() + at, nullptr, 10);
    if (errno == 0 && id != expected)
      std::abort();
    if (errno == ERANGE && id != 0)
      std::abort();
    if (StringToUInt(text) != (id <= UINT32_MAX ? id : 0))
      std::abort();
  }
  return 0;
}
