#include "Game/Lua/Api/InstallLuaInterface.h"

#include <cstdlib>

#include "Core/Log/RDLogCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/LuaScriptApiFamilies.h"

namespace {

void Bind(std::span<const Script::LuaMethod> methods) {
  if (BindLuaApiFamily(methods))
    return;
  // A family whose list drifted from the catalogue is a build fault: the
  // program stops at once instead of running scripts against half of it.
  RDLogCL::Instance()->LogException("InstallLuaInterface: the methods from \"%s\" match no family of the catalogue",
                                    methods.empty() ? "" : methods.front().name);
  std::abort();
}

} // namespace

void InstallLuaInterface() {
  Bind(LuaWindowCreationMethods());
  Bind(LuaWindowPropertyMethods());
  Bind(LuaControlMethods());
  Bind(LuaComboMenuMethods());
  Bind(LuaRichEditItemCellMethods());
  Bind(LuaItemSlotMethods());
  Bind(LuaItemEntityMethods());
  Bind(LuaItemPropertyMethods());
  Bind(LuaTableQueryMethods());
  Bind(LuaMagicFlowerMethods());
  Bind(LuaGeneralMethods());
  Bind(LuaSocialMethods());
  Bind(LuaPlayerMethods());
  Bind(LuaWindowManagerMethods());
  Bind(LuaGuideMethods());
  Bind(LuaTooltipMethods());
}
