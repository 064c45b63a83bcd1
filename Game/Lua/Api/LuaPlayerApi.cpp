// The player family of the Lua interface: one field of a role's property
// record or attribute arrays (the local player's or any role's in the scene
// by id), the player the inspect window shows, one field of a team member,
// the bag as slot handles or item ids, and the learned skills. The role is
// held by a counted reference for the call and let go on every path.
#include <cstdint>
#include <string>
#include <string_view>

#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/Api/LuaResultTables.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "data/Table/RecordLayout.h"

namespace {

// Types 0 to 21; the last one is the default branch of SetLuaRetBaseProp. A new field needs its
// own case as well as a higher count.
constexpr uint32_t kBasePropCount = 22;
// Types 0 to 7, with 7 as the default branch of SetLuaRetTeamProp.
constexpr uint32_t kTeamPropCount = 8;

// Gives the local player as a plain RoleCL, so the same field readers serve both this player and a
// role found by id. Without a scene the reference is empty, which the readers refuse.
RDSmartPtr<RoleCL> PlayerSelfRole() {
  GameSence* scene = GameSence::Instance();
  return scene ? RDSmartPtr<RoleCL>(scene->GetPlayerSelf()) : RDSmartPtr<RoleCL>();
}

// The id comes as decimal text, since a Lua number could not carry every 64-bit id exactly.
RDSmartPtr<RoleCL> RoleOfId(const std::string& id) {
  GameSence* scene = GameSence::Instance();
  return scene ? scene->GetRoleByID(StringToInt64(id)) : RDSmartPtr<RoleCL>();
}

// Taking the array by reference keeps its width N in the type; a plain pointer would lose it. The
// text is passed with its length, so it needs no closing zero.
template <size_t N>
void SetLuaRetField(const char (&field)[N]) {
  const std::string_view text = RecordFieldText(field);
  LuaHelp::SetLuaRetText(text.data(), text.size());
}

// The position pair from the move track at this tick, both fields at once.
void RefreshPosition(RoleCL& role, SRoleProp& prop) {
  float x = 0, y = 0;
  role.GetMoveTrack()->GetCurPos(x, y);
  // Going through int32_t drops the fraction, so 132.9 gives 132, and keeps a small negative value
  // defined: -1.0 becomes 65535, whereas a direct cast from float to uint16_t would be undefined.
  prop.positionX = static_cast<uint16_t>(static_cast<int32_t>(x));
  prop.positionY = static_cast<uint16_t>(static_cast<int32_t>(y));
}

bool SetLuaRetBaseProp(RoleCL* role, int type) {
  CRoleProperty* property = role ? role->GetProperty() : nullptr;
  // The cast makes one comparison cover both ends: -1 becomes 4294967295 and fails like 22 does.
  // The role pointer may be null, as it is when no scene exists.
  if (!property || static_cast<uint32_t>(type) >= kBasePropCount)
    return false;
  // A reference to the role's own record, not a copy, so the refreshed position stays in it for
  // later readers.
  SRoleProp& prop = property->GetProp();
  // Only the two position types ask the move track. The other types are answered from the record
  // as it stands.
  if (type == 5 || type == 6)
    RefreshPosition(*role, prop);
  switch (type) {
  case 0: LuaHelp::SetLuaRetText(Int64ToString(prop.roleId)); break;
  case 1: SetLuaRetField(prop.name); break;
  // This and type 3 read the attribute array, so they give the same values as SetLuaRetAttribute
  // does for ids 181 and 1.
  case 2: LuaHelp::SetLuaRetNumber(prop.attributes[181]); break;
  case 3: LuaHelp::SetLuaRetNumber(prop.attributes[1]); break;
  case 4: LuaHelp::SetLuaRetNumber(prop.nameByte); break;
  case 5: LuaHelp::SetLuaRetNumber(prop.positionX); break;
  case 6: LuaHelp::SetLuaRetNumber(prop.positionY); break;
  case 7: LuaHelp::SetLuaRetNumber(prop.positionBytes[0]); break;
  case 8: LuaHelp::SetLuaRetNumber(prop.positionBytes[1]); break;
  case 9: LuaHelp::SetLuaRetNumber(prop.positionWord); break;
  case 10: LuaHelp::SetLuaRetNumber(prop.bodyLook); break;
  case 11: LuaHelp::SetLuaRetNumber(prop.weaponLook); break;
  case 12: LuaHelp::SetLuaRetNumber(prop.weaponItemId); break;
  case 13: LuaHelp::SetLuaRetNumber(prop.wingLook); break;
  case 14: LuaHelp::SetLuaRetNumber(prop.mountLook); break;
  case 15: LuaHelp::SetLuaRetNumber(prop.appearValue12); break;
  case 16: LuaHelp::SetLuaRetNumber(prop.hairLook); break;
  case 17: LuaHelp::SetLuaRetNumber(prop.headPortrait); break;
  case 18: LuaHelp::SetLuaRetNumber(prop.portraitWord); break;
  case 19: SetLuaRetField(prop.familyName); break;
  case 20: SetLuaRetField(prop.familyTitle); break;
  // Type 21, the only number left once the range test has passed.
  default: SetLuaRetField(prop.relationText); break;
  }
  return true;
}

bool SetLuaRetAttribute(RoleCL* role, int id) {
  CRoleProperty* property = role ? role->GetProperty() : nullptr;
  // The same single comparison as above guards the array index below, for negative ids too.
  if (!property || static_cast<uint32_t>(id) >= SRoleProp::kAttributeCount)
    return false;
  LuaHelp::SetLuaRetNumber(property->GetProp().attributes[id]);
  return true;
}

bool SetLuaRetExtAttribute(RoleCL* role, int index) {
  CRoleProperty* property = role ? role->GetProperty() : nullptr;
  if (!property || static_cast<uint32_t>(index) >= SRoleProp::kExtAttributeCount)
    return false;
  // Extended attributes are handed over as decimal text, unlike the plain ones, because a 64-bit
  // value may not fit a Lua number exactly.
  LuaHelp::SetLuaRetText(Int64ToString(static_cast<uint64_t>(property->GetProp().extAttributes[index])));
  return true;
}

// The caller has already checked the type, so the default branch stands for 7 alone.
void SetLuaRetTeamProp(const TeamMemberRecord& member, uint32_t type) {
  switch (type) {
  case 0: LuaHelp::SetLuaRetText(member.name); break;
  case 1: LuaHelp::SetLuaRetNumber(member.face); break;
  case 2: LuaHelp::SetLuaRetBool(member.flag != 0); break;
  case 3: LuaHelp::SetLuaRetNumber(member.level); break;
  case 4: LuaHelp::SetLuaRetNumber(member.job); break;
  case 5: LuaHelp::SetLuaRetNumber(member.sex); break;
  case 6: LuaHelp::SetLuaRetText(Int64ToString(member.value)); break;
  default: LuaHelp::SetLuaRetText(member.mapName); break;
  }
}

// "LuaRet" := a new table, then (with a local player) the bag's slots that
// hold an item, each as the element makes it; true when one was added.
template <class Element>
bool SetLuaRetBagList(Element element) {
  // The table goes into LuaRet before the player and the bag are looked at, so a script finds an
  // empty table there even when the result is false for lack of a player or items. Only a failed
  // table creation leaves LuaRet as it was. Lua tables are shared by reference, so entries added
  // through the list later show up in LuaRet.
  Script::LuaObject list = luaresult::NewTable();
  if (!list.IsValid())
    return false;
  LuaHelp::SetLuaRetObject(list);
  if (!PlayerSelfRole())
    return false;
  ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  int added = 0;
  // Keys count the filled slots, not the positions: with items in slots 0 and 3 the list has keys
  // 1 and 2. That leaves no gaps, so ipairs and # work on it.
  for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
    if (slots[i].ItemGUID != 0)
      element(list, ++added, slots[i]);
  return added > 0;
}

} // namespace

// The temporary reference lives until the end of the full expression, so the raw pointer from
// get() stays valid throughout the read. Storing that pointer in a variable first would lose this
// hold.
bool CLuaScriptLib::Lua_GetPlayerSelfPropBase(int type) {
  RD_TRY
  return SetLuaRetBaseProp(PlayerSelfRole().get(), type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerSelfPropBase", false)
}

bool CLuaScriptLib::Lua_GetPlayerSelfProperty32(int id) {
  RD_TRY
  return SetLuaRetAttribute(PlayerSelfRole().get(), id);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerSelfProperty32", false)
}

bool CLuaScriptLib::Lua_GetPlayerSelfProperty64(int index) {
  RD_TRY
  return SetLuaRetExtAttribute(PlayerSelfRole().get(), index);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerSelfProperty64", false)
}

// The role is looked up anew on each call and held by the temporary until the field is read. An id
// without a role gives an empty reference and thus false.
bool CLuaScriptLib::Lua_GetPlayerPropBase(const std::string& roleId, int type) {
  RD_TRY
  return SetLuaRetBaseProp(RoleOfId(roleId).get(), type);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerPropBase", false)
}

bool CLuaScriptLib::Lua_GetPlayerProperty32(const std::string& roleId, int id) {
  RD_TRY
  return SetLuaRetAttribute(RoleOfId(roleId).get(), id);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerProperty32", false)
}

bool CLuaScriptLib::Lua_GetPlayerProperty64(const std::string& roleId, int index) {
  RD_TRY
  return SetLuaRetExtAttribute(RoleOfId(roleId).get(), index);
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerProperty64", false)
}

bool CLuaScriptLib::Lua_GetViewEquipTarPlayerGUID() {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  OtherRoleEquiment* window = windows.GUIFormManager_GetOtherRoleEquiment();
  // 0 stands both for no inspect window and for a window without a player; either one gives false.
  const uint64_t id = window ? windows.OtherRoleEquiment_GetPlayerGUID(window) : 0;
  if (id == 0)
    return false;
  LuaHelp::SetLuaRetText(Int64ToString(id));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetViewEquipTarPlayerGUID", false)
}

bool CLuaScriptLib::Lua_GetTeamPropByPlayerGUID(const std::string& memberId, int type) {
  RD_TRY
  TeamMemberRecord member;
  // The lookup fills the local record, so nothing of it may be read unless the call succeeded.
  if (!Seams::State().CTeamDataMgr_FindMemberByGUID(StringToInt64(memberId), member))
    return false;
  if (static_cast<uint32_t>(type) >= kTeamPropCount)
    return false;
  SetLuaRetTeamProp(member, static_cast<uint32_t>(type));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetTeamPropByPlayerGUID", false)
}

bool CLuaScriptLib::Lua_GetPackageItemGUIDataList() {
  RD_TRY
  return SetLuaRetBagList([](Script::LuaObject& list, int key, const ItemGUIDataCL& slot) {
    // Handles go out as numbers, the form in which Lua_GetItemGUIDataPropByType takes a slot.
    list.SetIndex(key, static_cast<double>(slot.GetHandle()));
  });
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPackageItemGUIDataList", false)
}

bool CLuaScriptLib::Lua_GetPackageItemGUIDList() {
  RD_TRY
  return SetLuaRetBagList([](Script::LuaObject& list, int key, const ItemGUIDataCL& slot) {
    // Item ids go out as decimal text, in the same form as field 0 of a slot.
    list.SetIndex(key, Int64ToString(slot.ItemGUID));
  });
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPackageItemGUIDList", false)
}

bool CLuaScriptLib::Lua_GetPlayerSelfSkillList() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  // Held as CPlayerSelf instead of through PlayerSelfRole, because the skill list is asked of that
  // type. The reference also keeps the player alive during the loop.
  RDSmartPtr<CPlayerSelf> self = scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return false;
  Script::LuaObject skills = luaresult::NewTable();
  if (!skills.IsValid())
    return false;
  // Keyed by skill id, not by position: skill 1001 with proficiency 40 becomes skills[1001] = 40.
  // Scripts need pairs to walk it, since ipairs would stop at the first missing number.
  for (const LearnedSkill& skill : *self->GetSkillList())
    skills.SetIndex(skill.skillId, static_cast<double>(skill.proficiency));
  // Set only once the table is full, so a false result leaves LuaRet alone. A player without
  // skills still gives true and an empty table, unlike the bag lists.
  LuaHelp::SetLuaRetObject(skills);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetPlayerSelfSkillList", false)
}

std::span<const Script::LuaMethod> LuaPlayerMethods() {
  // Kept in static storage because the caller receives only a span over it.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GetPlayerSelfPropBase>("Lua_GetPlayerSelfPropBase"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerSelfProperty32>("Lua_GetPlayerSelfProperty32"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerSelfProperty64>("Lua_GetPlayerSelfProperty64"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerPropBase>("Lua_GetPlayerPropBase"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerProperty32>("Lua_GetPlayerProperty32"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerProperty64>("Lua_GetPlayerProperty64"),
      Script::Def<&CLuaScriptLib::Lua_GetViewEquipTarPlayerGUID>("Lua_GetViewEquipTarPlayerGUID"),
      Script::Def<&CLuaScriptLib::Lua_GetTeamPropByPlayerGUID>("Lua_GetTeamPropByPlayerGUID"),
      Script::Def<&CLuaScriptLib::Lua_GetPackageItemGUIDataList>("Lua_GetPackageItemGUIDataList"),
      Script::Def<&CLuaScriptLib::Lua_GetPackageItemGUIDList>("Lua_GetPackageItemGUIDList"),
      Script::Def<&CLuaScriptLib::Lua_GetPlayerSelfSkillList>("Lua_GetPlayerSelfSkillList"),
  };
  return kMethods;
}
