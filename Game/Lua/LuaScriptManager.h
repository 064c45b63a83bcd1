#pragma once
// Owns the client's one Lua state and decides which scripts it holds: the
// current CScriptState, the script folders, the record of script files
// loaded, and the global tables client and scripts share ("LuaGlobal",
// "LuaRet", "LuaErr", "LuaParam", "LuaArg").
//
// A process-wide singleton made on first use; the program folder is taken
// then (GetExePath, so tests and tools may install their own folder first).
// Before Init there is no state and nothing may call Lua.
//
// Script folders, in order: the area's script folder from ClientEnvCL
// (GetGuiScriptDir: the area's override "guiscript" when it exists, else the
// program's) and the program's "guiscript". Script names are relative to
// them: a name with a drive or one climbing out of a folder is refused, and
// letters of any case find the file. Files are read through the Os layer.
//
// Reload replaces the state. Asked from inside a Lua call (a script
// reloading the scripts), it is done when the outermost call on the state
// has ended, since freeing the running state would pull the stack from
// under the call; the replaced state stays open until the next Init, so a
// caller still finishing its own call protocol on it touches nothing freed.
//
// Game thread only; no locks. Failures are results (false, empty) and the
// script object's reports.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Lua/CScriptState.h"

class LuaScriptManager {
public:
  // The singleton, made on first use and never destroyed. Never null.
  // Inline: every result a script method hands back asks for it.
  static LuaScriptManager* GetInstance() { return instance_ ? instance_ : MakeInstance(); }
  // A fresh manager for the current program folder, no state. Tests only.
  static void ResetForTest();

  // Builds a fresh state: folders, CScriptState, the package path entries
  // and the globals. The record of loaded files is kept.
  void Init();
  // Init, then forgets which files were loaded. Always true.
  bool Reload();
  // Runs the action once the state is the one a reload asked for: at once,
  // or, while a reload waits for the running call to end, right after it
  // (a script's "reload and load the scripts again" loads into the new
  // state, not the one about to go).
  void RunAfterReload(std::function<void()> action);
  // The five global tables, and "LuaGlobal"'s ten defaults.
  void InitGlobals();

  // The full path of an existing script file of that name in the script
  // folders, the first folder first; empty when none holds it or the name
  // is refused.
  std::string FindScriptFile(std::string name);
  // Finds the file (".lua" is added unless the name ends in it, any case),
  // records it and runs it. Without `force` a file loaded before is not run
  // again (false). A file that fails stays recorded. True when it ran
  // without error.
  bool LoadFile(std::string name, bool force);
  // Runs a chunk of text; false for an empty text.
  bool DoString(const std::string& text);

  // The current state and its script object; null before Init.
  CScriptState* GetState() noexcept { return state_.get(); }
  Script::CLuaScript* GetScript() noexcept { return state_ ? &state_->GetScript() : nullptr; }
  const std::vector<std::string>& GetScriptFolders() const noexcept { return scriptFolders_; }
  const std::string& GetProgramFolder() const noexcept { return programFolder_; }

  // The server's request to run a script function, checked: the script name
  // must be a bare file name (no "/", "\", ":" or ".."), the function a
  // dotted path of names that starts at none of the libraries' globals and
  // leads to a function the scripts wrote (never one of the host's or a
  // library's); the script is loaded by force, then the function is called
  // with each '#'-separated part of `arguments` pushed as a string (none for
  // an empty text). Anything refused leaves a log line and gives false; an
  // empty function name does nothing (false). A state that cannot take the
  // arguments (at its memory ceiling) fails the call with one log line.
  // The load and the call run within kServerCallInstructions Lua
  // instructions (CLuaScript::SetInstructionBudget).
  static constexpr int64_t kServerCallInstructions = 10'000'000;
  bool RunServerLuaCall(const std::string& scriptName, const std::string& function, const std::string& arguments);
  static bool IsBareScriptName(const std::string& name);

private:
  LuaScriptManager();
  static LuaScriptManager* MakeInstance();
  void BuildState();
  static void OnOutermostCallEnd(void* manager);

  static inline LuaScriptManager* instance_ = nullptr;

  std::unique_ptr<CScriptState> state_;
  std::unique_ptr<CScriptState> replaced_; // kept open after a deferred reload
  std::string programFolder_;
  std::vector<std::string> scriptFolders_;
  std::map<std::string, std::string> loadedFiles_;
  bool initPending_ = false;
  bool forgetPending_ = false;
  std::vector<std::function<void()>> afterReload_;
};
