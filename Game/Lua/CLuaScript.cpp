#include "Game/Lua/CLuaScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Game/Lua/LuaCallPath.h"
#include "Game/Lua/LuaNumbers.h"
#include "Game/Lua/LuaSandbox.h"
#include "Game/Lua/LuaTrace.h"
#include "Platform/Os/SystemPath.h"

namespace Script {
namespace {

constexpr int kFreeStackSlots = 512;

// The registry key of the script object, for the count hook.
const char kScriptKey = 0;

void BudgetHook(lua_State* L, lua_Debug*) {
  lua_pushlightuserdata(L, const_cast<char*>(&kScriptKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* script = static_cast<CLuaScript*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (script != nullptr && !script->TakeBudgetStep()) {
    // From now on every instruction fails: a pcall that caught the error
    // fails in its caller's next instruction, up to the call that was
    // given the budget.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "the script ran past its budget of instructions");
  }
}

// Lua calls this for an error outside any protected call, then ends the
// process; the host never makes such calls on purpose.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  LuaTrace("[LuaErr] 错误码:(%d),错误信息,%s", 255, message ? message : "(null)");
  return 0;
}

// One step of RunHostStep: the step, its data and how many results it
// leaves.
struct HostStepCall {
  CLuaScript::HostStep step;
  void* data;
  int results;
};

// The frame a host step runs in: its last argument is the HostStepCall.
int HostStepFrame(lua_State* L) {
  const auto* call = static_cast<const HostStepCall*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  call->step(L, call->data);
  return call->results;
}

void PushTextStep(lua_State* L, void* data) {
  const auto* text = static_cast<const std::string*>(data);
  lua_pushlstring(L, text->data(), text->size());
}

// container, key -> container[key], honouring metamethods.
int IndexValue(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

const char* OrNull(const char* text) { return text ? text : "(null)"; }

// A frame's function by its name, or, when the library knows none, by what
// it is: the main chunk, a C function, or the Lua function's source and
// first line.
std::string FunctionLabel(const lua_Debug& ar) {
  if (ar.name)
    return ar.name;
  if (ar.what && std::strcmp(ar.what, "main") == 0)
    return "main chunk";
  if (ar.what && std::strcmp(ar.what, "C") == 0)
    return "C function";
  return "function <" + std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ">";
}

// Whether the value has an __index metamethod.
bool HasIndexMeta(lua_State* L, int index) {
  if (!lua_getmetatable(L, index))
    return false;
  lua_pushliteral(L, "__index");
  lua_rawget(L, -2);
  const bool has = !lua_isnil(L, -1);
  lua_pop(L, 2);
  return has;
}

void SetGlobalRaw(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// Whether the ';'-separated path holds exactly this entry (without its ';').
bool PathHasEntry(const std::string& path, const std::string& entry) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find(';', at);
    if (end == std::string::npos)
      end = path.size();
    if (path.compare(at, end - at, entry) == 0)
      return true;
    at = end + 1;
  }
  return false;
}

} // namespace

int LuaErrorHandler(lua_State* L) {
  auto* self = static_cast<CLuaScript*>(lua_touserdata(L, lua_upvalueindex(1)));
  ReportBlock block;
  if (self) {
    const std::string location = self->GetErrorLocation();
    if (!location.empty())
      LuaTrace("%s", location.c_str());
  }
  const char* message = lua_tostring(L, -1);
  const std::string text = OrNull(message);
  lua_pop(L, 1);
  LuaTrace("[LuaErr] 错误码:(%d),错误信息,%s", 255, text.c_str());
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sln", &ar))
    LuaTrace("[LuaErr] 函数类型(%s),函数(%s): 类型错误,%s", OrNull(ar.what), FunctionLabel(ar).c_str(), ar.short_src);
  for (int level = 1; level <= 9; ++level) {
    if (!lua_getstack(L, level, &ar) || !lua_getinfo(L, "Sln", &ar))
      break;
    LuaTrace("[LuaErr] 堆栈 %d: 函数类型(%s),函数(%s),行号(%d): %s", level, OrNull(ar.what), FunctionLabel(ar).c_str(),
             ar.currentline, ar.short_src);
  }
  return 0;
}

CLuaScript::CLuaScript()
    : messageHandler_(LuaErrorHandler),
      handlerRef_(LUA_NOREF),
      indexRef_(LUA_NOREF),
      resolvedKeyRef_(LUA_NOREF),
      luaRetKeyRef_(LUA_NOREF),
      stepRef_(LUA_NOREF) {
  Open();
}

CLuaScript::~CLuaScript() { Close(); }

namespace {
// Under the address sanitizer a state's blocks come from the C heap, where
// a read of a freed or overrun Lua block is caught; elsewhere from the
// state's pool.
void* ResizeBlock(LuaBlockPool& pool, void* block, size_t oldSize, size_t newSize) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  (void)pool;
  (void)oldSize;
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, newSize);
#else
  return pool.Reallocate(block, oldSize, newSize);
#endif
}
} // namespace

void* CLuaScript::Allocate(void* self, void* block, size_t oldSize, size_t newSize) noexcept {
  auto* script = static_cast<CLuaScript*>(self);
  const size_t held = block != nullptr ? oldSize : 0;
  if (newSize == 0) {
    ResizeBlock(script->blocks_, block, oldSize, 0);
    script->memoryUsed_ -= held;
    return nullptr;
  }
  // Only growth is refused: Lua counts on a block shrinking.
  if (newSize > held && script->memoryUsed_ - held + newSize > script->memoryCeiling_)
    return nullptr;
  void* grown = ResizeBlock(script->blocks_, block, oldSize, newSize);
  if (grown == nullptr)
    return nullptr;
  script->memoryUsed_ = script->memoryUsed_ - held + newSize;
  return grown;
}

void CLuaScript::PushLuaRetKey() {
  if (luaRetKeyRef_ != LUA_NOREF)
    lua_rawgeti(L_, LUA_REGISTRYINDEX, luaRetKeyRef_);
  else
    lua_pushliteral(L_, "LuaRet");
}

void CLuaScript::SetInstructionBudget(int64_t instructions) {
  budgeted_ = instructions > 0;
  budgetLeft_ = instructions;
  if (L_)
    lua_sethook(L_, budgeted_ ? BudgetHook : nullptr, budgeted_ ? LUA_MASKCOUNT : 0, kBudgetStep);
}

bool CLuaScript::TakeBudgetStep() noexcept {
  if (!budgeted_)
    return true;
  budgetLeft_ -= kBudgetStep;
  return budgetLeft_ > 0;
}

void CLuaScript::Close() {
  if (!L_)
    return;
  lua_close(L_);
  L_ = nullptr;
  blocks_.ReleaseAll(); // the state's blocks are all free now
  life_->state = nullptr;
  life_ = std::make_shared<LuaStateLife>();
  handlerRef_ = LUA_NOREF;
  indexRef_ = LUA_NOREF;
  resolvedKeyRef_ = LUA_NOREF;
  luaRetKeyRef_ = LUA_NOREF;
  stepRef_ = LUA_NOREF;
  scriptFolders_.clear();
  libraryNames_.clear();
}

void CLuaScript::Open() {
  if (callDepth_ > 0) {
    LuaTrace("[LuaErr] the Lua state cannot be replaced while it runs");
    return;
  }
  Close();
  argCount_ = 0;
  budgeted_ = false;
  lua_State* L = lua_newstate(Allocate, this);
  if (!L)
    return;
  lua_atpanic(L, Panic);
  L_ = L;
  lua_pushlightuserdata(L, const_cast<char*>(&kScriptKey));
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);
  life_->state = L;
  const int status = lua_cpcall(L, OpenSandboxLibraries, this);
  ReportError(status);
  lua_checkstack(L, kFreeStackSlots);
  // What the libraries put in the global table, before any script runs.
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING) {
      size_t size = 0;
      const char* key = lua_tolstring(L, -1, &size);
      libraryNames_.emplace_back(key, size);
    }
  }
  std::sort(libraryNames_.begin(), libraryNames_.end());
  lua_pushlightuserdata(L, this);
  SetGlobalRaw(L, "CLuaScriptPtr");
  lua_pushlightuserdata(L, this);
  lua_pushcclosure(L, messageHandler_, 1);
  handlerRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, IndexValue);
  indexRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushliteral(L, "BeginCallFunc");
  resolvedKeyRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushliteral(L, "LuaRet");
  luaRetKeyRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, HostStepFrame);
  stepRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_settop(L, 0);
}

bool CLuaScript::IsLibraryName(std::string_view name) const {
  return std::binary_search(libraryNames_.begin(), libraryNames_.end(), name,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

bool CLuaScript::RunHostStep(HostStep step, void* data, int argCount, int resultCount, const char* what) {
  if (!L_)
    return false;
  HostStepCall call{step, data, resultCount};
  lua_rawgeti(L_, LUA_REGISTRYINDEX, stepRef_);
  lua_insert(L_, -(argCount + 1));
  lua_pushlightuserdata(L_, &call);
  ++callDepth_;
  const int status = lua_pcall(L_, argCount + 1, resultCount, 0);
  --callDepth_;
  if (status != 0) {
    const char* message = lua_tostring(L_, -1);
    RDLogCL::Instance()->LogF("Lua: %s failed: %s", what, message ? message : "(no message)");
    lua_pop(L_, 1);
    for (int i = 0; i < resultCount; ++i)
      lua_pushnil(L_);
  }
  if (callDepth_ == 0 && hook_)
    hook_(hookContext_);
  return status == 0;
}

int CLuaScript::CallProtected(lua_State* L, int argCount, int resultCount) {
  const int base = lua_gettop(L) - argCount;
  const bool handled = handlerRef_ != LUA_NOREF && L == L_;
  if (handled) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, handlerRef_);
    lua_insert(L, base);
  }
  ++callDepth_;
  const int status = lua_pcall(L, argCount, resultCount, handled ? base : 0);
  --callDepth_;
  if (status == LUA_ERRMEM)
    RDLogCL::Instance()->LogF("Lua: a call ran out of memory (%zu bytes in use)", memoryUsed_);
  if (handled)
    lua_remove(L, base);
  else if (status != 0)
    ReportError(status);
  if (callDepth_ == 0 && hook_)
    hook_(hookContext_);
  return status;
}

bool CLuaScript::DoFile(const char* path) {
  if (!L_ || !path)
    return false;
  const int top = lua_gettop(L_);
  chunkName_ = path;
  int status = LoadScriptFile(L_, path, path);
  ReportError(status);
  if (status == 0) {
    chunkName_ = path;
    status = CallProtected(L_, 0, LUA_MULTRET);
    ReportError(status);
  }
  lua_settop(L_, top);
  return status == 0;
}

bool CLuaScript::DoString(const char* text) {
  if (!L_ || !text)
    return false;
  const int top = lua_gettop(L_);
  chunkName_ = text;
  int status;
  if (text[0] == LUA_SIGNATURE[0]) {
    // Text may come from the server; only source is run from text.
    lua_pushliteral(L_, "precompiled chunks are not accepted");
    status = LUA_ERRSYNTAX;
  } else {
    status = luaL_loadbuffer(L_, text, std::strlen(text), text);
  }
  ReportError(status);
  if (status == 0) {
    chunkName_ = text;
    status = CallProtected(L_, 0, LUA_MULTRET);
    ReportError(status);
  }
  lua_settop(L_, top);
  return status == 0;
}

int CLuaScript::AddSearchPath(std::string folder) {
  if (!L_ || folder.empty())
    return -1;
  if (folder.back() == ';')
    folder.pop_back();
  if (folder.empty())
    return -1;
  if (folder.back() == '\\' || folder.back() == '/')
    folder.pop_back();
  if (folder.empty())
    return -1;
  NormalizePath(folder, std::string());
  if (folder.size() > 1 && folder.back() == '\\')
    folder.pop_back();
  const std::string entry = Os::ToSystemPath(folder) + "/?.lua";

  // Raw access: outside a protected call no script metamethod may run.
  lua_pushliteral(L_, "package");
  lua_rawget(L_, LUA_GLOBALSINDEX);
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    return -1;
  }
  lua_pushliteral(L_, "path");
  lua_rawget(L_, -2);
  std::string path = lua_type(L_, -1) == LUA_TSTRING ? lua_tostring(L_, -1) : "";
  lua_pop(L_, 1);
  if (!path.empty() && path.back() == ';')
    path.pop_back();
  if (path.empty()) {
    lua_pop(L_, 1);
    return -1;
  }
  path += ';';
  int result = 1;
  // Whole entries are compared: a folder whose path ends like another's is
  // still a folder of its own.
  if (!PathHasEntry(path, entry)) {
    path += entry + ";";
    lua_pushliteral(L_, "path");
    lua_pushlstring(L_, path.data(), path.size());
    lua_rawset(L_, -3);
    result = 0;
  }
  lua_pop(L_, 1);
  bool known = false;
  for (const std::string& f : scriptFolders_)
    known = known || f == folder;
  if (!known)
    scriptFolders_.push_back(folder);
  return result;
}

void CLuaScript::IndexTop(std::string_view key) {
  lua_State* L = L_;
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1) || !HasIndexMeta(L, -2)) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  } else if (!HasIndexMeta(L, -1)) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return;
  }
  // A metamethod runs script code: under the handler, like any call.
  if (resolving_)
    functionName_ = resolving_;
  lua_rawgeti(L, LUA_REGISTRYINDEX, indexRef_);
  lua_insert(L, -2);
  lua_pushlstring(L, key.data(), key.size());
  if (CallProtected(L, 2, 1) != 0) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
}

void CLuaScript::WalkPath(const char* name) {
  // Only a metamethod met on the way can fail, and its report names the
  // function; the plain walk needs no copy of the name.
  resolving_ = name;
  const std::string_view first = pathKeys_.front();
  lua_pushlstring(L_, first.data(), first.size());
  lua_rawget(L_, LUA_GLOBALSINDEX);
  if (lua_isnil(L_, -1) && HasIndexMeta(L_, LUA_GLOBALSINDEX)) {
    lua_pop(L_, 1);
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    IndexTop(first);
  }
  for (size_t i = 1; i < pathKeys_.size(); ++i)
    IndexTop(pathKeys_[i]);
  resolving_ = nullptr;
}

namespace {
// What BeginCallFuncAfter's step resolves.
struct ResolveRequest {
  CLuaScript* script;
  CLuaScript::HostStep prelude;
  void* data;
  const char* name;
  enum class Form { None, Path, Expression } form;
};
} // namespace

void CLuaScript::ResolveStep(lua_State* L, void* data) {
  const auto* request = static_cast<const ResolveRequest*>(data);
  CLuaScript& self = *request->script;
  if (request->prelude)
    request->prelude(L, request->data);
  switch (request->form) {
  case ResolveRequest::Form::None: lua_pushnil(L); break;
  case ResolveRequest::Form::Path: self.WalkPath(request->name); break;
  case ResolveRequest::Form::Expression:
    // Any other expression (local content only) is evaluated by Lua, after
    // the previous function is forgotten.
    self.functionName_ = request->name;
    lua_pushnil(L);
    SetGlobalRaw(L, "BeginCallFunc");
    self.DoString(("BeginCallFunc = " + self.functionName_).c_str());
    lua_pushliteral(L, "BeginCallFunc");
    lua_rawget(L, LUA_GLOBALSINDEX);
    break;
  }
  // Scripts see what the call resolved (the key is kept interned).
  lua_rawgeti(L, LUA_REGISTRYINDEX, self.resolvedKeyRef_);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

int CLuaScript::BeginCallFunc(const char* name) { return BeginCallFuncAfter(name, nullptr, nullptr); }

int CLuaScript::BeginCallFuncAfter(const char* name, HostStep prelude, void* data) {
  if (!L_)
    return 0;
  const int top = lua_gettop(L_);
  argCount_ = 0;
  callRefused_ = false;
  const std::string_view text = name ? std::string_view(name) : std::string_view();
  ResolveRequest request{this, prelude, data, name, ResolveRequest::Form::Expression};
  if (text.empty()) {
    request.form = ResolveRequest::Form::None;
  } else if (IsPlainName(text)) {
    // A global name, the common case (every game event): one look-up.
    pathKeys_.assign(1, text);
    request.form = ResolveRequest::Form::Path;
  } else if (ParseCallPath(text, pathKeys_)) {
    request.form = ResolveRequest::Form::Path;
  }
  if (!RunHostStep(&CLuaScript::ResolveStep, &request, 0, 1, "preparing a call"))
    callRefused_ = true;
  resolving_ = nullptr;
  chunkName_.clear();
  functionName_.clear();
  return top;
}

void CLuaScript::PushNumber(unsigned int value) {
  if (!L_)
    return;
  lua_pushnumber(L_, static_cast<lua_Number>(value));
  ++argCount_;
}

void CLuaScript::PushBool(bool value) {
  if (!L_)
    return;
  lua_pushboolean(L_, value ? 1 : 0);
  ++argCount_;
}

void CLuaScript::PushString(const std::string& value) {
  if (!L_)
    return;
  // A refused call is not made: its further texts are not worth a line.
  if (callRefused_)
    lua_pushnil(L_);
  else if (!RunHostStep(&PushTextStep, const_cast<std::string*>(&value), 0, 1, "pushing a call's text"))
    callRefused_ = true;
  ++argCount_;
}

bool CLuaScript::TakeRefusal() noexcept {
  const bool refused = callRefused_;
  callRefused_ = false;
  return refused;
}

bool CLuaScript::EndCallFunc() {
  if (!L_ || TakeRefusal())
    return false;
  return CallProtected(L_, argCount_, 0) == 0;
}

bool CLuaScript::EndCallFunc(int& out) {
  if (!L_ || TakeRefusal() || CallProtected(L_, argCount_, 1) != 0)
    return false;
  CLuaParam result;
  PopResult(result, CLuaParam::kNumber);
  out = result.GetType() == CLuaParam::kNumber ? NumberToInt32(result.GetNumber()) : 0;
  return true;
}

bool CLuaScript::EndCallFunc(bool& out) {
  if (!L_ || TakeRefusal() || CallProtected(L_, argCount_, 1) != 0)
    return false;
  CLuaParam result;
  PopResult(result, CLuaParam::kBoolean);
  out = result.GetBool();
  return true;
}

bool CLuaScript::EndCallFunc(std::string& out) {
  if (!L_ || TakeRefusal() || CallProtected(L_, argCount_, 1) != 0)
    return false;
  CLuaParam result;
  PopResult(result, CLuaParam::kString);
  out = result.GetType() == CLuaParam::kString ? result.GetString() : std::string();
  return true;
}

bool CLuaScript::EndCallFunc(LuaObject& out) {
  if (!L_ || TakeRefusal() || CallProtected(L_, argCount_, 1) != 0)
    return false;
  out = LuaObject(life_, -1);
  return true;
}

} // namespace Script
