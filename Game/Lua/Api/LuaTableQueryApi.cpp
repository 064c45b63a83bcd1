// The table and texture queries of the Lua interface: one field of a skill
// (by its number), of a buff or of an attribute (by id), a map's display
// name by key name, and whether an image id names a texture and its size.
// Nothing here changes the game.
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaRecordProperties.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/Api/LuaTableHandles.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "data/DBManager/DBManager.h"

namespace {

// The texture of the image id, null for 0, without a canvas or an image.
// The reference goes when the caller's pointer does.
RDSmartPtr<ITexture> TextureOfImage(int imageId) {
  // 0 stands for no image and is answered without asking the canvas.
  if (imageId == 0)
    return {};
  RDUIManagerCL* ui = RDGetUIManager();
  ICanvas* canvas = ui ? ui->GetCanvas() : nullptr;
  return canvas ? canvas->GetTexture(static_cast<uint32_t>(imageId)) : RDSmartPtr<ITexture>();
}

} // namespace

// The number has to come from LuaTableHandles: one of another kind, or from before the tables were
// replaced, finds null. That null goes on to SetLuaRetProperty just as an unknown id does in the
// two methods below.
bool CLuaScriptLib::Lua_GetSkillPropByHandle(unsigned int handle, int type) {
  // RD_TRY opens the block that LUA_CATCH_RETURN closes; a failure in between ends as the answer
  // false under the method's label, not as an error in the script.
  RD_TRY
  const auto* skill = LuaTableHandles::Find<SkillRecord>(handle, HandleKind::SkillTemplate);
  return SetLuaRetProperty(skill, kSkillProps, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetSkillPropByHandle", false)
}

bool CLuaScriptLib::Lua_GetBuffProp(unsigned int id, int type) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetBuffTable();
  // A table that is not there and an id without a row both end as null, so the call below has one
  // case to deal with.
  const BuffRecord* buff = table ? table->FindByKey<BuffRecord>(id) : nullptr;
  return SetLuaRetProperty(buff, kBuffProps, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetBuffProp", false)
}

// Works like Lua_GetBuffProp on the attribute table; kind picks the field through kAttProps and is
// no part of the key.
bool CLuaScriptLib::Lua_GetAttrProp(int id, int kind) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetAttTable();
  const AttRecord* att = table ? table->FindByKey<AttRecord>(id) : nullptr;
  return SetLuaRetProperty(att, kAttProps, kind);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetAttrProp", false)
}

// Searches by the key name, not by a numeric id. An unknown name, or no map table, answers false
// and leaves LuaRet untouched.
bool CLuaScriptLib::Lua_GetMapNameByKeyName(const std::string& keyName) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetMapTable();
  const MapRecord* map = table ? table->FindByKeyName<MapRecord>(keyName) : nullptr;
  if (!map)
    return false;
  // The field's text is copied into a string of its own before it is handed to Lua.
  LuaHelp::SetLuaRetText(std::string(RecordFieldText(map->Name)));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetMapNameByKeyName", false)
}

// LuaRet is set to false before the lookup, so it holds a definite answer on every way out, even
// when the lookup fails part way. LuaRet and the returned answer therefore agree, and a script may
// test either one.
bool CLuaScriptLib::Lua_IsTextureExists(int imageId) {
  RD_TRY
  LuaHelp::SetLuaRetBool(false);
  if (!TextureOfImage(imageId))
    return false;
  LuaHelp::SetLuaRetBool(true);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_IsTextureExists", false)
}

bool CLuaScriptLib::Lua_GetTextureWidthHeight(int imageId) {
  RD_TRY
  RDSmartPtr<ITexture> texture = TextureOfImage(imageId);
  // The table is made only once there is a texture. The one validity test then covers both a
  // missing texture and a missing script state.
  Script::LuaObject size = texture ? luaresult::NewTable() : Script::LuaObject();
  if (!size.IsValid())
    return false;
  // Width first, then height: a 64 by 32 texture gives {64, 32}.
  size.SetIndex(1, static_cast<double>(texture->GetWidth()));
  size.SetIndex(2, static_cast<double>(texture->GetHeight()));
  LuaHelp::SetLuaRetObject(size);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetTextureWidthHeight", false)
}

// Gives a plain number where Lua_GetTextureWidthHeight gives a table. Each call looks the texture
// up again, so a script that wants both sizes does one lookup with the pair.
bool CLuaScriptLib::Lua_GetTextureHeight(int imageId) {
  RD_TRY
  RDSmartPtr<ITexture> texture = TextureOfImage(imageId);
  if (!texture)
    return false;
  LuaHelp::SetLuaRetNumber(texture->GetHeight());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetTextureHeight", false)
}

bool CLuaScriptLib::Lua_GetTextureWidth(int imageId) {
  RD_TRY
  RDSmartPtr<ITexture> texture = TextureOfImage(imageId);
  if (!texture)
    return false;
  // Reached only with a texture; without one LuaRet keeps its earlier value, so the answer has to
  // be tested first.
  LuaHelp::SetLuaRetNumber(texture->GetWidth());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetTextureWidth", false)
}

// The names scripts call, each bound to its method. Static, since the returned span refers to the
// array and does not own it.
std::span<const Script::LuaMethod> LuaTableQueryMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GetSkillPropByHandle>("Lua_GetSkillPropByHandle"),
      Script::Def<&CLuaScriptLib::Lua_GetBuffProp>("Lua_GetBuffProp"),
      Script::Def<&CLuaScriptLib::Lua_GetAttrProp>("Lua_GetAttrProp"),
      Script::Def<&CLuaScriptLib::Lua_GetMapNameByKeyName>("Lua_GetMapNameByKeyName"),
      Script::Def<&CLuaScriptLib::Lua_IsTextureExists>("Lua_IsTextureExists"),
      Script::Def<&CLuaScriptLib::Lua_GetTextureWidthHeight>("Lua_GetTextureWidthHeight"),
      Script::Def<&CLuaScriptLib::Lua_GetTextureHeight>("Lua_GetTextureHeight"),
      Script::Def<&CLuaScriptLib::Lua_GetTextureWidth>("Lua_GetTextureWidth"),
  };
  return kMethods;
}
