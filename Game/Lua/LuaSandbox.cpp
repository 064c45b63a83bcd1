#include "Game/Lua/LuaSandbox.h"

#include <lua.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

#include "Core/Base/FileHelpers.h"
#include "Game/Lua/CLuaScript.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace Script {
namespace {

CLuaScript* UpvalueScript(lua_State* L) { return static_cast<CLuaScript*>(lua_touserdata(L, lua_upvalueindex(1))); }

void RawGetGlobal(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
}

void RawSetField(lua_State* L, int table, const char* key) {
  if (table < 0 && table > LUA_REGISTRYINDEX) // a stack index, not a pseudo-index
    table = lua_gettop(L) + table + 1;
  lua_pushstring(L, key);
  lua_insert(L, -2);
  lua_rawset(L, table);
}

// Replaces the library table `name` (global and package.loaded) by one that
// holds only the listed functions.
void KeepOnly(lua_State* L, const char* name, std::initializer_list<const char*> keep) {
  RawGetGlobal(L, name);
  const int full = lua_gettop(L);
  lua_createtable(L, 0, static_cast<int>(keep.size()));
  for (const char* function : keep) {
    lua_pushstring(L, function);
    lua_rawget(L, full);
    RawSetField(L, -2, function);
  }
  lua_pushvalue(L, -1);
  RawSetField(L, LUA_GLOBALSINDEX, name);
  RawGetGlobal(L, LUA_LOADLIBNAME);
  lua_pushliteral(L, "loaded");
  lua_rawget(L, -2);
  lua_pushvalue(L, -3);
  RawSetField(L, -2, name);
  lua_settop(L, full - 1);
}

bool IsPrecompiled(const char* data, size_t size) { return size > 0 && data[0] == LUA_SIGNATURE[0]; }

// Lua 5.1 runs precompiled chunks without checking them, so a crafted one
// runs whatever it likes: files, like text, load only as source. `name` is
// the file as the message names it.
int LoadBytes(lua_State* L, const std::vector<uint8_t>& bytes, const std::string& chunkName, const char* name) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  size_t size = bytes.size();
  if (IsPrecompiled(data, size)) {
    lua_pushfstring(L, "%s: precompiled chunks are not accepted", name);
    return LUA_ERRSYNTAX;
  }
  std::string text;
  if (size > 0 && data[0] == '#') {
    // A first line for the system's program loader: skipped, its line break
    // kept.
    size_t end = 0;
    while (end < size && data[end] != '\n')
      ++end;
    text.assign(data + end, size - end);
    data = text.data();
    size = text.size();
  }
  return luaL_loadbuffer(L, data, size, chunkName.c_str());
}

// Like the standard loaders: the chunk, or nil and the message.
int LoadResult(lua_State* L, int status) {
  if (status == 0)
    return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int SandboxDoFile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  std::string path;
  if (!FindInScriptFolders(UpvalueScript(L)->GetScriptFolders(), name, path))
    return luaL_error(L, "cannot open %s (scripts run files of the script folders only)", name);
  const int top = lua_gettop(L);
  if (LoadScriptFile(L, path, path) != 0)
    return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - top;
}

int SandboxLoadFile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  std::string path;
  if (!FindInScriptFolders(UpvalueScript(L)->GetScriptFolders(), name, path)) {
    lua_pushnil(L);
    lua_pushfstring(L, "cannot open %s (scripts load files of the script folders only)", name);
    return 2;
  }
  return LoadResult(L, LoadScriptFile(L, path, path));
}

int SandboxLoadString(lua_State* L) {
  size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* chunkName = luaL_optstring(L, 2, text);
  if (IsPrecompiled(text, size)) {
    lua_pushnil(L);
    lua_pushliteral(L, "precompiled chunks are not accepted");
    return 2;
  }
  return LoadResult(L, luaL_loadbuffer(L, text, size, chunkName));
}

int SandboxLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* chunkName = luaL_optstring(L, 2, "=(load)");
  std::string text;
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1))
      return luaL_error(L, "reader function must return a string");
    size_t size = 0;
    const char* piece = lua_tolstring(L, -1, &size);
    text.append(piece, size);
    lua_pop(L, 1);
    if (size == 0)
      break;
  }
  if (IsPrecompiled(text.data(), text.size())) {
    lua_pushnil(L);
    lua_pushliteral(L, "precompiled chunks are not accepted");
    return 2;
  }
  return LoadResult(L, luaL_loadbuffer(L, text.data(), text.size(), chunkName));
}

// The module searcher of require: the module's name, dots as folder
// separators, with ".lua", in the program folder and then in the script
// folders, read through the Os layer. package.path is the script's to
// change and is not read: a module is never taken from anywhere else.
// Errors name the module only. Upvalue 1 is the script object.
int SearchModule(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  std::string relative(name);
  for (char& c : relative)
    if (c == '.')
      c = '\\';
  relative += ".lua";
  std::vector<std::string> folders{GetExePath()};
  for (const std::string& folder : UpvalueScript(L)->GetScriptFolders())
    folders.push_back(folder);
  for (const std::string& folder : folders) {
    std::string file;
    if (!ResolveInsideFolder(folder, relative, file))
      break; // a name that would leave the folders
    if (!IsArchiveFile(file.c_str()))
      continue;
    const std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(file);
    if (!bytes)
      continue;
    if (IsPrecompiled(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
      return luaL_error(L, "module '%s' is precompiled: precompiled chunks are not accepted", name);
    std::string chunk(name);
    for (char& c : chunk)
      if (c == '.')
        c = '/';
    if (LoadBytes(L, *bytes, "@" + chunk + ".lua", name) != 0)
      return luaL_error(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    return 1;
  }
  lua_pushfstring(L, "\n\tno file for module '%s' in the program or script folders", name);
  return 1;
}

// Lua 5.1's matcher recurses once per pattern item (and capture): a pattern
// of a few hundred thousand items ends the process on the stack, pcall or
// not. The sandbox's find, match, gmatch and gsub refuse patterns of more
// than kMaxPatternItems items with a Lua error. Upvalue 1 is the library's
// own function.
constexpr int kMaxPatternItems = 512;

int PatternItems(std::string_view p) {
  int items = 0;
  size_t i = !p.empty() && p[0] == '^' ? 1 : 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '(' || c == ')') {
      ++items;
      ++i;
      continue;
    }
    if (c == '%' && i + 1 < p.size()) {
      i += p[i + 1] == 'b' ? 4 : 2;
    } else if (c == '[') {
      ++i;
      if (i < p.size() && p[i] == '^')
        ++i;
      // The first byte of a set is part of it, even a ']'.
      do {
        if (i >= p.size())
          break;
        if (p[i++] == '%')
          ++i;
      } while (i < p.size() && p[i] != ']');
      ++i;
    } else {
      ++i;
    }
    if (i < p.size() && (p[i] == '?' || p[i] == '*' || p[i] == '+' || p[i] == '-'))
      ++i;
    ++items;
  }
  return items;
}

int GuardedPatternCall(lua_State* L) {
  // string.find(s, pattern, init, plain): a plain find reads no pattern.
  const bool plain = lua_gettop(L) >= 4 && lua_toboolean(L, 4) && lua_tocfunction(L, lua_upvalueindex(2)) != nullptr;
  if (!plain && lua_type(L, 2) == LUA_TSTRING) {
    size_t size = 0;
    const char* pattern = lua_tolstring(L, 2, &size);
    if (PatternItems(std::string_view(pattern, size)) > kMaxPatternItems)
      return luaL_error(L, "pattern too complex (more than %d items)", kMaxPatternItems);
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

void GuardPatterns(lua_State* L) {
  RawGetGlobal(L, LUA_STRLIBNAME);
  const int strings = lua_gettop(L);
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_pushstring(L, name);
    lua_rawget(L, strings);
    int upvalues = 1;
    if (std::string_view(name) == "find") {
      lua_pushcfunction(L, GuardedPatternCall); // marks find: its 4th argument is "plain"
      upvalues = 2;
    }
    lua_pushcclosure(L, GuardedPatternCall, upvalues);
    RawSetField(L, strings, name);
  }
  lua_settop(L, strings - 1);
}

void SetClosure(lua_State* L, int table, const char* name, lua_CFunction function, void* script) {
  lua_pushlightuserdata(L, script);
  lua_pushcclosure(L, function, 1);
  RawSetField(L, table, name);
}

} // namespace

int OpenSandboxLibraries(lua_State* L) {
  void* script = lua_touserdata(L, 1);
  lua_settop(L, 0);
  const luaL_Reg libraries[] = {
      {"", luaopen_base}, // with coroutine
      {LUA_LOADLIBNAME, luaopen_package},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math},
      {LUA_OSLIBNAME, luaopen_os},
      {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& library : libraries) {
    lua_pushcfunction(L, library.func);
    lua_pushstring(L, library.name);
    lua_call(L, 1, 0);
  }
  KeepOnly(L, LUA_OSLIBNAME, {"time", "date", "clock", "difftime"});
  KeepOnly(L, LUA_DBLIBNAME, {"traceback"});
  GuardPatterns(L);

  SetClosure(L, LUA_GLOBALSINDEX, "dofile", SandboxDoFile, script);
  SetClosure(L, LUA_GLOBALSINDEX, "loadfile", SandboxLoadFile, script);
  SetClosure(L, LUA_GLOBALSINDEX, "loadstring", SandboxLoadString, script);
  SetClosure(L, LUA_GLOBALSINDEX, "load", SandboxLoad, script);

  RawGetGlobal(L, LUA_LOADLIBNAME);
  const int package = lua_gettop(L);
  lua_pushnil(L);
  RawSetField(L, package, "loadlib");
  lua_pushliteral(L, "");
  RawSetField(L, package, "cpath");
  const std::string path = Os::ToSystemPath(GetExePath()) + "/?.lua;";
  lua_pushlstring(L, path.data(), path.size());
  RawSetField(L, package, "path");
  // The preload table's searcher and the script searcher; no C loaders.
  lua_pushliteral(L, "loaders");
  lua_rawget(L, package);
  lua_createtable(L, 2, 0);
  lua_rawgeti(L, -2, 1);
  lua_rawseti(L, -2, 1);
  lua_pushlightuserdata(L, script);
  lua_pushcclosure(L, SearchModule, 1);
  lua_rawseti(L, -2, 2);
  RawSetField(L, package, "loaders");
  lua_settop(L, 0);
  return 0;
}

int LoadScriptFile(lua_State* L, const std::string& programPath, const std::string& chunkName) {
  const std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(programPath);
  if (!bytes) {
    lua_pushfstring(L, "cannot open %s", programPath.c_str());
    return LUA_ERRFILE;
  }
  return LoadBytes(L, *bytes, "@" + chunkName, programPath.c_str());
}

bool FindInScriptFolders(const std::vector<std::string>& folders, const std::string& name, std::string& path) {
  path.clear();
  for (const std::string& folder : folders) {
    std::string candidate;
    // The name's form decides, the same for every folder.
    if (!ResolveInsideFolder(folder, name, candidate))
      return false;
    if (IsArchiveFile(candidate.c_str())) {
      path = std::move(candidate);
      return true;
    }
  }
  return false;
}

} // namespace Script
