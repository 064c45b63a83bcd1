// The magic, screen-flower and event-flag family of the Lua interface:
// magic effects started at a map position or on a role and removed again,
// the falling flowers and fixed pictures over the screen, and the local
// role's event flags. The methods only hand on to the magic manager, the
// screen effect and the flags; the magic methods refuse before the client
// has a canvas.
#include <string>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Shell/ScreenEffect.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"

namespace {

// Scripts start their effects as the local player's own: the template's
// self delay applies.
constexpr bool kOwnDelay = true;
// A removal takes the effect's whole group with it.
constexpr bool kWholeGroup = true;

constexpr int kFlowerBurst = 0;
constexpr int kFixedPicture = 1;
constexpr size_t kFixedPictureFields = 6;

// The role a decimal id text names in the scene; none for a text that is
// no id (no digits, or 0) and for an id no role has.
RDSmartPtr<AttacAbleObject> MagicTargetRole(const std::string& idText) {
  const uint64_t id = StringToInt64(idText);
  GameSence* scene = id != 0 ? GameSence::Instance() : nullptr;
  if (!scene)
    return {};
  return RDSmartPtr<AttacAbleObject>(scene->GetRoleByID(id));
}

} // namespace

bool CLuaScriptLib::Lua_BeginFlower(int imageId, const std::string& parameters) {
  RD_TRY
  ScreenEffect* effect = ScreenEffect::GetInstance();
  const auto image = static_cast<uint32_t>(imageId);
  if (parameters.empty())
    return effect->SpawnFalling(image);
  std::vector<std::string> fields;
  if (SplitString(parameters, &fields, '#', false) == 0)
    return false;
  // A field that is no number reads as 0.
  const int mode = StrToNum(fields[0]);
  if (mode == kFlowerBurst)
    return effect->SpawnFalling(image);
  if (mode != kFixedPicture || fields.size() != kFixedPictureFields)
    return false;
  return effect->AddFixedParticle(image, static_cast<uint32_t>(StrToNum(fields[1])), StrToNum(fields[2]),
                                  StrToNum(fields[3]), static_cast<uint32_t>(StrToNum(fields[4])),
                                  static_cast<uint32_t>(StrToNum(fields[5])));
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_BeginFlower", false)
}

bool CLuaScriptLib::Lua_AddMagicToPoint(int magicId, int x, int y, int aniSpeed, int lifeCycle) {
  RD_TRY
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  if (!canvas)
    return false;
  const int32_t id = CMagicManagerCL::Instance().AddMagicToPoint(canvas, magicId, x, y, aniSpeed, lifeCycle, kOwnDelay);
  LuaHelp::SetLuaRetNumber(id);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_AddMagicToPoint", false)
}

bool CLuaScriptLib::Lua_AddMagicToRole(int magicId, const std::string& roleId, int aniSpeed, int lifeCycle) {
  RD_TRY
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  if (!canvas)
    return false;
  const RDSmartPtr<AttacAbleObject> role = MagicTargetRole(roleId);
  if (!role)
    return false;
  const int32_t id = CMagicManagerCL::Instance().AddMagicToRole(canvas, magicId, role, aniSpeed, lifeCycle, kOwnDelay);
  LuaHelp::SetLuaRetNumber(id);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_AddMagicToRole", false)
}

bool CLuaScriptLib::Lua_DelMagicFromPoint(int magicId, int x, int y) {
  RD_TRY
  if (!CoreGlobal::Instance().GetCanvas())
    return false;
  CMagicManagerCL::Instance().DelMagicFromPoint(magicId, x, y, kWholeGroup);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_DelMagicFromPoint", false)
}

bool CLuaScriptLib::Lua_DelMagicFromRole(int magicId, const std::string& roleId) {
  RD_TRY
  if (!CoreGlobal::Instance().GetCanvas())
    return false;
  const RDSmartPtr<AttacAbleObject> role = MagicTargetRole(roleId);
  if (!role)
    return false;
  CMagicManagerCL::Instance().DelMagicFromRole(magicId, role, kWholeGroup);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_DelMagicFromRole", false)
}

bool CLuaScriptLib::Lua_SetGameEventFlag(int flag, int value) {
  RD_TRY
  return LuaHelp::SetGameEventFlag(flag, value) != 0;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SetGameEventFlag", false)
}

bool CLuaScriptLib::Lua_GetGameEventFlag(int flag) {
  RD_TRY
  LuaHelp::SetLuaRetNumber(LuaHelp::GetGameEventFlag(flag));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetGameEventFlag", false)
}

std::span<const Script::LuaMethod> LuaMagicFlowerMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_BeginFlower>("Lua_BeginFlower"),
      Script::Def<&CLuaScriptLib::Lua_AddMagicToPoint>("Lua_AddMagicToPoint"),
      Script::Def<&CLuaScriptLib::Lua_AddMagicToRole>("Lua_AddMagicToRole"),
      Script::Def<&CLuaScriptLib::Lua_DelMagicFromPoint>("Lua_DelMagicFromPoint"),
      Script::Def<&CLuaScriptLib::Lua_DelMagicFromRole>("Lua_DelMagicFromRole"),
      Script::Def<&CLuaScriptLib::Lua_SetGameEventFlag>("Lua_SetGameEventFlag"),
      Script::Def<&CLuaScriptLib::Lua_GetGameEventFlag>("Lua_GetGameEventFlag"),
  };
  return kMethods;
}
