// The item property family of the Lua interface: one field of an item
// template (a record of the item table) or of an item entity (an item of
// the item store), named by its property number; the vocabulary of the
// tooltip, bag and shop scripts. Nothing here changes the game.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaRecordProperties.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/Api/LuaTableHandles.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Platform/Os/Tick.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int kLastTemplateProperty = 145;

// Where the server's equipment data puts each part (bytes from its start).
struct EquipPart {
  uint8_t offset;
  uint8_t count; // attribute pairs or u16 values
};
constexpr EquipPart kEquipPairs6{2, 6};
constexpr EquipPart kEquipWords3{28, 3};
constexpr EquipPart kEquipPairs3{34, 3};
constexpr EquipPart kEquipIdentified{ItemEquipData::kSealPairsAt, 3};
constexpr EquipPart kEquipPair1{ItemEquipData::kRefineAttrAt, 1};
constexpr EquipPart kEquipPairs10{66, 10};
static_assert(kEquipPairs10.offset + kEquipPairs10.count * sizeof(LuaPropertyRecord) <= sizeof(ItemEntity::ExtText));

const uint8_t* EquipData(const ItemEntity& item) { return reinterpret_cast<const uint8_t*>(item.ExtText); }

uint16_t EquipWord(const ItemEntity& item, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, EquipData(item) + offset, sizeof(value));
  return value;
}

bool SetLuaRetPairs(const ItemEntity& item, EquipPart part) {
  LuaPropertyRecord pairs[10];
  std::memcpy(pairs, EquipData(item) + part.offset, part.count * sizeof(LuaPropertyRecord));
  return LuaHelp::SetLuaRetPropertyPairs(pairs, part.count);
}

bool SetLuaRetWords(const ItemEntity& item, EquipPart part) {
  uint16_t words[3];
  for (int i = 0; i < part.count; ++i)
    words[i] = EquipWord(item, part.offset + size_t(i) * 2);
  return luaresult::SetLuaRetBuilt(
      [&words, part](Script::LuaObject& holder) { CLuaScriptLib::LuaHelp_MakeArrayObject(holder, words, part.count); });
}

// The whole seconds the timed item has left: false when it has run out or
// has no timer. The tick may have wrapped since the start: the elapsed
// time is the unsigned difference, the rest counted in 64 bits.
bool SetLuaRetLifeLeft(const ItemEntity& item) {
  GameItemData* store = GameItemData::GetInstance();
  if (store->IsItemTimeOut(item.ItemGUID) != 0)
    return false;
  uint32_t start = 0;
  if (!store->GetItemTime(item.ItemGUID, start))
    return false;
  const uint32_t elapsedMs = Os::GetTickCount() - start;
  const int64_t left = int64_t(item.LifeTime) - int64_t(elapsedMs / 1000);
  if (left < 0)
    return false;
  LuaHelp::SetLuaRetNumber(static_cast<double>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max())));
  return true;
}

// Entity types 146 to 175 (158 to 165 name nothing).
bool SetLuaRetEntityField(const ItemEntity& item, int type) {
  switch (type) {
  case 146: LuaHelp::SetLuaRetText(Int64ToString(item.ItemGUID)); return true;
  case 147: LuaHelp::SetLuaRetNumber(item.TemplateID); return true;
  case 148: LuaHelp::SetLuaRetText(item.ItemName, strnlen(item.ItemName, sizeof(item.ItemName))); return true;
  case 149: LuaHelp::SetLuaRetText(Int64ToString(item.OwnerID)); return true;
  case 150: LuaHelp::SetLuaRetNumber(item.Pos); return true;
  case 151: LuaHelp::SetLuaRetNumber(item.Count); return true;
  case 152: LuaHelp::SetLuaRetNumber(static_cast<int32_t>(item.Dur)); return true;
  case 153: LuaHelp::SetLuaRetNumber(static_cast<int32_t>(item.MaxDur)); return true;
  case 154: LuaHelp::SetLuaRetNumber(item.ExtraWord); return true;
  case 155: LuaHelp::SetLuaRetBool(item.Bind != 0); return true;
  case 156: return SetLuaRetLifeLeft(item);
  case 157: LuaHelp::SetLuaRetNumber(item.ExtTextLen); return true;
  case 166: LuaHelp::SetLuaRetNumber(EquipWord(item, 0)); return true;
  case 167: return SetLuaRetPairs(item, kEquipPairs6);
  case 168: LuaHelp::SetLuaRetNumber(EquipData(item)[26]); return true;
  case 169: return SetLuaRetWords(item, kEquipWords3);
  case 170: return SetLuaRetPairs(item, kEquipPairs3);
  case 171: return SetLuaRetPairs(item, kEquipIdentified);
  case 172: LuaHelp::SetLuaRetNumber(ItemEquipData::RefineLevel(item)); return true;
  case 173: return SetLuaRetPairs(item, kEquipPair1);
  case 174: LuaHelp::SetLuaRetNumber(static_cast<int8_t>(EquipData(item)[64])); return true;
  case 175: return SetLuaRetPairs(item, kEquipPairs10);
  default: return false;
  }
}

} // namespace

bool CLuaScriptLib::Lua_GetItemTemplatePropByHandle(unsigned int handle, int type) {
  RD_TRY
  const auto* item = LuaTableHandles::Find<ItemRecord>(handle, HandleKind::ItemTemplate);
  return SetLuaRetProperty(item, kItemProps, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemTemplatePropByHandle", false)
}

bool CLuaScriptLib::Lua_GetItemTemplatePropByID(int id, int type) {
  RD_TRY
  // A refused type leaves LuaRet naming the template.
  if (!Lua_GetItemTemplateHandleByID(id))
    return false;
  return Lua_GetItemTemplatePropByHandle(LuaHelp::GetValue("LuaRet", 0), type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemTemplatePropByID", false)
}

bool CLuaScriptLib::Lua_GetItemEntityPropByHandle(unsigned int handle, int type) {
  RD_TRY
  const ItemEntity* item = GameItemData::FindItemByHandle(handle);
  if (!item || type < 0)
    return false;
  if (type <= kLastTemplateProperty) {
    // As Lua_GetItemTemplatePropByID would answer (the type is in range, so
    // only a missing template refuses), without handing out its number.
    const DBTable* table = CDBManager::Instance()->GetItemTable();
    return SetLuaRetProperty(table ? table->FindByKey(item->TemplateID) : nullptr, kItemProps, type);
  }
  return SetLuaRetEntityField(*item, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemEntityPropByHandle", false)
}

bool CLuaScriptLib::Lua_GetItemEntityPropByGUID(const std::string& id, int type) {
  RD_TRY
  // A refused type leaves LuaRet naming the entity.
  if (!Lua_GetItemEntityHandleByGUID(id))
    return false;
  return Lua_GetItemEntityPropByHandle(LuaHelp::GetValue("LuaRet", 0), type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemEntityPropByGUID", false)
}

std::span<const Script::LuaMethod> LuaItemPropertyMethods() {
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GetItemTemplatePropByHandle>("Lua_GetItemTemplatePropByHandle"),
      Script::Def<&CLuaScriptLib::Lua_GetItemTemplatePropByID>("Lua_GetItemTemplatePropByID"),
      Script::Def<&CLuaScriptLib::Lua_GetItemEntityPropByHandle>("Lua_GetItemEntityPropByHandle"),
      Script::Def<&CLuaScriptLib::Lua_GetItemEntityPropByGUID>("Lua_GetItemEntityPropByGUID"),
  };
  return kMethods;
}
