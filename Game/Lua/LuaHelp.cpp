/*
 * Moves values between the client and the scripts' global table, builds tables that methods return
 * to scripts, starts the browser and converts 64-bit ids to and from text. The functions for
 * globals ask the script manager for its state at each call, so they hold no pointer to a state
 * that may be gone. They work on the Lua stack and leave it at the height they found. Results
 * reach scripts in two ways: through the global "LuaRet", or through the field "return" of a
 * holder table. The browser part is separate: it shares one locked record among threads and
 * touches no Lua state.
 */
#include "Game/Lua/LuaHelp.h"

#include <lua.hpp>

#include <atomic>
#include <charconv>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StringHelpers.h"
#include "Core/Util/TextLogWriter.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaNumbers.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Os/Tick.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameSettingMgr.h"

namespace LuaHelp {
namespace {

lua_State* CurrentState() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script ? script->GetLuaState() : nullptr;
}

// The running script when its state is open, else null.
Script::CLuaScript* OpenScript() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script && script->GetLuaState() ? script : nullptr;
}

// LuaRet := what `push` pushes (one value); the key goes first, so the
// value needs no move under it.
template <class Push>
void SetLuaRetWith(Push push) {
  if (Script::CLuaScript* script = OpenScript()) {
    lua_State* L = script->GetLuaState();
    script->PushLuaRetKey();
    push(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
}

// Takes the value from the top of the stack and stores it under the name. N counts the literal's
// closing zero, hence N - 1. lua_rawset wants the key below the value, so the key is pushed last
// and then moved under it; both are popped.
template <size_t N>
void SetGlobal(lua_State* L, const char (&name)[N]) {
  lua_pushlstring(L, name, N - 1);
  lua_insert(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// Pushes globals[name][field] when globals[name] is a table; false (nothing
// pushed) otherwise.
bool PushGlobalField(lua_State* L, const char* name, const char* field) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushstring(L, field);
  lua_rawget(L, -2);
  // Takes the table out from under the field, leaving one value for the caller to pop. A missing
  // field is a pushed nil and still gives true, so callers must check the type themselves.
  lua_remove(L, -2);
  return true;
}

// Pushes a new table of the records as {id, value} pairs (the value a
// signed 16-bit number, low byte first).
void PushPropertyPairs(lua_State* L, const LuaPropertyRecord* first, int count) {
  // A negative count must not reach lua_createtable as a size; it gives an empty table, as does a
  // null first.
  lua_createtable(L, count > 0 ? count : 0, 0);
  for (int i = 0; first && i < count; ++i) {
    const LuaPropertyRecord& record = first[i];
    // The bytes 2C 01 give 0x012C, which is 300; FE FF give 0xFFFE, which the signed cast turns
    // into -2.
    const auto value = static_cast<int16_t>(static_cast<uint16_t>(record.value[0] | (record.value[1] << 8)));
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, record.id);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, value);
    lua_rawseti(L, -2, 2);
    // The finished pair is on top and the outer table below it, so this stores the pair under i +
    // 1 and pops it, ready for the next round.
    lua_rawseti(L, -2, i + 1);
  }
}

// The number at the top as a handle-sized value, or the default; pops it.
uint32_t PopUInt32(lua_State* L, uint32_t defaultValue) {
  // The type is tested first because lua_tonumber would also accept a string such as "12", which
  // has to count as "not a number" here.
  const uint32_t value = lua_type(L, -1) == LUA_TNUMBER ? Script::NumberToUInt32(lua_tonumber(L, -1)) : defaultValue;
  lua_pop(L, 1);
  return value;
}

// Skips a space and the characters from tab to carriage return, then reads digits. " 42abc" gives
// 42, "-5" gives 0 because a sign is no digit, and "4294967296" read as uint32_t gives 0 because
// from_chars reports it out of range. The test for begin == end comes before *begin is read.
template <class T>
T ParseDecimal(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
    ++at;
  T value = 0;
  const char* begin = text.data() + at;
  const char* end = text.data() + text.size();
  if (begin == end || *begin < '0' || *begin > '9')
    return 0;
  const std::from_chars_result r = std::from_chars(begin, end, value, 10);
  return r.ec == std::errc() ? value : 0;
}

} // namespace

void WriteLuaLog(const std::string& text) {
  // The program folder is read at each line: tests and tools run against
  // folders of their own.
  std::string path = GetExePath() + "\\Lua_log.txt";
  // The text goes in as an argument of "%s", never as the format, so percent signs in it are
  // written as they are.
  WriteLogFile(&path, 0, true, true, "%s\r\n", text.c_str());
}

bool SetTemporary(uint32_t handle) {
  RD_TRY
  // Inside a protected call: a new global's key may not fit a state at its
  // memory ceiling, and Lua ends the process for an error outside one.
  Script::CLuaScript* script = OpenScript();
  if (!script)
    return false;
  auto value = static_cast<lua_Number>(handle);
  // The lambda captures nothing and gets the number through the data pointer. It may point at the
  // local because the step's result is returned from this very call.
  return script->RunHostStep(
      [](lua_State* L, void* data) {
        lua_pushnumber(L, *static_cast<lua_Number*>(data));
        SetGlobal(L, "Temporary");
      },
      &value, 0, 0, "setting the current window");
  LUA_CATCH_RETURN("LuaHelp::SetTemporary", false)
}

uint32_t GetValue(const std::string& name, uint32_t defaultValue) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L)
    return defaultValue;
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  return PopUInt32(L, defaultValue);
  LUA_CATCH_RETURN("LuaHelp::GetValue", 0)
}

std::string GetTextValue(const std::string& name) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L)
    return {};
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  std::string text;
  // Testing the type first also keeps lua_tolstring from turning a number into a string.
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    // Copied before the pop: the bytes belong to Lua, which may free them once the string is off
    // the stack and no longer referenced. The explicit length keeps zero bytes inside the text.
    text.assign(bytes, length);
  }
  lua_pop(L, 1);
  return text;
  LUA_CATCH_RETURN("LuaHelp::GetTextValue", std::string())
}

void SetTextValue(const std::string& name, const std::string& text) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L)
    return;
  lua_pushlstring(L, name.data(), name.size());
  lua_pushlstring(L, text.data(), text.size());
  lua_rawset(L, LUA_GLOBALSINDEX);
  LUA_CATCH_RETURN_VOID("LuaHelp::SetTextValue")
}

uint32_t GetTemporary() {
  RD_TRY
  return GetValue("Temporary", 0);
  LUA_CATCH_RETURN("LuaHelp::GetTemporary", 0)
}

RDWndBaseCL* GetTemporaryWnd() { return RDWndBaseCL::FromHandle(GetTemporary()); }

void SetCurTipPtr(uint32_t handle) {
  Script::CLuaScript* script = OpenScript();
  if (!script)
    return;
  auto value = static_cast<lua_Number>(handle);
  script->RunHostStep(
      [](lua_State* L, void* data) {
        lua_pushliteral(L, "LuaGlobal");
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1)) {
          lua_pushliteral(L, "CurTipPointer");
          lua_pushnumber(L, *static_cast<lua_Number*>(data));
          // The key and the number lie above the table, which is therefore at -3. lua_rawset pops
          // those two, so the single pop below removes "LuaGlobal" whether it was a table or not.
          lua_rawset(L, -3);
        }
        lua_pop(L, 1);
      },
      &value, 0, 0, "setting the current tooltip");
}

uint32_t GetCurTipPtr() {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L || !PushGlobalField(L, "LuaGlobal", "CurTipPointer"))
    return 0;
  return PopUInt32(L, 0);
  LUA_CATCH_RETURN("LuaHelp::GetCurTipPtr", 0)
}

void SetLuaRetNumber(double value) {
  SetLuaRetWith([value](lua_State* L) { lua_pushnumber(L, value); });
}

void SetLuaRetText(const std::string& value) { SetLuaRetText(value.data(), value.size()); }

void SetLuaRetText(const char* text, size_t length) {
  SetLuaRetWith([text, length](lua_State* L) { lua_pushlstring(L, text, length); });
}

void SetLuaRetBool(bool value) {
  SetLuaRetWith([value](lua_State* L) { lua_pushboolean(L, value ? 1 : 0); });
}

void SetLuaRetHandle(uint32_t handle) { SetLuaRetNumber(static_cast<double>(handle)); }

void SetLuaRetObject(const Script::LuaObject& value) {
  lua_State* L = CurrentState();
  if (!L)
    return;
  // SetGlobal needs exactly one value on top, so nil stands in when nothing was pushed. The states
  // are compared first: a push onto another state's stack would leave nothing here for SetGlobal
  // to take.
  if (value.State() != L || !value.Push())
    lua_pushnil(L);
  SetGlobal(L, "LuaRet");
}

bool SetLuaRetPropertyPairs(const LuaPropertyRecord* first, int count) {
  bool set = false;
  // The callback runs only when there is an open state, so the flag it sets tells the caller
  // whether "LuaRet" was written.
  SetLuaRetWith([first, count, &set](lua_State* L) {
    PushPropertyPairs(L, first, count);
    set = true;
  });
  return set;
}

template <>
int GetLuaGlobal<int>(const std::string& name, int defaultValue) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L || !PushGlobalField(L, "LuaGlobal", name.c_str()))
    return defaultValue;
  // The default makes the round trip through uint32_t unchanged: -1 becomes 4294967295 and then -1
  // again. A script's 4294967295 likewise arrives as -1.
  return static_cast<int>(PopUInt32(L, static_cast<uint32_t>(defaultValue)));
  LUA_CATCH_RETURN("LuaHelp::GetLuaGlobal", defaultValue)
}

template <>
bool GetLuaGlobal<bool>(const std::string& name, bool defaultValue) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L || !PushGlobalField(L, "LuaGlobal", name.c_str()))
    return defaultValue;
  // lua_toboolean counts everything but nil and false as true, even the number 0, so other types
  // are sent to the default before it is asked.
  const bool value = lua_type(L, -1) == LUA_TBOOLEAN ? lua_toboolean(L, -1) != 0 : defaultValue;
  lua_pop(L, 1);
  return value;
  LUA_CATCH_RETURN("LuaHelp::GetLuaGlobal", defaultValue)
}

template <>
std::string GetLuaGlobal<std::string>(const std::string& name, std::string defaultValue) {
  RD_TRY
  lua_State* L = CurrentState();
  if (!L || !PushGlobalField(L, "LuaGlobal", name.c_str()))
    return defaultValue;
  // A number is not a text here: only a string replaces the default.
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    defaultValue.assign(text, length);
  }
  lua_pop(L, 1);
  return defaultValue;
  LUA_CATCH_RETURN("LuaHelp::GetLuaGlobal", defaultValue)
}

namespace {
// The browser's starts, from any thread.
struct BrowserStarts {
  // Guards the fields below. The flag underWay points to is atomic because the browser thread
  // clears it without taking the lock.
  std::mutex lock;
  bool started = false;   // a start was begun once
  uint32_t lastStart = 0; // when (Os::GetTickCount)
  // Each start gets a flag of its own, shared with its thread, so a late thread can clear only the
  // flag of its own start.
  std::shared_ptr<std::atomic<bool>> underWay;
  bool refusalLogged = false; // since the last start
};
BrowserStarts& Starts() {
  static BrowserStarts starts;
  return starts;
}
} // namespace

// lastStart may keep its old value, since it is looked at only while started is true. Dropping
// underWay releases this reference alone; a thread still running holds another and can store into
// its flag.
void ResetBrowserStartsForTest() {
  BrowserStarts& starts = Starts();
  std::lock_guard<std::mutex> guard(starts.lock);
  starts.started = false;
  starts.underWay.reset();
  starts.refusalLogged = false;
}

bool OpenUrl(const std::string& address, bool playerAsked) {
  // Refused addresses are refused here, before a thread is started for them.
  if (address.empty() || !Desktop::IsOpenableAddress(address))
    return false;
  BrowserStarts& starts = Starts();
  std::shared_ptr<std::atomic<bool>> underWay;
  {
    // The check and the booking of the new start happen under one lock, so two threads asking
    // together cannot both pass. The lock is released before the thread is created.
    std::lock_guard<std::mutex> guard(starts.lock);
    const uint32_t now = Os::GetTickCount();
    // The first reason that applies is the one logged. The unsigned difference survives the tick
    // counter's wrap: a last start at 4294967040 and now at 256 are 512 ms apart, which is below
    // the spacing and refused.
    const char* refusal = !playerAsked                                 ? "no click of the player asked for it"
                          : starts.underWay && starts.underWay->load() ? "the last start is still under way"
                          : starts.started && now - starts.lastStart < kOpenUrlSpacingMs ? "one start a second"
                                                                                         : nullptr;
    if (refusal) {
      if (!starts.refusalLogged)
        RDLogCL::Instance()->LogF("LuaHelp::OpenUrl: the browser is not started for %s (%s)", address.c_str(), refusal);
      starts.refusalLogged = true;
      return false;
    }
    starts.started = true;
    starts.lastStart = now;
    starts.refusalLogged = false;
    underWay = std::make_shared<std::atomic<bool>>(true);
    starts.underWay = underWay;
  }
  try {
    // The thread owns a copy of the address and a share of the flag, because it is detached and
    // may outlive this call and the caller's string. The flag is cleared only after OpenAddress
    // has returned, which is what keeps a second start out until then.
    std::thread([copy = address, underWay] {
      Desktop::OpenAddress(copy);
      underWay->store(false);
    }).detach();
  } catch (const std::system_error&) {
    // No thread will clear the flag now, and left set it would refuse each later start as still
    // under way. The booked time stays, so the failed attempt still counts toward the spacing.
    underWay->store(false);
    RDLogCL::Instance()->LogF("LuaHelp::OpenUrl: no thread for the address");
    return false;
  }
  return true;
}

// The empty text for an unknown kind or a missing list is also what makes OpenUrlByType do
// nothing, since OpenUrl refuses an empty address.
std::string UrlOfType(int kind) {
  const GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  if (!list)
    return {};
  switch (kind) {
  case 1: return list->m_RegisterUrl;
  case 2: return list->m_ChgePswdUrl;
  case 3: return list->m_PayMoneyUrl;
  default: return {};
  }
}

void OpenUrlByType(int kind) {
  // The thread gets its own copy of the setting: the settings object stays
  // with the game thread.
  OpenUrl(UrlOfType(kind));
}

void ReportFailure(const char* file, int line, const char* label) noexcept {
  try {
    // The error log comes first: if building or writing the Lua log line throws, this line has
    // already been handed over.
    RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", file, label, line);
    WriteLuaLog(std::string("File:") + file + "  Line:" + IntToString(line) + "  Function:" + label);
  } catch (...) {
    // Reporting a failure must not fail the caller a second time.
  }
}

} // namespace LuaHelp

std::string Int64ToString(uint64_t value, bool hex) {
  // Large enough for either base: the greatest value has 20 decimal digits, or 16 hexadecimal
  // ones. to_chars writes no closing zero, so the string is cut at r.ptr.
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), value, hex ? 16 : 10);
  return std::string(digits, r.ptr);
}

uint64_t StringToInt64(const std::string& text) { return LuaHelp::ParseDecimal<uint64_t>(text); }

uint32_t StringToUInt(const std::string& text) { return LuaHelp::ParseDecimal<uint32_t>(text); }

// The builders of result tables, members of the interface object.

namespace {

// Pushes the holder and a new table R of room for `count` entries, with
// holder["return"] = R already set (R on top, the holder below it); null,
// nothing pushed, when the holder is no table of an open state. The builders
// of the hot reads (item properties) fill R on the stack: no registry
// reference per element.
lua_State* PushResultTable(Script::LuaObject& holder, int count) {
  lua_State* L = holder.State();
  if (!L || !holder.Push())
    return nullptr;
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return nullptr;
  }
  lua_createtable(L, count > 0 ? count : 0, 0);
  lua_pushliteral(L, "return");
  lua_pushvalue(L, -2);
  // The stack is now holder, R, "return", R, which puts the holder at -4. Storing the copy leaves
  // the original R on top for the caller to fill.
  lua_rawset(L, -4);
  return L;
}

} // namespace

void CLuaScriptLib::LuaHelp_MakeStlListObject(Script::LuaObject& holder, const std::list<std::string>& list) {
  RD_TRY
  Script::LuaObject result = holder.NewTable();
  if (!result.IsValid())
    return;
  // The table is attached while still empty. Lua tables are shared by reference, so entries added
  // below show up in holder["return"], and an empty list leaves an empty table there instead of
  // nil.
  holder.SetField("return", result);
  int key = 1;
  for (const std::string& text : list)
    result.SetIndex(key++, text);
  LUA_CATCH_RETURN_VOID("CLuaScriptLib::LuaHelp_MakeStlListObject")
}

void CLuaScriptLib::LuaHelp_MakeStlListObject(Script::LuaObject& holder, const std::list<int32_t>& list) {
  RD_TRY
  Script::LuaObject result = holder.NewTable();
  if (!result.IsValid())
    return;
  holder.SetField("return", result);
  int key = 1;
  for (int32_t number : list)
    result.SetIndex(key++, static_cast<double>(number));
  LUA_CATCH_RETURN_VOID("CLuaScriptLib::LuaHelp_MakeStlListObject")
}

void CLuaScriptLib::LuaHelp_MakeArrayObject(Script::LuaObject& holder, const uint16_t* first, int count) {
  RD_TRY
  lua_State* L = PushResultTable(holder, count);
  if (!L)
    return;
  for (int i = 0; first && i < count; ++i) {
    lua_pushnumber(L, first[i]);
    lua_rawseti(L, -2, i + 1);
  }
  // Removes R and the holder that PushResultTable left on the stack; R lives on as the holder's
  // "return" field.
  lua_pop(L, 2);
  LUA_CATCH_RETURN_VOID("CLuaScriptLib::LuaHelp_MakeArrayObject")
}

void CLuaScriptLib::LuaHelp_MakeArrayObject(Script::LuaObject& holder, const std::string* first, int count) {
  RD_TRY
  Script::LuaObject result = holder.NewTable();
  if (!result.IsValid())
    return;
  holder.SetField("return", result);
  // A null first leaves the attached table empty whatever the count; C++ index 0 becomes Lua key
  // 1.
  for (int i = 0; first && i < count; ++i)
    result.SetIndex(i + 1, first[i]);
  LUA_CATCH_RETURN_VOID("CLuaScriptLib::LuaHelp_MakeArrayObject")
}

void CLuaScriptLib::LuaHelp_MakePropertyObject(Script::LuaObject& holder, const LuaPropertyRecord* first, int count) {
  RD_TRY
  lua_State* L = holder.State();
  if (!L || !holder.Push())
    return;
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  // Unlike the array builders, this one fills the table before attaching it, so the holder's
  // "return" changes only once the pairs are complete.
  LuaHelp::PushPropertyPairs(L, first, count);
  lua_pushliteral(L, "return");
  // Moves the key under the finished table, giving holder, "return", table, so the holder is at -3
  // for lua_rawset. The pop after it removes the holder.
  lua_insert(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  LUA_CATCH_RETURN_VOID("CLuaScriptLib::LuaHelp_MakePropertyObject")
}
