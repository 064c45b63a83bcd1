/*
 * Sends a numbered event with up to four values to a script function. The public functions all end
 * in CallWithValues, which clamps the count, tells the observer, and hands FillLuaParam to
 * BeginCallFuncAfter as the step that builds "LuaParam" ahead of the call. Only then is the event
 * number pushed as the argument and the call finished. The values stay in the caller's array
 * throughout, so that array must outlive the call.
 */
#include "Game/Lua/LuaGameEvents.h"

#include <lua.hpp>
#include <string>

#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

constexpr int kMaxValues = 4;

LuaEventObserver& EventObserver() {
  static LuaEventObserver observer;
  return observer;
}

void PushValue(lua_State* L, const LuaEventValue& value) {
  switch (value.kind()) {
  // The low 32 bits carry the sign: Int(-1) is stored as 64 one bits and comes back here as -1.
  case LuaEventValue::Kind::Int: lua_pushnumber(L, static_cast<int32_t>(value.bits())); break;
  case LuaEventValue::Kind::Word:
  case LuaEventValue::Kind::Handle: lua_pushnumber(L, static_cast<double>(value.bits())); break;
  case LuaEventValue::Kind::Text: lua_pushlstring(L, value.text().data(), value.text().size()); break;
  case LuaEventValue::Kind::Id64: {
    const std::string digits = Int64ToString(value.bits());
    lua_pushlstring(L, digits.data(), digits.size());
    break;
  }
  }
}

} // namespace

namespace {

struct EventValues {
  const LuaEventValue* values;
  int count;
};

// A new table each time: a handler may keep the one it was given. Made
// inside the call's protected preparation: its texts may come from the
// servers, and the state may be at its memory ceiling.
void FillLuaParam(lua_State* L, void* data) {
  const auto* event = static_cast<const EventValues*>(data);
  lua_pushliteral(L, "LuaParam");
  lua_createtable(L, event->count, 0);
  for (int k = 0; event->values && k < event->count; ++k) {
    PushValue(L, event->values[k]);
    lua_rawseti(L, -2, k + 1);
  }
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void CallWithValues(std::string_view function, int event, const LuaEventValue* values, int count) {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = script ? script->GetLuaState() : nullptr;
  if (!L)
    return;
  if (count > kMaxValues)
    count = kMaxValues;
  if (count < 0)
    count = 0;
  // The observer hears the clamped count, and 0 when there is no array, so it can loop up to count
  // without testing the pointer.
  if (EventObserver())
    EventObserver()(event, values, values ? count : 0);
  EventValues fill{values, values ? count : 0};
  // A string_view need not end in a zero byte, and c_str() below needs one.
  const std::string name(function);
  const int top = script->BeginCallFuncAfter(name.c_str(), &FillLuaParam, &fill);
  script->PushNumber(static_cast<unsigned int>(event));
  script->EndCallFunc();
  // Drops whatever the call left above the height BeginCallFuncAfter returned.
  lua_settop(L, top);
}

} // namespace

void FireLuaEventValues(int event, const LuaEventValue* values, int count) {
  CallWithValues("OnGameLuaEvent", event, values, count);
}

void CallLuaEventFunction(std::string_view function, int event) { CallWithValues(function, event, nullptr, 0); }

void SetLuaEventObserver(LuaEventObserver observer) { EventObserver() = std::move(observer); }

void FireLuaEvent(int event) { FireLuaEventValues(event, nullptr, 0); }

void FireLuaEventWithParams(int event, int first, int second) {
  const LuaEventValue values[] = {LuaEventValue::Int(first), LuaEventValue::Int(second)};
  FireLuaEventValues(event, values, 2);
}
