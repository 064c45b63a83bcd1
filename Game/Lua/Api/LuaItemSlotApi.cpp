// The slot record family of the Lua interface: one field of a slot record
// (ItemGUIDataCL) read or written by its number, and the item the mouse
// carries. A slot is named by the record's own number (HandleKind::
// ItemSlot); a number that names no live record is refused like 0.
#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/Api/LuaApiMethodTables.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCatchAll.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaNumbers.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

// Type numbers run from 0 to 15. Both entry points test this bound before they reach the switches
// below, whose default branches would otherwise take a number such as 16 for flag 15.
constexpr int kSlotFieldCount = 16;

// The global "LuaArg" as the write of a field needs it; a value of another
// Lua type throws (the method's catch-all reports it).
class SlotArgument {
public:
  SlotArgument() {
    Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
    L_ = script ? script->GetLuaState() : nullptr;
    // Thrown before anything is pushed. The destructor does not run for an object whose
    // constructor threw, so no pop happens without its push.
    if (!L_)
      throw std::runtime_error("no Lua state");
    lua_pushliteral(L_, "LuaArg");
    // The raw read swaps the key for the value without running metamethods, so exactly one value
    // stays on the stack. An unset global comes out as nil, which fails each of the type checks
    // below.
    lua_rawget(L_, LUA_GLOBALSINDEX);
  }
  // Takes off the one value the constructor left. The readers look at index -1, so nothing may be
  // left above it while this object lives.
  ~SlotArgument() { lua_pop(L_, 1); }
  // A copy would pop the same value a second time and unbalance the Lua stack.
  SlotArgument(const SlotArgument&) = delete;
  SlotArgument& operator=(const SlotArgument&) = delete;

  double Number() const {
    // The test is on the exact type: the string "12" is refused, though lua_tonumber would convert
    // it.
    if (lua_type(L_, -1) != LUA_TNUMBER)
      throw std::invalid_argument("LuaArg is not a number");
    return lua_tonumber(L_, -1);
  }
  bool Flag() const {
    // lua_toboolean alone counts the number 0 as true, so only a real boolean is let through.
    if (lua_type(L_, -1) != LUA_TBOOLEAN)
      throw std::invalid_argument("LuaArg is not a boolean");
    return lua_toboolean(L_, -1) != 0;
  }
  std::string Text() const {
    // Numbers are refused first because lua_tolstring would turn one into a string in place on the
    // stack.
    if (lua_type(L_, -1) != LUA_TSTRING)
      throw std::invalid_argument("LuaArg is not a string");
    size_t length = 0;
    const char* text = lua_tolstring(L_, -1, &length);
    // Copied with its length, so embedded zero bytes survive and the text does not depend on the
    // Lua value after the pop.
    return std::string(text, length);
  }

private:
  lua_State* L_ = nullptr;
};

// The flags (types 6, 7, 11, 12, 15): 1 for true when written, any value
// but 0 true when read.
bool GetFlag(const ItemGUIDataCL& slot, int type) {
  switch (type) {
  case 6: return slot.Open != 0;
  case 7: return slot.UserFlag != 0;
  case 11: return slot.Cooling != 0;
  case 12: return slot.lock != 0;
  // Stands for type 15. The other flag numbers have their own case, and the field switches send
  // only flags here.
  default: return slot.UserFlag2 != 0;
  }
}

void SetFlag(ItemGUIDataCL& slot, int type, bool on) {
  const uint32_t value = on ? 1 : 0;
  switch (type) {
  case 6: slot.Open = value; break;
  case 7: slot.UserFlag = value; break;
  case 11: slot.Cooling = value; break;
  case 12: slot.lock = static_cast<int32_t>(value); break;
  default: slot.UserFlag2 = value; break;
  }
}

void WriteSlotField(ItemGUIDataCL& slot, int type) {
  // Fetched before the switch, and each conversion runs before its assignment, so a missing Lua
  // state or a value of the wrong type throws with the slot unchanged.
  const SlotArgument arg;
  switch (type) {
  // The 64-bit id travels as text because a Lua number held as a double is exact only up to 2^53:
  // 9007199254740993 would turn into 9007199254740992.
  case 0: slot.ItemGUID = StringToInt64(arg.Text()); break;
  case 1: slot.IconID = Script::NumberToUInt32(arg.Number()); break;
  case 2: slot.Kind = Script::NumberToUInt32(arg.Number()); break;
  // The cast keeps the low 16 bits, so a 64-bit value of 65537 is stored as 1.
  case 3: slot.ObjID = static_cast<uint16_t>(Script::NumberToUInt64Bits(arg.Number())); break;
  // Stored signed: 65535 becomes -1 here, and ReadSlotField turns it back into 65535.
  case 4: slot.AuxCode = static_cast<int16_t>(Script::NumberToUInt64Bits(arg.Number())); break;
  case 5: slot.Count = Script::NumberToUInt32(arg.Number()); break;
  case 8: slot.Pos = Script::NumberToInt32(arg.Number()); break;
  case 9: slot.CoolTime = Script::NumberToUInt32(arg.Number()); break;
  case 10: slot.CoolStart = Script::NumberToUInt32(arg.Number()); break;
  case 13: slot.UserIndex = Script::NumberToInt32(arg.Number()); break;
  case 14: slot.UserGUID = StringToInt64(arg.Text()); break;
  default: SetFlag(slot, type, arg.Flag()); break;
  }
}

void ReadSlotField(ItemGUIDataCL& slot, int type) {
  switch (type) {
  case 0: LuaHelp::SetLuaRetText(Int64ToString(slot.ItemGUID)); break;
  case 1: LuaHelp::SetLuaRetNumber(slot.IconID); break;
  case 2: LuaHelp::SetLuaRetNumber(slot.Kind); break;
  case 3: LuaHelp::SetLuaRetNumber(slot.ObjID); break;
  // Read through uint16_t so that scripts see 0 to 65535: a stored -1 comes out as 65535.
  case 4: LuaHelp::SetLuaRetNumber(static_cast<uint16_t>(slot.AuxCode)); break;
  case 5: LuaHelp::SetLuaRetNumber(slot.Count); break;
  case 8: LuaHelp::SetLuaRetNumber(slot.Pos); break;
  case 9: LuaHelp::SetLuaRetNumber(slot.CoolTime); break;
  case 10: LuaHelp::SetLuaRetNumber(slot.CoolStart); break;
  case 13: LuaHelp::SetLuaRetNumber(slot.UserIndex); break;
  case 14: LuaHelp::SetLuaRetText(Int64ToString(slot.UserGUID)); break;
  default: LuaHelp::SetLuaRetBool(GetFlag(slot, type)); break;
  }
}

} // namespace

bool CLuaScriptLib::Lua_GetItemGUIDataPropByType(unsigned int handle, int type) {
  RD_TRY
  ItemGUIDataCL* slot = ItemGUIDataCL::FromHandle(handle);
  // With the type in range, the switch defaults can only mean a flag. On a refusal LuaRet is not
  // touched.
  if (!slot || type < 0 || type >= kSlotFieldCount)
    return false;
  ReadSlotField(*slot, type);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetItemGUIDataPropByType", false)
}

bool CLuaScriptLib::Lua_SetItemGUIDataPropByType(unsigned int handle, int type) {
  RD_TRY
  ItemGUIDataCL* slot = ItemGUIDataCL::FromHandle(handle);
  if (!slot || type < 0 || type >= kSlotFieldCount)
    return false;
  WriteSlotField(*slot, type);
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SetItemGUIDataPropByType", false)
}

bool CLuaScriptLib::Lua_GetMouseGUIItemData() {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  // With nothing valid on the mouse the call gives false and LuaRet keeps its earlier value, so a
  // script has to test the result first.
  if (!mouse || !mouse->GetMouseItemData().IsValid())
    return false;
  LuaHelp::SetLuaRetHandle(mouse->GetMouseItemData().GetHandle());
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_GetMouseGUIItemData", false)
}

bool CLuaScriptLib::Lua_SetMouseGUIItemData(unsigned int handle) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (!mouse)
    return false;
  // The lookup result is handed on without a null test here. True says that there was a mouse
  // manager to call, not what it did with the slot.
  mouse->SetMouseGUIItemData(ItemGUIDataCL::FromHandle(handle));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_SetMouseGUIItemData", false)
}

bool CLuaScriptLib::Lua_PutMouseGUIItemData(unsigned int handle) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (!mouse)
    return false;
  mouse->PlaceMouseItem(ItemGUIDataCL::FromHandle(handle));
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_PutMouseGUIItemData", false)
}

bool CLuaScriptLib::Lua_ClearMouseGUIItemData() {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (!mouse)
    return false;
  mouse->ClearMouseItem();
  return true;
  LUA_CATCH_RETURN("CLuaScriptLib::Lua_ClearMouseGUIItemData", false)
}

std::span<const Script::LuaMethod> LuaItemSlotMethods() {
  // Static storage, built on the first call: the returned span only points at the array, which
  // must outlive this function.
  static const Script::LuaMethod kMethods[] = {
      Script::Def<&CLuaScriptLib::Lua_GetItemGUIDataPropByType>("Lua_GetItemGUIDataPropByType"),
      Script::Def<&CLuaScriptLib::Lua_SetItemGUIDataPropByType>("Lua_SetItemGUIDataPropByType"),
      Script::Def<&CLuaScriptLib::Lua_GetMouseGUIItemData>("Lua_GetMouseGUIItemData"),
      Script::Def<&CLuaScriptLib::Lua_SetMouseGUIItemData>("Lua_SetMouseGUIItemData"),
      Script::Def<&CLuaScriptLib::Lua_PutMouseGUIItemData>("Lua_PutMouseGUIItemData"),
      Script::Def<&CLuaScriptLib::Lua_ClearMouseGUIItemData>("Lua_ClearMouseGUIItemData"),
  };
  return kMethods;
}
