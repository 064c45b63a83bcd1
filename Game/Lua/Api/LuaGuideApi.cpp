// The guide family of the Lua interface: the tutorial's bubble, shown one at
// a time with the further guide ids waiting in its queue. The bubble and
// its queue belong to the role windows; these methods ask the seam for the
// shown bubble and forward the operations. Methods that need a bubble
// answer false without one; the closing ones answer true either way.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/WindowPath.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Seams/RoleWindowSeam.h"

namespace {

// The shown bubble while it is a live window; null otherwise.
RDWnd2DBaseCL* ShownBubble() {
  RDWnd2DBaseCL* bubble = Seams::RoleWindows().GuideDlg_GetShown();
  return bubble && bubble->IsAliveM() ? bubble : nullptr;
}

} // namespace

bool CLuaScriptLib::Lua_GuideGet() {
  RD_TRY
  RDWnd2DBaseCL* bubble = ShownBubble();
  if (!bubble)
    return false;
  LuaHelp::SetTemporary(bubble->GetHandle());
  LuaHelp::SetLuaRetHandle(bubble->GetHandle());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideGet", false)
}

bool CLuaScriptLib::Lua_GuideAdd(int guideId) {
  RD_TRY
  Seams::RoleWindows().GuideDlg_AddGuide(guideId);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideAdd", false)
}

bool CLuaScriptLib::Lua_GuideClose() {
  RD_TRY
  if (RDWnd2DBaseCL* bubble = ShownBubble())
    Seams::RoleWindows().GuideDlg_Close(bubble);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideClose", false)
}

bool CLuaScriptLib::Lua_GuideSetZOrder(int mode) {
  RD_TRY
  if (RDWnd2DBaseCL* bubble = ShownBubble())
    Seams::RoleWindows().GuideDlg_SetZOrder(bubble, mode);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideSetZOrder", false)
}

bool CLuaScriptLib::Lua_GuideCloseAll() {
  RD_TRY
  Seams::RoleWindows().GuideDlg_DelAllGuideDlg();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideCloseAll", false)
}

bool CLuaScriptLib::Lua_GuideCloseById(int guideId) {
  RD_TRY
  Seams::RoleWindows().GuideDlg_DelGuide(guideId);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideCloseById", false)
}

bool CLuaScriptLib::Lua_GuideGetWindow(const std::string& path) {
  RD_TRY
  RDWndBaseCL* found = FindWindowByPath(ShownBubble(), path);
  LuaHelp::SetTemporary(found ? found->GetHandle() : 0);
  return found != nullptr;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideGetWindow", false)
}

bool CLuaScriptLib::Lua_GuideGetId() {
  RD_TRY
  RDWnd2DBaseCL* bubble = ShownBubble();
  if (!bubble)
    return false;
  LuaHelp::SetLuaRetNumber(Seams::RoleWindows().GuideDlg_GetGuideId(bubble));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideGetId", false)
}

bool CLuaScriptLib::Lua_GuideBindGrid(int cellX, int cellY) {
  RD_TRY
  RDWnd2DBaseCL* bubble = ShownBubble();
  if (!bubble)
    return false;
  Seams::RoleWindows().GuideDlg_BindGrid(bubble, cellX, cellY);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideBindGrid", false)
}

bool CLuaScriptLib::Lua_GuideSetBindOffset(int x, int y) {
  RD_TRY
  RDWnd2DBaseCL* bubble = ShownBubble();
  if (!bubble)
    return false;
  Seams::RoleWindows().GuideDlg_SetBindOffset(bubble, x, y);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GuideSetBindOffset", false)
}

std::span<const Script::LuaMethod> LuaGuideMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GuideGet>("Lua_GuideGet"),
      Script::Def<&CLuaScriptLib::Lua_GuideAdd>("Lua_GuideAdd"),
      Script::Def<&CLuaScriptLib::Lua_GuideClose>("Lua_GuideClose"),
      Script::Def<&CLuaScriptLib::Lua_GuideSetZOrder>("Lua_GuideSetZOrder"),
      Script::Def<&CLuaScriptLib::Lua_GuideCloseAll>("Lua_GuideCloseAll"),
      Script::Def<&CLuaScriptLib::Lua_GuideCloseById>("Lua_GuideCloseById"),
      Script::Def<&CLuaScriptLib::Lua_GuideGetWindow>("Lua_GuideGetWindow"),
      Script::Def<&CLuaScriptLib::Lua_GuideGetId>("Lua_GuideGetId"),
      Script::Def<&CLuaScriptLib::Lua_GuideBindGrid>("Lua_GuideBindGrid"),
      Script::Def<&CLuaScriptLib::Lua_GuideSetBindOffset>("Lua_GuideSetBindOffset"),
  };
  return kMethods;
}
