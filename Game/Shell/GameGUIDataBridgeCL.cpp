/*
 * Carries the GUI toolkit's requests to the game: control creation, sounds, script handlers,
 * layouts and tooltips. The calls that run window handlers or raise events first store a window
 * handle in the scripts' "Temporary" and give up if that fails, so a handler can find its window.
 * Direct function calls return the Lua stack to its noted height at the end, because they share
 * the script host's state and leftovers would pile up.
 */
#include "Game/Shell/GameGUIDataBridgeCL.h"

#include <lua.hpp>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/RDWndBaseCL.h"
#include "GUI/src/TipDescriptionReader.h"
#include "GUI/src/UIEventStatement.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCallPath.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/LuaWindowSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"

namespace {

// No window gives handle 0, so an event without a sender still has a number to pass.
uint32_t HandleOf(RDWndBaseCL* wnd) { return wnd ? wnd->GetHandle() : 0u; }

} // namespace

RDWndBaseCL* GameGUIDataBridgeCL::CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId,
                                                   uint32_t colour, int32_t x, int32_t y, uint32_t style) {
  return Seams::ItemWindows().RDItemCtrlCL_RDItemCtrlCL(name, parent, imageId, colour, x, y, style);
}

void GameGUIDataBridgeCL::PlayUISound(const std::string& path, int32_t kind) {
  SoundPlayParam request;
  request.flags = SoundPlayParam::kUserValue;
  request.mode = 0;
  request.eventPath = path;
  request.userValue = 0;
  CSoundManagerCL::Instance()->DoPlaySound(request, kind);
}

std::string GameGUIDataBridgeCL::GetLayoutPath() { return ClientEnvCL::Instance().GetGuiLayoutDir(); }

void GameGUIDataBridgeCL::CallUIEventLuaFunc(const std::string& function, const EventDataD& event) {
  RD_TRY
  if (!LuaHelp::SetTemporary(HandleOf(event.sender)))
    return;
  // Handlers are nearly always a name or a dotted path, and timers call them
  // on every step: those are called directly, with the values the statement
  // would have carried. Anything else is compiled as the statement.
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  // For handle 7 and p1 to p3 of 1, 2 and 3, the direct call does what the statement
  // "Bag.OnClick(7,1,2,3)" would do.
  if (script && Script::IsDottedFunctionPath(function)) {
    lua_State* L = script->GetLuaState();
    const int top = script->BeginCallFunc(function.c_str());
    // The push order is the argument order, and the 4 given to CallProtected must match these four
    // pushes.
    script->PushNumber(HandleOf(event.sender));
    lua_pushinteger(L, event.p1);
    lua_pushinteger(L, event.p2);
    lua_pushinteger(L, event.p3);
    script->CallProtected(L, 4, 0);
    // Drops whatever the call left on the stack, also when it failed.
    lua_settop(L, top);
  } else {
    LuaScriptManager::GetInstance()->DoString(MakeUIEventStatement(function, event));
  }
  RD_CATCH("GameGUIDataBridgeCL::CallUIEventLuaFunc")
}

void GameGUIDataBridgeCL::CallLuaFunc(const std::string& function, uint32_t a, uint32_t b) {
  RD_TRY
  if (!LuaHelp::SetTemporary(a))
    return;
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  if (!script)
    return;
  const int top = script->BeginCallFunc(function.c_str());
  script->PushNumber(a);
  script->PushNumber(b);
  script->EndCallFunc();
  lua_settop(script->GetLuaState(), top);
  RD_CATCH("GameGUIDataBridgeCL::CallLuaFunc")
}

void GameGUIDataBridgeCL::OnLuaEvent(int32_t event, const std::string& text, uint32_t value) {
  RD_TRY
  if (!LuaHelp::SetTemporary(value))
    return;
  const LuaEventValue values[] = {LuaEventValue::Text(text), LuaEventValue::Handle(value)};
  FireLuaEventValues(event, values, 2);
  RD_CATCH("GameGUIDataBridgeCL::OnLuaEvent")
}

void GameGUIDataBridgeCL::OnLoadLayOut(const std::string& path, RDWndBaseCL* root) {
  RD_TRY
  const uint32_t kept = LuaHelp::GetTemporary();
  const uint32_t handle = HandleOf(root);
  // The layout's script acts on the window Temporary names.
  if (!LuaHelp::SetTemporary(handle))
    return;
  Seams::LuaWindows().LuaUIManager_OnLoadLayOut(std::string(path), root);
  const LuaEventValue values[] = {LuaEventValue::Text(path), LuaEventValue::Handle(handle)};
  FireLuaEventValues(LuaEvent::kLayoutLoaded, values, 2);
  LuaHelp::SetTemporary(kept);
  RD_CATCH("GameGUIDataBridgeCL::OnLoadLayOut")
}

std::string GameGUIDataBridgeCL::CallTipsLayoutFunc(const std::string& function) {
  RD_TRY
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  if (!script)
    return std::string();
  const int top = script->BeginCallFunc(function.c_str());
  std::string result;
  // The text is held in result, a string of its own, so it outlives the stack reset below.
  script->EndCallFunc(result);
  lua_settop(script->GetLuaState(), top);
  return result;
  RD_CATCH("GameGUIDataBridgeCL::CallTipsLayoutFunc")
}

void GameGUIDataBridgeCL::ParseTipString(const std::string& description, std::list<TipElement>& elements) {
  RD_TRY
  const TipDescriptionResult r = ReadTipDescription(description, elements);
  for (const std::string& line : r.scriptLogLines)
    LuaHelp::WriteLuaLog(line);
  // The line goes in as an argument, not as the format, since a percent sign in it would otherwise
  // be read as a conversion.
  if (!r.clientLogLine.empty())
    RDLogCL::Instance()->LogF("%s", r.clientLogLine.c_str());
  RD_CATCH("GameGUIDataBridgeCL::ParseTipString")
}

namespace {
// "TipParam" := a new table of the parameters (their texts describe items
// and roles the servers named).
void FillTipParam(lua_State* L, void* data) {
  const auto* params = static_cast<const std::map<std::string, std::string>*>(data);
  // The name is pushed first and the global is set last, so an allocation error while the table is
  // filled leaves the old one in place.
  lua_pushliteral(L, "TipParam");
  lua_createtable(L, 0, static_cast<int>(params->size()));
  for (const auto& [key, value] : *params) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, value.data(), value.size());
    // Index -3 is the new table, below the key and value just pushed; the call pops both.
    lua_rawset(L, -3);
  }
  lua_rawset(L, LUA_GLOBALSINDEX);
}
} // namespace

void GameGUIDataBridgeCL::SetTipParam(const std::map<std::string, std::string>& params) {
  RD_TRY
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = script ? script->GetLuaState() : nullptr;
  if (!L)
    return;
  const int top = lua_gettop(L);
  // The pushes can raise a Lua error when memory runs out, so they run inside the host's protected
  // step. FillTipParam only reads the map; the const_cast is there for the void pointer.
  script->RunHostStep(&FillTipParam, const_cast<std::map<std::string, std::string>*>(&params), 0, 0,
                      "setting a tooltip's parameters");
  lua_settop(L, top);
  RD_CATCH("GameGUIDataBridgeCL::SetTipParam")
}

// A null tip stores handle 0, so the scripts no longer hold the last tooltip's.
void GameGUIDataBridgeCL::SetCurTipPtr(GUITip* tip) {
  RD_TRY
  LuaHelp::SetCurTipPtr(tip ? tip->GetHandle() : 0u);
  RD_CATCH("GameGUIDataBridgeCL::SetCurTipPtr")
}
