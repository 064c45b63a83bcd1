// The window-manager family of the Lua interface: windows found by a path
// of names, plain windows made by scripts, the form manager's item-window
// list, message boxes that answer the script, script hot keys, forgetting
// script-driven layouts, the logical screen size, the first quest, the
// quest window's first page, the bag's pages and items, the skill bar, the
// game's named windows, and the test colour. A method that hands a window
// out writes its handle to "LuaRet" and "Temporary".
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/DebugPrintf.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/WindowPath.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Lua/LuaUIManager.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"

namespace {

// The quest scripts' first quest.
constexpr uint16_t kFirstQuestId = 3006;

// "LuaRet" and "Temporary" name the window, or 0 when there is none, so that
// the window methods after a failed walk refuse to act.
bool HandOutFound(RDWndBaseCL* wnd) {
  const uint32_t handle = wnd ? wnd->GetHandle() : 0;
  LuaHelp::SetLuaRetHandle(handle);
  LuaHelp::SetTemporary(handle);
  return wnd != nullptr;
}

// The four bytes of the global "ECOLOR" (elements 1 to 4), read raw. A
// value that is not a table, or an element that is not a finite number,
// throws: the method's catch-all reports it.
uint32_t ReadTestColour() {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  lua_State* L = script ? script->GetLuaState() : nullptr;
  if (!L)
    throw std::runtime_error("no Lua state");
  const int top = lua_gettop(L);
  lua_pushliteral(L, "ECOLOR");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    throw std::invalid_argument("ECOLOR is not a table");
  }
  uint32_t colour = 0;
  for (int i = 1; i <= 4; ++i) {
    lua_rawgeti(L, -1, i);
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    const double value = number ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!number || !std::isfinite(value)) {
      lua_settop(L, top);
      throw std::invalid_argument("an element of ECOLOR is not a number");
    }
    // A byte of the value: its integer part modulo 256.
    const double whole = std::fmod(std::trunc(value), 256.0);
    colour = colour << 8 | (static_cast<uint32_t>(static_cast<int32_t>(whole)) & 0xFFu);
  }
  lua_settop(L, top);
  return colour;
}

int32_t HeldWindowCoordinate(int value) {
  return std::clamp<int32_t>(value, -UIWndProperty::kCoordinateLimit, UIWndProperty::kCoordinateLimit);
}

} // namespace

bool CLuaScriptLib::Lua_HelloWorld() {
  RD_TRY
  const uint32_t colour = ReadTestColour();
  DebugPrintf("%u--0x%X:RDColor(%u,%u,%u,%u)\r\n", colour, colour, colour >> 24, colour >> 16 & 0xFFu,
              colour >> 8 & 0xFFu, colour & 0xFFu);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HelloWorld", false)
}

bool CLuaScriptLib::Lua_GetWindow(const std::string& path) {
  RD_TRY
  return HandOutFound(GetWindowByPath(path));
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetWindow", false)
}

bool CLuaScriptLib::Lua_FindWindow(unsigned int handle, const std::string& path) {
  RD_TRY
  if (handle == 0)
    return HandOutFound(GetWindowByPath(path));
  return HandOutFound(FindWindowByPath(RDWndBaseCL::FromHandle(handle), path));
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_FindWindow", false)
}

bool CLuaScriptLib::Lua_CreateWnd(const std::string& name, unsigned int parentHandle) {
  RD_TRY
  RDWndBaseCL* parent = parentHandle == 0 ? RDGetDeskTop() : RDWndBaseCL::FromHandle(parentHandle);
  if (name.empty() || !parent)
    return false;
  auto* wnd = new RDWnd2DBaseCL(name, parent, 0);
  if (!wnd->IsAliveM()) {
    // Refused by the parent (a live child holds the name): it belongs to
    // its maker, which lets it go.
    wnd->Release();
    return HandOutFound(nullptr);
  }
  return HandOutFound(wnd);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_CreateWnd", false)
}

bool CLuaScriptLib::Lua_WndOpenItemWindow(int id, const std::string& layout) {
  RD_TRY
  GUIFormManager::GetInstance()->OpenItemWindow(id, layout);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndOpenItemWindow", false)
}

bool CLuaScriptLib::Lua_WndActiveItemWindow(int id) {
  RD_TRY
  GUIFormManager::GetInstance()->ActiveItemWindow(id);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndActiveItemWindow", false)
}

bool CLuaScriptLib::Lua_WndCloseItemWindow(int id) {
  RD_TRY
  GUIFormManager::GetInstance()->CloseItemWindow(id);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndCloseItemWindow", false)
}

bool CLuaScriptLib::Lua_WndGetCurItemWindow() {
  RD_TRY
  LuaHelp::SetLuaRetNumber(GUIFormManager::GetInstance()->GetCurItemWindow());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_WndGetCurItemWindow", false)
}

bool CLuaScriptLib::Lua_MessageBox(const std::string& name, int type, int style, const std::string& message) {
  RD_TRY
  // The box takes a free name of its own when a window holds this one.
  auto* box = new MessageBoxCL(name, type, style);
  box->SetMessageText(message);
  LuaHelp::SetLuaRetHandle(box->GetHandle());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_MessageBox", false)
}

bool CLuaScriptLib::Lua_HotKeyRegister(const std::string& keys, int trigger, const std::string& function) {
  RD_TRY
  return HotKeyManager::GetInstance()->RegisterLuaAction(keys, trigger, function);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HotKeyRegister", false)
}

bool CLuaScriptLib::Lua_HotKeyDeleteByName(const std::string& keys, const std::string& function) {
  RD_TRY
  return HotKeyManager::GetInstance()->DeleteLuaAction(keys, function);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HotKeyDeleteByName", false)
}

bool CLuaScriptLib::Lua_HotKeyDelete(const std::string& keys) {
  RD_TRY
  return HotKeyManager::GetInstance()->DeleteLuaActions(keys);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HotKeyDelete", false)
}

bool CLuaScriptLib::Lua_HotKeyDeleteAll() {
  RD_TRY
  HotKeyManager::GetInstance()->DeleteAllLuaActions();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_HotKeyDeleteAll", false)
}

// The two layout methods answer true even after a reported failure: the
// scripts that call them go on either way.
bool CLuaScriptLib::Lua_LayoutClearAll() {
  RD_TRY
  LuaUIManager::Instance().ClearAll();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LayoutClearAll", true)
}

bool CLuaScriptLib::Lua_LayoutClear(const std::string& layout) {
  RD_TRY
  LuaUIManager::Instance().Clear(layout);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_LayoutClear", true)
}

bool CLuaScriptLib::Lua_GetScreenSize() {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (!canvas)
    return false;
  return luaresult::SetLuaRetPair(canvas->GetLogicWidth(), canvas->GetLogicHeight());
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetScreenSize", false)
}

bool CLuaScriptLib::Lua_GetScreenWidth() {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (!canvas)
    return false;
  LuaHelp::SetLuaRetNumber(canvas->GetLogicWidth());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetScreenWidth", false)
}

bool CLuaScriptLib::Lua_GetScreenHeight() {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  if (!canvas)
    return false;
  LuaHelp::SetLuaRetNumber(canvas->GetLogicHeight());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetScreenHeight", false)
}

bool CLuaScriptLib::Lua_AcceptFirstTask() {
  RD_TRY
  CClientGS::QuestAcceptReq request{};
  request.questId = kFirstQuestId;
  CNetMgr::GetInstance()->SendPkg(&request);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_AcceptFirstTask", false)
}

bool CLuaScriptLib::Lua_QuestDlgActiveFirstPage() {
  RD_TRY
  QuestDlg* quests = GUIFormManager::GetInstance()->GetQuestDlg();
  if (!quests)
    return false;
  RDWndBaseCL* button = GetWindowByPath("QuestDlg,QuestBtn0");
  if (!button)
    return false;
  Seams::RoleWindows().QuestDlg_OnPageBtnClick(quests, EventDataD(button, 0, 0, 0));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_QuestDlgActiveFirstPage", false)
}

bool CLuaScriptLib::Lua_PackageActivePage(int page) {
  RD_TRY
  Package* bag = GUIFormManager::GetInstance()->GetPackage();
  if (!bag)
    return false;
  Seams::ItemWindows().Package_ActivePage(bag, page);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_PackageActivePage", false)
}

bool CLuaScriptLib::Lua_PackageFindItemPosById(int templateId) {
  RD_TRY
  // Template ids are 16-bit: a larger number names no template (and must
  // not wrap onto one).
  if (templateId < 0 || templateId > 0xFFFF)
    return false;
  int32_t page = 0;
  int32_t cell = 0;
  if (!GameItemData::GetInstance()->GetPackagePos(static_cast<uint16_t>(templateId), page, cell))
    return false;
  return luaresult::SetLuaRetPair(page, cell);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_PackageFindItemPosById", false)
}

bool CLuaScriptLib::Lua_SkillBarGetItemIdByPos(int position) {
  RD_TRY
  if (position < 0 || position >= ItemGUIDataStore::kSkillBarCount)
    return false;
  ItemGUIDataCL& slot = ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[position];
  LuaHelp::SetLuaRetNumber(slot.IsValid() ? slot.ObjID : 0);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SkillBarGetItemIdByPos", false)
}

bool CLuaScriptLib::Lua_OpenGameFormDlg(const std::string& name, int x, int y) {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowWndByName(name);
  // -1 in either coordinate leaves the place to the form manager.
  if (x != -1 && y != -1)
    if (RDWnd2DBaseCL* wnd = forms->GetWndByName(name))
      wnd->SetPosM(HeldWindowCoordinate(x), HeldWindowCoordinate(y));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_OpenGameFormDlg", false)
}

bool CLuaScriptLib::Lua_CloseGameFormDlg(const std::string& name) {
  RD_TRY
  GUIFormManager::GetInstance()->CloseWndByName(name);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_CloseGameFormDlg", false)
}

std::span<const Script::LuaMethod> LuaWindowManagerMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_HelloWorld>("Lua_HelloWorld"),
      Script::Def<&CLuaScriptLib::Lua_GetWindow>("Lua_GetWindow"),
      Script::Def<&CLuaScriptLib::Lua_FindWindow>("Lua_FindWindow"),
      Script::Def<&CLuaScriptLib::Lua_CreateWnd>("Lua_CreateWnd"),
      Script::Def<&CLuaScriptLib::Lua_WndOpenItemWindow>("Lua_WndOpenItemWindow"),
      Script::Def<&CLuaScriptLib::Lua_WndActiveItemWindow>("Lua_WndActiveItemWindow"),
      Script::Def<&CLuaScriptLib::Lua_WndCloseItemWindow>("Lua_WndCloseItemWindow"),
      Script::Def<&CLuaScriptLib::Lua_WndGetCurItemWindow>("Lua_WndGetCurItemWindow"),
      Script::Def<&CLuaScriptLib::Lua_MessageBox>("Lua_MessageBox"),
      Script::Def<&CLuaScriptLib::Lua_HotKeyRegister>("Lua_HotKeyRegister"),
      Script::Def<&CLuaScriptLib::Lua_HotKeyDeleteByName>("Lua_HotKeyDeleteByName"),
      Script::Def<&CLuaScriptLib::Lua_HotKeyDelete>("Lua_HotKeyDelete"),
      Script::Def<&CLuaScriptLib::Lua_HotKeyDeleteAll>("Lua_HotKeyDeleteAll"),
      Script::Def<&CLuaScriptLib::Lua_LayoutClearAll>("Lua_LayoutClearAll"),
      Script::Def<&CLuaScriptLib::Lua_LayoutClear>("Lua_LayoutClear"),
      Script::Def<&CLuaScriptLib::Lua_GetScreenSize>("Lua_GetScreenSize"),
      Script::Def<&CLuaScriptLib::Lua_GetScreenWidth>("Lua_GetScreenWidth"),
      Script::Def<&CLuaScriptLib::Lua_GetScreenHeight>("Lua_GetScreenHeight"),
      Script::Def<&CLuaScriptLib::Lua_AcceptFirstTask>("Lua_AcceptFirstTask"),
      Script::Def<&CLuaScriptLib::Lua_QuestDlgActiveFirstPage>("Lua_QuestDlgActiveFirstPage"),
      Script::Def<&CLuaScriptLib::Lua_PackageActivePage>("Lua_PackageActivePage"),
      Script::Def<&CLuaScriptLib::Lua_PackageFindItemPosById>("Lua_PackageFindItemPosById"),
      Script::Def<&CLuaScriptLib::Lua_SkillBarGetItemIdByPos>("Lua_SkillBarGetItemIdByPos"),
      Script::Def<&CLuaScriptLib::Lua_OpenGameFormDlg>("Lua_OpenGameFormDlg"),
      Script::Def<&CLuaScriptLib::Lua_CloseGameFormDlg>("Lua_CloseGameFormDlg"),
  };
  return kMethods;
}
