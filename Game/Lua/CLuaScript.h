#pragma once
// The Lua host object: owns one Lua 5.1 state, runs files and strings in
// it, extends the package path, and calls Lua functions by name with
// pushed arguments. Every run and call is protected by a message handler
// that writes a "[LuaErr]" report (LuaTrace.h); a failure returns false and
// the state stays usable.
//
// Calling protocol, for every caller:
//   int top = script.BeginCallFunc("t.f");
//   script.PushNumber(1); script.PushString("a");   // one push per argument
//   script.EndCallFunc(result);                       // one form
//   lua_settop(script.GetLuaState(), top);
//
// The state is opened by the constructor (and again by Open) in the safe
// form of LuaSandbox.h, with the global "CLuaScriptPtr" (a light userdata of
// this object) and 512 free stack slots. Open and the destructor close the
// old state; references into it (LuaObject) become invalid. A state must
// not be replaced from inside a Lua call on it: Open refuses then (the
// script manager defers its reloads to the end of the outermost call).
//
// Game thread only. Lua errors never leave as exceptions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Lua/CLuaParamHelper.h"
#include "Game/Lua/LuaBlockPool.h"
#include "Game/Lua/LuaObject.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace Script {

class CLuaScript : public CLuaParamHelper {
public:
  CLuaScript();
  ~CLuaScript() override;

  // (Re)creates the state; the argument count goes back to 0.
  void Open();

  // Loads and runs a file (program path, read through the Os layer); true
  // on success. Load failures give one default report with the status (3
  // syntax, 6 unreadable); a run-time error the handler's report with
  // "文件:" and the path, then a default report (2, "(null)").
  bool DoFile(const char* path);
  // The same for a chunk of text, named after the text itself. A
  // precompiled chunk is refused as a syntax error.
  bool DoString(const char* text);

  // Appends the folder (program form; one trailing ';' and one trailing
  // backslash are dropped) as the native entry "<folder>/?.lua;" to the
  // package path, and makes it a script folder for dofile and loadfile.
  // 0 appended, 1 already an entry, -1 refused (no state, empty folder,
  // empty package path).
  int AddSearchPath(std::string folder);

  // Prepares the call of the function the name denotes: a global name, or a
  // path of fields in dots or quoted brackets (LuaCallPath.h), walked
  // through the tables without compiling anything; other expressions are
  // compiled as "BeginCallFunc = <name>". The global "BeginCallFunc" gets
  // the resolved value, nil when the name denotes nothing (never the
  // previous call's function), and the value is pushed. Returns the stack
  // top as it was before, which the caller restores after EndCallFunc.
  //
  // The look-up (which may make strings of the name) and the publishing run
  // inside a protected call (RunHostStep); when that fails, nil is pushed
  // and the call is refused: EndCallFunc gives false without calling.
  int BeginCallFunc(const char* name);
  // The same, with `prelude` run first inside the same protected call (the
  // globals a call reads, such as a game event's "LuaParam"); the prelude
  // leaves the stack as it found it.
  using HostStep = void (*)(lua_State* L, void* data);
  int BeginCallFuncAfter(const char* name, HostStep prelude, void* data);
  // One argument each; numbers of 2^31 and above stay positive, strings keep
  // their length (zero bytes included). A string is made inside a protected
  // call: when that fails, nil stands in and the call is refused.
  void PushNumber(unsigned int value);
  void PushBool(bool value);
  void PushString(const std::string& value);
  // Whether the call being prepared may still be made (no step of its
  // preparation failed).
  bool IsCallReady() const noexcept { return !callRefused_; }
  // Calls the prepared function with the pushed arguments; true when the
  // call succeeded. The forms with a result convert it: int (a number cut
  // toward zero, else 0), bool (true only for true), string (else empty),
  // object (whatever it is, left at the top of the stack). A result of the
  // wrong type gives one mismatch report and the neutral value, and still
  // counts as success. On failure the out-parameter is unchanged; a refused
  // call (see above) fails without running anything.
  bool EndCallFunc();
  bool EndCallFunc(int& out);
  bool EndCallFunc(bool& out);
  bool EndCallFunc(std::string& out);
  bool EndCallFunc(LuaObject& out);

  // The protected call under the message handler, for the function and
  // `argCount` arguments at the top of the stack. Returns the Lua status. A
  // call that runs out of memory (no handler runs for that) writes one log
  // line.
  int CallProtected(lua_State* L, int argCount, int resultCount);

  // Work of the host on the state (a table filled, text from outside made
  // into strings) inside a protected call: Lua ends the process for an
  // error outside any protected call, and any allocation may fail once the
  // state is at its memory ceiling. The step gets the `argCount` values at
  // the top of the stack as its arguments and leaves exactly `resultCount`
  // values, its results, at its top. On failure the arguments are gone,
  // `resultCount` nils stand in for the results, one log line names `what`
  // and the answer is false.
  bool RunHostStep(HostStep step, void* data, int argCount, int resultCount, const char* what);

  // Whether the name is a global of the libraries the state opens with
  // (base functions, "string", "table", ...): never a script's own.
  bool IsLibraryName(std::string_view name) const;

  // The folders given to AddSearchPath, in order (program form, no trailing
  // backslash): where dofile and loadfile look.
  const std::vector<std::string>& GetScriptFolders() const noexcept { return scriptFolders_; }

  // Calls that outside input starts (the server's) run within a budget of
  // Lua instructions: past it every count hook raises a Lua error (so a
  // script's pcall cannot hold on to it), which the message handler reports
  // as "[LuaErr]". 0 takes the budget away. Counted in steps of
  // kBudgetStep instructions; coroutines made before the budget was set
  // keep running without it.
  static constexpr int kBudgetStep = 1000;
  void SetInstructionBudget(int64_t instructions);
  // Spends one step of the budget; false once it is used up.
  bool TakeBudgetStep() noexcept;

  // The state's memory: allocations that would take it past the ceiling
  // fail, which Lua reports as "not enough memory" (the state goes on).
  static constexpr size_t kDefaultMemoryCeiling = size_t(256) << 20;
  void SetMemoryCeiling(size_t bytes) noexcept { memoryCeiling_ = bytes; }
  // Pushes the string "LuaRet", kept in the registry: the interface sets
  // its results under that name thousands of times a frame.
  void PushLuaRetKey();
  size_t GetMemoryUsed() const noexcept { return memoryUsed_; }

  // Protected calls of this object now running (0 outside Lua).
  int GetCallDepth() const noexcept { return callDepth_; }
  // Called each time the outermost protected call has ended; the hook may
  // replace the script manager's state but must keep this object alive.
  void SetOutermostCallEndHook(void (*hook)(void* context), void* context) noexcept {
    hook_ = hook;
    hookContext_ = context;
  }

private:
  void Close();
  // Replaces the value at the top of the stack by its field `key` (nil when
  // it has none); an __index metamethod runs under a protected call.
  void IndexTop(std::string_view key);
  // Pushes the value pathKeys_ lead to from the global table (nil when they
  // lead nowhere).
  void WalkPath(const char* name);
  // BeginCallFuncAfter's protected step.
  static void ResolveStep(lua_State* L, void* data);
  // Whether the call being prepared was refused; clears the mark.
  bool TakeRefusal() noexcept;

  // Always LuaErrorHandler; kept in the registry as a closure over this
  // object, so the handler never trusts a global a script can overwrite.
  lua_CFunction messageHandler_;
  int handlerRef_;
  int indexRef_;
  int resolvedKeyRef_; // the string "BeginCallFunc"
  int luaRetKeyRef_;   // the string "LuaRet"
  int stepRef_;        // the frame RunHostStep calls its steps in
  bool callRefused_ = false;
  std::vector<std::string> libraryNames_; // sorted
  int callDepth_ = 0;
  void (*hook_)(void*) = nullptr;
  void* hookContext_ = nullptr;
  int64_t budgetLeft_ = 0;
  bool budgeted_ = false;
  size_t memoryUsed_ = 0;
  size_t memoryCeiling_ = kDefaultMemoryCeiling;
  LuaBlockPool blocks_; // outlives the state, which Close ends first
  static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize) noexcept;
  std::vector<std::string> scriptFolders_;
  std::vector<std::string_view> pathKeys_; // reused by BeginCallFunc
  const char* resolving_ = nullptr;        // the name BeginCallFunc is walking
};

// The message handler of protected calls: writes the "[LuaErr]" report
// (location, message with code 255, the handler's own level, then up to
// nine stack levels) and returns no result.
int LuaErrorHandler(lua_State* L);

} // namespace Script
