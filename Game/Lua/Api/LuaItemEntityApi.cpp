// The item entity, template, mall, suit, equipment and skill template
// family of the Lua interface: numbers for item instances of the item
// store and for records of the item, mall and skill tables, the custom
// variables of an item, one field of a suit, a suit's items, and the item
// ids of the two equipments. Nothing here changes the game.
#include <array>
#include <cctype>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaRecordProperties.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/Api/LuaTableHandles.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/DBManager/DBManager.h"

namespace {

// An item id as scripts write it: blanks, one optional sign, decimal
// digits up to the first other character, as a signed 64-bit number taken
// modulo 2^64 ("-1" names 2^64 - 1); a number beyond 64 bits keeps the
// nearest limit. 0 when no digit follows.
uint64_t ItemIdOfText(const std::string& text) {
  size_t at = 0;
  // The cast matters: isspace on a negative char, as bytes above 127 are where char is signed, is
  // undefined behaviour.
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    ++at;
  bool negative = false;
  // One sign at most is taken, so in "+-5" the minus stops the digit loop at once and the result
  // is 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    negative = text[at++] == '-';
  // The negative side reaches one further, as in a signed 64-bit number: a magnitude of 2^63 is
  // allowed after a minus, 2^63 - 1 otherwise.
  const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const auto digit = static_cast<uint64_t>(text[at] - '0');
    // The test comes before the multiplication so that the product can't wrap. With limit
    // 9223372036854775807 and value 922337203685477580, a digit 7 gives (limit - 7) / 10 =
    // 922337203685477580, which is not exceeded, and the result is exactly the limit; a digit 8
    // gives 922337203685477579, which is exceeded, and the value is pinned. Once pinned it stays
    // at the limit for all further digits.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  // Unsigned subtraction wraps by definition, so even the magnitude 2^63 is negated without
  // overflow.
  return negative ? 0 - value : value;
}

// Id 0 stands for no item: blank text, text without leading digits and "0" itself give null
// without asking the store.
ItemEntity* ItemOfText(const std::string& text) {
  const uint64_t id = ItemIdOfText(text);
  return id != 0 ? GameItemData::GetInstance()->GetItemInfoByID(id) : nullptr;
}

// The entity's custom data, to the length the entity carries; null for a
// number that names no item.
const CustomVarBlob* CustomDataOf(unsigned int handle) {
  // The result points into the entity itself, so it is good only as long as the item is; the
  // callers use it at once and don't keep it.
  const ItemEntity* item = GameItemData::FindItemByHandle(handle);
  return item ? &item->CustomData : nullptr;
}

const uint8_t* BlobBytes(const CustomVarBlob& blob) { return reinterpret_cast<const uint8_t*>(blob.bytes); }

// LuaRet := the 16 item ids of the equipment cells as decimal texts.
bool SetLuaRetEquipment(const ItemGUIDataCL* cells) {
  // Reads kEquipCount cells without checking the pointer, so the caller must pass an array at
  // least that long. The ids go out as text because a Lua number held as a double is exact only up
  // to 2^53.
  std::array<std::string, ItemGUIDataStore::kEquipCount> ids;
  for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i)
    ids[size_t(i)] = Int64ToString(cells[i].ItemGUID);
  return luaresult::SetLuaRetBuilt([&ids](Script::LuaObject& holder) {
    CLuaScriptLib::LuaHelp_MakeArrayObject(holder, ids.data(), int(ids.size()));
  });
}

// LuaRet := the record's number of the kind; false for none.
uint32_t HandOutRecord(HandleKind kind, const void* record) {
  // Callers pass the null of a failed lookup straight in. A zero handle leaves LuaRet as it was
  // and is the callers' sign to answer false; any other is both stored and returned.
  const uint32_t handle = LuaTableHandles::HandOut(kind, record);
  if (handle != 0)
    LuaHelp::SetLuaRetHandle(handle);
  return handle;
}

// A missing table and an unknown id look the same to the caller: null.
const void* FindSkillRecord(int id) {
  const DBTable* table = CDBManager::Instance()->GetSkillTable();
  return table ? table->FindByKey(id) : nullptr;
}

} // namespace

bool CLuaScriptLib::Lua_GetItemTemplateHandleByGUID(const std::string& id) {
  RD_TRY
  const ItemEntity* item = ItemOfText(id);
  // Goes from the item to its template through TemplateID; the call sets LuaRet, and an item whose
  // template can't be found answers false.
  return item && Lua_GetItemTemplateHandleByID(item->TemplateID);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemTemplateHandleByGUID", false)
}

bool CLuaScriptLib::Lua_GetItemEntityHandleByGUID(const std::string& id) {
  RD_TRY
  const uint32_t handle = GameItemData::GetInstance()->GetItemHandle(ItemOfText(id));
  // LuaRet is written only for a real handle. Lua_GetItemEntityPropByGUID reads it back from there
  // after a true answer, so success must leave it in place.
  if (handle == 0)
    return false;
  LuaHelp::SetLuaRetHandle(handle);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemEntityHandleByGUID", false)
}

bool CLuaScriptLib::Lua_GetItemEntityCustomVarInt(unsigned int handle, const std::string& name) {
  RD_TRY
  const CustomVarBlob* blob = CustomDataOf(handle);
  int32_t value = 0;
  // The null check must come first, since the other operands read through blob. The search is
  // bounded by the bytes the entity carries, not by the size of the buffer.
  if (!blob || !CustomVarSet::FindIntInPayload(BlobBytes(*blob), size_t(blob->bytesCarried()), name, value))
    return false;
  LuaHelp::SetLuaRetNumber(value);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemEntityCustomVarInt", false)
}

bool CLuaScriptLib::Lua_GetItemEntityCustomVarStr(unsigned int handle, const std::string& name) {
  RD_TRY
  const CustomVarBlob* blob = CustomDataOf(handle);
  std::string_view value;
  if (!blob || !CustomVarSet::FindStrInPayload(BlobBytes(*blob), size_t(blob->bytesCarried()), name, value))
    return false;
  // A string_view need not be zero-ended, so the length is passed along with the pointer.
  LuaHelp::SetLuaRetText(value.data(), value.size());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemEntityCustomVarStr", false)
}

bool CLuaScriptLib::Lua_GetItemTemplateHandleByID(int id) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetItemTable();
  // Lua_GetItemTemplatePropByID takes the handle out of LuaRet after this answers true.
  return HandOutRecord(HandleKind::ItemTemplate, table ? table->FindByKey(id) : nullptr) != 0;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemTemplateHandleByID", false)
}

bool CLuaScriptLib::Lua_GetItemTemplateHandleByKeyName(const std::string& keyName) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetItemTable();
  return HandOutRecord(HandleKind::ItemTemplate, table ? table->FindByKeyName(keyName) : nullptr) != 0;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemTemplateHandleByKeyName", false)
}

bool CLuaScriptLib::Lua_GetMallItemHandleByName(const std::string& keyName) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetMallTable();
  // The kind must match the table the record came from, because a handle is later looked up
  // together with its kind.
  return HandOutRecord(HandleKind::MallItem, table ? table->FindByKeyName(keyName) : nullptr) != 0;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetMallItemHandleByName", false)
}

bool CLuaScriptLib::Lua_GetSuitPropByID(int id, int type) {
  RD_TRY
  const DBTable* table = CDBManager::Instance()->GetSuitTable();
  // No handle is given out here: type picks the field from kSuitProps and the value itself is the
  // answer.
  return SetLuaRetProperty(table ? table->FindByKey(id) : nullptr, kSuitProps, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetSuitPropByID", false)
}

bool CLuaScriptLib::Lua_GetSuitItemListByID(int id) {
  RD_TRY
  const std::list<int>* items = CDBManager::Instance()->GetSuitItems(id);
  // An unknown suit and a suit without items are both refused, so a script never gets an empty
  // list.
  if (!items || items->empty())
    return false;
  const std::list<int32_t> copy(items->begin(), items->end());
  return luaresult::SetLuaRetBuilt(
      [&copy](Script::LuaObject& holder) { CLuaScriptLib::LuaHelp_MakeStlListObject(holder, copy); });
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetSuitItemListByID", false)
}

bool CLuaScriptLib::Lua_GetPlayerSelfEquipData() {
  RD_TRY
  return SetLuaRetEquipment(ItemGUIDataStore::GetInstance()->GetEquipSlots());
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerSelfEquipData", false)
}

// The other role's cells are read only if the seam answers for that role's equipment; otherwise
// the method returns false with LuaRet untouched.
bool CLuaScriptLib::Lua_GetPlayerTargetEquipData() {
  RD_TRY
  if (!Seams::WindowManager().GUIFormManager_GetOtherRoleEquiment())
    return false;
  return SetLuaRetEquipment(ItemGUIDataStore::GetInstance()->GetOtherEquipSlots());
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerTargetEquipData", false)
}

bool CLuaScriptLib::Lua_GetSkillTemplateHandleByID(int id) {
  RD_TRY
  return HandOutRecord(HandleKind::SkillTemplate, FindSkillRecord(id)) != 0;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetSkillTemplateHandleByID", false)
}

bool CLuaScriptLib::Lua_GetSkillTemplatePropByID(int id, int type) {
  RD_TRY
  // A refused type leaves LuaRet naming the skill.
  const uint32_t handle = HandOutRecord(HandleKind::SkillTemplate, FindSkillRecord(id));
  // A zero handle ends it here, before the property lookup.
  return handle != 0 && Lua_GetSkillPropByHandle(handle, type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetSkillTemplatePropByID", false)
}

std::span<const Script::LuaMethod> LuaItemEntityMethods() {
  // Must be static: the returned span only refers to the array and would dangle with a local one.
  // A new method of this family needs its entry here to be part of the span.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GetItemTemplateHandleByGUID>("Lua_GetItemTemplateHandleByGUID"),
      Script::Def<&CLuaScriptLib::Lua_GetItemEntityHandleByGUID>("Lua_GetItemEntityHandleByGUID"),
      Script::Def<&CLuaScriptLib::Lua_GetItemEntityCustomVarInt>("Lua_GetItemEntityCustomVarInt"),
      Script::Def<&CLuaScriptLib::Lua_GetItemEntityCustomVarStr>("Lua_GetItemEntityCustomVarStr"),
      Script::Def<&CLuaScriptLib::Lua_GetItemTemplateHandleByID>("Lua_GetItemTemplateHandleByID"),
      Script::Def<&CLuaScriptLib::Lua_GetItemTemplateHandleByKeyName>("Lua_GetItemTemplateHandleByKeyName"),
      Script::Def<&CLuaScriptLib::Lua_GetMallItemHandleByName>("Lua_GetMallItemHandleByName"),
      Script::Def<&CLuaScriptLib::Lua_GetSuitPropByID>("Lua_GetSuitPropByID"),
      Script::Def<&CLuaScriptLib::Lua_GetSuitItemListByID>("Lua_GetSuitItemListByID"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerSelfEquipData>("Lua_GetPlayerSelfEquipData"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerTargetEquipData>("Lua_GetPlayerTargetEquipData"),
      Script::Def<&CLuaScriptLib::Lua_GetSkillTemplateHandleByID>("Lua_GetSkillTemplateHandleByID"),
      Script::Def<&CLuaScriptLib::Lua_GetSkillTemplatePropByID>("Lua_GetSkillTemplatePropByID"),
  };
  return kMethods;
}
