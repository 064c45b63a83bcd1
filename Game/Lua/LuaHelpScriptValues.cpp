// Values the game takes from the scripts: refine levels, prices, chances,
// attribute names and item id lists. Nothing is cached: each call reads the
// current state.
#include <lua.hpp>

#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaNumbers.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

// Null both when there is no script object and when it has no state, so one test by the caller
// covers the two cases.
Script::CLuaScript* ValuesScript() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  return script && script->GetLuaState() ? script : nullptr;
}

// CallValueFunction pushes only the field that `kind` selects, and nothing for kNone, so the
// script function then gets no argument at all.
struct ValueArg {
  enum Kind { kNone, kNumber, kBool } kind = kNone;
  uint32_t number = 0;
  bool flag = false;
};
ValueArg NoArg() { return {}; }
// A negative value wraps modulo 2^32: -1 is stored as 4294967295.
ValueArg NumberArg(int value) { return {ValueArg::kNumber, static_cast<uint32_t>(value), false}; }
ValueArg BoolArg(bool value) { return {ValueArg::kBool, 0, value}; }

// The named function called with the argument, its one result in `out`;
// `out` keeps the fallback when the function is missing or fails.
template <class T>
void CallValueFunction(const char* function, ValueArg arg, T& out) {
  Script::CLuaScript* script = ValuesScript();
  if (!script)
    return;
  // The height kept here is restored at the end whether or not the call succeeds, so the result or
  // an error value cannot pile up on the stack.
  const int top = script->BeginCallFunc(function);
  if (arg.kind == ValueArg::kNumber)
    script->PushNumber(arg.number);
  else if (arg.kind == ValueArg::kBool)
    script->PushBool(arg.flag);
  // The call fills a local first, so a failed call cannot overwrite the fallback in `out` with a
  // partial result.
  T result{};
  if (script->EndCallFunc(result))
    out = std::move(result);
  lua_settop(script->GetLuaState(), top);
}

// The fallback is 0, so a caller cannot tell a script's own 0 from a missing script or a failed
// call.
int IntFromScript(const char* function, ValueArg arg) {
  int value = 0;
  CallValueFunction(function, arg, value);
  return value;
}

std::string TextFromScript(const char* function, ValueArg arg) {
  std::string value;
  CallValueFunction(function, arg, value);
  return value;
}

// A read of script tables, run under lua_cpcall: the reads are raw, so no
// metamethod runs, and anything the state raises on the way (memory) ends
// the read instead of the process.
struct TableRead {
  const char* global;
  // kBadShape makes the public functions report a failure. kBadList, set by ReadEnhanceRules
  // alone, ends in a plain false without a report.
  enum Outcome { kMissing, kEmpty, kDone, kBadShape, kBadList } outcome = kMissing;
  // Set for tables and strings only; for nil and other types it stays 0.
  size_t length = 0;
  // Both lists belong to the caller. Each reader uses only its own pointer, which must be set
  // before the read starts.
  LuaHelp::EnhanceTypeList* types = nullptr;
  LuaHelp::ItemEnhanceRuleList* rules = nullptr;
};

// Pushes t[i] of the table at `table`, raw.
void PushRawElement(lua_State* L, int table, int i) { lua_rawgeti(L, table, i); }

// The type test must come first: lua_tolstring would turn a number into a string in place. Numbers
// are therefore refused, and the explicit length keeps embedded zero bytes.
bool ReadScriptText(lua_State* L, int index, std::string& out) {
  if (lua_type(L, index) != LUA_TSTRING)
    return false;
  size_t n = 0;
  const char* p = lua_tolstring(L, index, &n);
  out.assign(p, n);
  return true;
}

bool ReadScriptInt(lua_State* L, int index, int& out) {
  if (lua_type(L, index) != LUA_TNUMBER)
    return false;
  out = Script::NumberToInt32(lua_tonumber(L, index));
  return true;
}

// Pushes the global; sets the outcome for nil (missing), a table or string
// of length 0 (empty), another value (bad shape). True when it is a table
// with elements.
bool OpenGlobalTable(lua_State* L, TableRead& read) {
  // The value stays on the stack on every path, because the list readers go on to use it as their
  // table or to test its type.
  lua_pushstring(L, read.global);
  lua_rawget(L, LUA_GLOBALSINDEX);
  const int type = lua_type(L, -1);
  if (type == LUA_TNIL) {
    read.outcome = TableRead::kMissing;
    return false;
  }
  if (type != LUA_TTABLE && type != LUA_TSTRING) {
    read.outcome = TableRead::kBadShape;
    return false;
  }
  // For a string this is the byte count, so "abc" has length 3 and ends as kBadShape, while ""
  // counts as empty.
  read.length = lua_objlen(L, -1);
  if (read.length == 0) {
    read.outcome = TableRead::kEmpty;
    return false;
  }
  // A string has a length but no elements.
  read.outcome = type == LUA_TTABLE ? TableRead::kDone : TableRead::kBadShape;
  return type == LUA_TTABLE;
}

// lua_cpcall passes its pointer as a light userdata at index 1 and discards return values, so the
// answer travels back through the TableRead.
int ReadLength(lua_State* L) {
  auto* read = static_cast<TableRead*>(lua_touserdata(L, 1));
  OpenGlobalTable(L, *read);
  return 0;
}

// Each entry must be a table of a text and a number: {"a", 3} becomes the pair ("a", 3). A missing
// or empty global leaves the caller's list untouched, and a bad entry stops the read with the
// entries before it kept.
int ReadEnhanceTypes(lua_State* L) {
  auto* read = static_cast<TableRead*>(lua_touserdata(L, 1));
  if (!OpenGlobalTable(L, *read)) {
    // A string's elements are all missing: the first one is a bad shape.
    if (read->outcome == TableRead::kBadShape && lua_type(L, -1) == LUA_TSTRING)
      read->types->clear();
    return 0;
  }
  const int table = lua_gettop(L);
  read->types->clear();
  for (size_t i = 1; i <= read->length; ++i) {
    PushRawElement(L, table, static_cast<int>(i));
    const int entry = lua_gettop(L);
    std::string name;
    int value = 0;
    bool good = lua_istable(L, entry);
    if (good) {
      PushRawElement(L, entry, 1);
      PushRawElement(L, entry, 2);
      good = ReadScriptText(L, -2, name) && ReadScriptInt(L, -1, value);
    }
    // Drops the entry and its fields at once, so the stack does not grow with the table's length.
    // `name` already holds its own copy of the text.
    lua_settop(L, table);
    if (!good) {
      read->outcome = TableRead::kBadShape;
      return 0;
    }
    read->types->emplace_back(std::move(name), value);
  }
  return 0;
}

// Each entry is a number followed by a table of names: {5, {"a", "b"}} becomes 5 with the names a
// and b. The names are checked first, so an entry with neither field in order ends as kBadList
// when its names are nil or empty.
int ReadEnhanceRules(lua_State* L) {
  auto* read = static_cast<TableRead*>(lua_touserdata(L, 1));
  if (!OpenGlobalTable(L, *read)) {
    if (read->outcome == TableRead::kBadShape && lua_type(L, -1) == LUA_TSTRING)
      read->rules->clear();
    return 0;
  }
  const int table = lua_gettop(L);
  read->rules->clear();
  for (size_t i = 1; i <= read->length; ++i) {
    PushRawElement(L, table, static_cast<int>(i));
    const int entry = lua_gettop(L);
    if (!lua_istable(L, entry)) {
      read->outcome = TableRead::kBadShape;
      return 0;
    }
    PushRawElement(L, entry, 2);
    const int names = lua_gettop(L);
    const int namesType = lua_type(L, names);
    // Nil or empty names reject the whole list, including the rules already read. A non-empty
    // string or another type passes this test and fails below as kBadShape, which keeps the
    // earlier rules.
    if (namesType == LUA_TNIL || ((namesType == LUA_TTABLE || namesType == LUA_TSTRING) && lua_objlen(L, names) == 0)) {
      read->rules->clear();
      read->outcome = TableRead::kBadList;
      return 0;
    }
    std::pair<int, std::vector<std::string>> rule;
    PushRawElement(L, entry, 1);
    bool good = namesType == LUA_TTABLE && ReadScriptInt(L, -1, rule.first);
    const size_t count = good ? lua_objlen(L, names) : 0;
    for (size_t j = 1; good && j <= count; ++j) {
      PushRawElement(L, names, static_cast<int>(j));
      std::string name;
      good = ReadScriptText(L, -1, name);
      // Popped on each turn so that a long list of names cannot fill the stack. After a failed
      // read an empty name is still appended, but the rule is then dropped.
      lua_pop(L, 1);
      rule.second.push_back(std::move(name));
    }
    lua_settop(L, table);
    if (!good) {
      read->outcome = TableRead::kBadShape;
      return 0;
    }
    read->rules->push_back(std::move(rule));
  }
  return 0;
}

// Runs the read; false when the state raised on the way.
bool RunTableRead(lua_CFunction reader, TableRead& read) {
  Script::CLuaScript* script = ValuesScript();
  if (!script) {
    read.outcome = TableRead::kMissing;
    return true;
  }
  lua_State* L = script->GetLuaState();
  const int top = lua_gettop(L);
  const int status = lua_cpcall(L, reader, &read);
  // After an error lua_cpcall leaves the message on the stack; this removes it.
  lua_settop(L, top);
  return status == 0;
}

} // namespace

namespace LuaHelp {
namespace {

// A missing or empty global gives 0 silently; a raised error or a wrong type gives 0 with a report
// under `label`.
int LengthOf(const char* global, const char* label) {
  TableRead read{global};
  if (!RunTableRead(&ReadLength, read) || read.outcome == TableRead::kBadShape) {
    ReportFailure(__FILE__, __LINE__, label);
    return 0;
  }
  return read.outcome == TableRead::kMissing ? 0 : static_cast<int>(read.length);
}

} // namespace

// The level count is the table's length: 12 entries in the script give 12.
int GetEquipmentEnhanceLevels() {
  RD_TRY
  return LengthOf("EquipmentEnhanceParam", "LuaHelp::GetEquipmentEnhanceLevels");
  LUA_CATCH_RETURN("LuaHelp::GetEquipmentEnhanceLevels", 0)
}

int GetEquipmentEnhance2Levels() {
  RD_TRY
  return LengthOf("EquipmentEnhanceParam2", "LuaHelp::GetEquipmentEnhance2Levels");
  LUA_CATCH_RETURN("LuaHelp::GetEquipmentEnhance2Levels", 0)
}

std::string GetEquipmentEnhanceDesc() {
  RD_TRY
  return TextFromScript("GetEquipmentEnhanceDesc", NoArg());
  LUA_CATCH_RETURN("LuaHelp::GetEquipmentEnhanceDesc", std::string())
}

// The functions of one int argument or none, each under its own label.
#define LUA_VALUE_INT_FUNCTION(Name, Arg, ...) \
  int Name(__VA_ARGS__) {                      \
    RD_TRY                                     \
    return IntFromScript(#Name, Arg);          \
    LUA_CATCH_RETURN("LuaHelp::" #Name, 0)     \
  }

// The C++ name is also the script function's name and the end of the label, so renaming one of
// these changes which script function is called.
LUA_VALUE_INT_FUNCTION(GetXinyunPctAddByItemID, NumberArg(itemId), int itemId)
LUA_VALUE_INT_FUNCTION(GetEquipmentEnhance2SuccessPctByLevel, NumberArg(level), int level)
LUA_VALUE_INT_FUNCTION(GetEquipmentEnhance2StoneByLevel, NumberArg(level), int level)
LUA_VALUE_INT_FUNCTION(GetEquipmentEnhance2GoldByLevel, NumberArg(level), int level)
LUA_VALUE_INT_FUNCTION(GetEquipmentEnhanceStoneByLevel, NumberArg(level), int level)
LUA_VALUE_INT_FUNCTION(GetEquipmentEnhanceGoldByLevel, NumberArg(level), int level)
LUA_VALUE_INT_FUNCTION(GetEquipmentIdentifyGold, NoArg())
LUA_VALUE_INT_FUNCTION(GetEnhanceTransferGold, NoArg())
LUA_VALUE_INT_FUNCTION(GetEnhanceChangeGold, NoArg())
LUA_VALUE_INT_FUNCTION(GetHorseIdentifyGold, NoArg())
LUA_VALUE_INT_FUNCTION(GetHorseRestoreGold, NoArg())
LUA_VALUE_INT_FUNCTION(GetEquipedBaseRefineLevel, BoolArg(own), bool own)

#undef LUA_VALUE_INT_FUNCTION

std::string GetGuideInfo(int guideId) {
  RD_TRY
  return TextFromScript("GetGuideInfo", NumberArg(guideId));
  LUA_CATCH_RETURN("LuaHelp::GetGuideInfo", std::string())
}

std::string GetEnhanceTypeStrByType(int kind) {
  RD_TRY
  return TextFromScript("GetEnhanceTypeStrByType", NumberArg(kind));
  LUA_CATCH_RETURN("LuaHelp::GetEnhanceTypeStrByType", std::string())
}

// False means the global is missing or empty, and `list` keeps its old contents. True also follows
// a reported failure, when `list` may hold only the entries before the bad one.
bool GetEnhanceTypeStr(EnhanceTypeList& list) {
  RD_TRY
  TableRead read{"EnhanceTypeStr"};
  read.types = &list;
  if (!RunTableRead(&ReadEnhanceTypes, read) || read.outcome == TableRead::kBadShape) {
    ReportFailure(__FILE__, __LINE__, "LuaHelp::GetEnhanceTypeStr");
    return true;
  }
  return read.outcome == TableRead::kDone;
  LUA_CATCH_RETURN("LuaHelp::GetEnhanceTypeStr", true)
}

// False covers a missing or empty global, which leaves `list` as it was, and an entry without
// names, which clears it. As in GetEnhanceTypeStr, a reported failure returns true.
bool GetItemCanEnhanceTypes(ItemEnhanceRuleList& list) {
  RD_TRY
  TableRead read{"ItemCanEnhanceTypes"};
  read.rules = &list;
  if (!RunTableRead(&ReadEnhanceRules, read) || read.outcome == TableRead::kBadShape) {
    ReportFailure(__FILE__, __LINE__, "LuaHelp::GetItemCanEnhanceTypes");
    return true;
  }
  return read.outcome == TableRead::kDone;
  LUA_CATCH_RETURN("LuaHelp::GetItemCanEnhanceTypes", true)
}

// Clearing first means that a missing script, a failed call or a result that is no table leaves
// the list empty. Values that are not strings or convert to 0 are skipped, duplicates are kept,
// and the order is that of lua_next, which is unspecified.
void GetGUIDListByLuaFunc(const std::string& function, std::vector<uint64_t>& list) {
  list.clear();
  Script::CLuaScript* script = ValuesScript();
  if (!script)
    return;
  lua_State* L = script->GetLuaState();
  const int top = script->BeginCallFunc(function.c_str());
  Script::LuaObject result;
  if (script->EndCallFunc(result) && lua_istable(L, -1)) {
    // lua_next is raw and allocates nothing; string values are read as
    // they are, never converted in place.
    const int table = lua_gettop(L);
    // A nil key starts the walk. Each turn then pops only the value, since lua_next needs the key
    // to find the next pair.
    lua_pushnil(L);
    std::string text;
    while (lua_next(L, table) != 0) {
      if (ReadScriptText(L, -1, text))
        if (const uint64_t id = StringToInt64(text))
          list.push_back(id);
      lua_pop(L, 1);
    }
  }
  lua_settop(L, top);
}

} // namespace LuaHelp
