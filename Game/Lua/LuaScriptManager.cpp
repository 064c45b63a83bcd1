/*
 * Builds the Lua state, seeds its shared tables, and runs script files and text in it. A rebuild
 * asked for while a call is running is only noted in initPending_; the state's outermost-call hook
 * then performs it, parks the old state in replaced_ and runs the queued actions against the new
 * one. File loads resolve a name through the script folders and key the loaded record by system
 * path. Server requests pass name checks first, then reuse the same load path under an instruction
 * budget.
 */
#include "Game/Lua/LuaScriptManager.h"

#include <lua.hpp>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Lua/LuaCallPath.h"
#include "Platform/Os/SystemPath.h"

namespace {

// Raw access keeps metamethods on the globals table out of it, and the Lua stack ends at the
// height it started. A value already under the name is replaced by an empty table.
void SetNewTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_createtable(L, 0, 0);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

} // namespace

LuaScriptManager* LuaScriptManager::MakeInstance() {
  instance_ = new LuaScriptManager();
  return instance_;
}

void LuaScriptManager::ResetForTest() {
  delete instance_;
  instance_ = new LuaScriptManager();
}

LuaScriptManager::LuaScriptManager() : programFolder_(GetExePath()) {}

// Unlike Reload this leaves forgetPending_ alone, so a deferred rebuild keeps the record of loaded
// files unless a Reload was asked for as well.
void LuaScriptManager::Init() {
  if (state_ && state_->GetScript().GetCallDepth() > 0) {
    initPending_ = true;
    return;
  }
  replaced_.reset();
  state_.reset();
  BuildState();
}

void LuaScriptManager::BuildState() {
  scriptFolders_.clear();
  const std::string areaFolder = ClientEnvCL::Instance().GetGuiScriptDir();
  if (!areaFolder.empty())
    scriptFolders_.push_back(areaFolder);
  scriptFolders_.push_back(programFolder_ + "\\guiscript\\");
  state_ = std::make_unique<CScriptState>();
  Script::CLuaScript& script = state_->GetScript();
  script.SetOutermostCallEndHook(&LuaScriptManager::OnOutermostCallEnd, this);
  for (const std::string& folder : scriptFolders_)
    script.AddSearchPath(folder);
  InitGlobals();
}

// Both flags are cleared before anything else runs: an action below may run Lua on the new state,
// whose own outermost end re-enters this function and must find no reload pending.
void LuaScriptManager::OnOutermostCallEnd(void* context) {
  auto* self = static_cast<LuaScriptManager*>(context);
  if (!self->initPending_)
    return;
  self->initPending_ = false;
  const bool forget = self->forgetPending_;
  self->forgetPending_ = false;
  // The state whose call just ended is still on the C++ stack below us:
  // it stays open, and is closed at the next Init.
  self->replaced_ = std::move(self->state_);
  self->replaced_->GetScript().SetOutermostCallEndHook(nullptr, nullptr);
  self->BuildState();
  // Emptied before the actions run, since they may load files into the new state; emptying it
  // afterwards would forget those.
  if (forget)
    self->loadedFiles_.clear();
  // Swapped into a local list so that an action queuing further ones cannot disturb the loop.
  std::vector<std::function<void()>> actions;
  actions.swap(self->afterReload_);
  for (const auto& action : actions)
    action();
}

void LuaScriptManager::RunAfterReload(std::function<void()> action) {
  if (!action)
    return;
  if (initPending_)
    afterReload_.push_back(std::move(action));
  else
    action();
}

// True also covers a reload that is only scheduled, so the caller may still be looking at the old
// state.
bool LuaScriptManager::Reload() {
  if (state_ && state_->GetScript().GetCallDepth() > 0) {
    initPending_ = true;
    forgetPending_ = true;
    return true;
  }
  Init();
  loadedFiles_.clear();
  return true;
}

void LuaScriptManager::InitGlobals() {
  Script::CLuaScript* script = GetScript();
  lua_State* L = script ? script->GetLuaState() : nullptr;
  if (!L)
    return;
  for (const char* name : {"LuaGlobal", "LuaRet", "LuaErr", "LuaParam", "LuaArg"})
    SetNewTable(L, name);
  lua_pushliteral(L, "LuaGlobal");
  lua_rawget(L, LUA_GLOBALSINDEX);
  // Expects LuaGlobal on top: with key and value pushed the table sits at -3, and lua_rawset pops
  // both, leaving it on top for the next entry.
  const auto number = [L](const char* key, double value) {
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
  };
  const auto flag = [L](const char* key, bool value) {
    lua_pushstring(L, key);
    lua_pushboolean(L, value ? 1 : 0);
    lua_rawset(L, -3);
  };
  lua_pushliteral(L, "test");
  lua_pushliteral(L, "haha test Global");
  lua_rawset(L, -3);
  number("test2", 2323);
  number("TeamMemberWindowCols", 2);
  number("TeamMemberWindowRows", 5);
  flag("UseClientCommand", false);
  number("HintDefaultWidth", 161);
  number("HintOrgXOffset", 12);
  number("HintOrgYOffset", 10);
  number("HintMarginX", 2);
  flag("HintCmpSameHeight", false);
  lua_pop(L, 1);
}

// An embedded NUL is refused because c_str() ends there: the path checked would not be the path
// opened.
std::string LuaScriptManager::FindScriptFile(std::string name) {
  // A drive names an absolute path: scripts come from the script folders
  // only, whoever names them.
  if (name.empty() || name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
    return std::string();
  for (const std::string& folder : scriptFolders_) {
    std::string candidate = folder + "\\" + name;
    if (!NormalizePath(candidate, std::string()))
      continue;
    if (!IsPathInsideFolder(candidate, folder))
      return std::string(); // climbs out: the name's form decides, for every folder
    if (IsArchiveFile(candidate.c_str()))
      return candidate;
  }
  return std::string();
}

// "Bag" becomes "Bag.lua" and "Bag.LUA" stays, while a bare ".lua" has only four characters and
// becomes ".lua.lua". False covers not found, loaded before and failed alike.
bool LuaScriptManager::LoadFile(std::string name, bool force) {
  if (name.size() < 5 || LowerPathText(name.substr(name.size() - 4)) != ".lua")
    name += ".lua";
  Script::CLuaScript* script = GetScript();
  if (!script)
    return false;
  const std::string path = FindScriptFile(name);
  if (path.empty())
    return false;
  // Keyed by the file as it is on disk: "x" and "X.LUA" are one script.
  const std::string key = Os::ToSystemPath(path);
  if (!force && loadedFiles_.count(key) != 0)
    return false;
  // Recorded before the run, so a script that loads itself without force gets false instead of
  // recursing.
  loadedFiles_[key] = path;
  return script->DoFile(path.c_str());
}

bool LuaScriptManager::DoString(const std::string& text) {
  Script::CLuaScript* script = GetScript();
  if (text.empty() || !script)
    return false;
  return script->DoString(text.c_str());
}

bool LuaScriptManager::IsBareScriptName(const std::string& name) {
  // The explicit length 4 keeps the NUL in the set; built from the plain literal, the string would
  // end before it.
  return !name.empty() && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

bool LuaScriptManager::RunServerLuaCall(const std::string& scriptName, const std::string& function,
                                        const std::string& arguments) {
  if (function.empty())
    return false;
  if (!Script::IsDottedFunctionPath(function)) {
    RDLogCL::Instance()->LogF("Refused a server Lua call: \"%s\" is not a function name", function.c_str());
    return false;
  }
  if (!scriptName.empty() && !IsBareScriptName(scriptName)) {
    RDLogCL::Instance()->LogF("Refused a server Lua call: script name \"%s\" is not a bare file name",
                              scriptName.c_str());
    return false;
  }
  // What the server starts runs on the game thread: a script that never
  // ends must not hold the game. The budget covers the load and the call.
  struct Budget {
    LuaScriptManager& manager;
    explicit Budget(LuaScriptManager& m) : manager(m) {
      if (Script::CLuaScript* s = manager.GetScript())
        s->SetInstructionBudget(kServerCallInstructions);
    }
    ~Budget() {
      if (Script::CLuaScript* s = manager.GetScript())
        s->SetInstructionBudget(0);
    }
  } budget(*this);
  // Forced, so a script loaded earlier runs again; a failed load ends the request before the
  // function is looked up.
  if (!scriptName.empty() && !LoadFile(scriptName, true))
    return false;
  // Fetched only now: a script that asked for a reload while loading has had its state replaced by
  // the time LoadFile returns.
  Script::CLuaScript* script = GetScript();
  if (!script)
    return false;
  // Only the scripts' own functions: never a library's (collectgarbage,
  // setfenv, rawset, load*, dofile, require, string.rep, ...), whatever
  // table a script keeps it in.
  const std::string root = function.substr(0, function.find('.'));
  // For "Bag.btn.OnClick" the root is "Bag"; a name without a dot is its own root.
  if (script->IsLibraryName(root)) {
    RDLogCL::Instance()->LogF("Refused a server Lua call: \"%s\" belongs to a library", function.c_str());
    return false;
  }
  lua_State* L = script->GetLuaState();
  const int top = script->BeginCallFunc(function.c_str());
  // The root check cannot see a library or host function stored in a script's table, so the value
  // found is tested too: it must be a function, and one written in Lua.
  if (script->IsCallReady() && (lua_type(L, -1) != LUA_TFUNCTION || lua_iscfunction(L, -1))) {
    RDLogCL::Instance()->LogF("Refused a server Lua call: \"%s\" is no function of the scripts", function.c_str());
    lua_settop(L, top);
    return false;
  }
  // "3#bag" pushes the strings "3" and "bag"; numbers are not converted.
  std::vector<std::string> values;
  if (!arguments.empty())
    SplitByChar(arguments, &values, '#');
  for (const std::string& value : values)
    script->PushString(value);
  const bool ok = script->EndCallFunc();
  // L is still open even if the call caused a reload, because the hook parks the old state instead
  // of closing it.
  lua_settop(L, top);
  return ok;
}
