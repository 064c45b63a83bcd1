#pragma once
// What scripts may reach. Scripts come from content, downloads and the
// server, so a state of the script object opens only:
//   base (with coroutine), package, string, table, math;
//   os with time, date, clock and difftime only; debug with traceback only;
//   no io, no package.loadlib, no C module loaders, an empty cpath.
// The package path starts with the program folder's entry, whatever
// LUA_PATH says, and gains the script folders (CLuaScript::AddSearchPath);
// its entries are native paths, shown to scripts but never read: require
// looks for "<name with dots as folders>.lua" in the program folder and
// then the script folders only, through the Os layer (any case, both
// separators), refuses precompiled modules, and names only the module in
// its errors. string.find, match, gmatch and gsub refuse patterns of more
// than 512 items (the matcher recurses per item). dofile and loadfile take names inside the
// script folders only: absolute paths and ".." leaving a folder are
// refused. Nothing loads precompiled chunks (Lua 5.1 does not check them):
// loadstring, load, dofile, loadfile, require and the game's own script
// loads take source only.
//
// Game thread only, like the state.
#include <string>
#include <vector>

struct lua_State;

namespace Script {

class CLuaScript;

// Opens the libraries above into a new state; run under lua_cpcall with
// the script object as the light userdata argument.
int OpenSandboxLibraries(lua_State* L);

// Loads a script file read through the Os layer, as a chunk named
// "@<chunkName>"; a first line starting with '#' is skipped (its line break
// kept, so line numbers stay right). 0 with the chunk pushed, or a Lua
// status with the message pushed: LUA_ERRFILE ("cannot open <path>") when
// the file cannot be read, LUA_ERRSYNTAX ("<path>: precompiled chunks are
// not accepted") for a precompiled chunk.
int LoadScriptFile(lua_State* L, const std::string& programPath, const std::string& chunkName);

// The first existing file of that relative name inside the folders, in
// order. False (path empty) for a name that is empty, absolute, holds a
// drive or a NUL, climbs out of a folder, or exists in none of them.
bool FindInScriptFolders(const std::vector<std::string>& folders, const std::string& name, std::string& path);

} // namespace Script
