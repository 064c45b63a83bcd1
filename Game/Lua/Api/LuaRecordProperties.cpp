/*
 * Turns a property number into a load at a fixed offset in a raw record and hands the value to Lua
 * in the form its kind asks for.
 */
#include "Game/Lua/Api/LuaRecordProperties.h"

#include <cstring>

#include "Game/Lua/LuaHelp.h"

namespace {

template <class T>
T LoadField(const uint8_t* at) {
  // Copied byte by byte because a field may lie at an unaligned offset, where reading through a
  // cast pointer would be undefined.
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

} // namespace

bool SetLuaRetProperty(const void* record, std::span<const PropField> table, int64_t type) {
  if (!record || type < 0 || static_cast<uint64_t>(type) >= table.size())
    return false;
  const PropField& field = table[static_cast<size_t>(type)];
  const auto* at = static_cast<const uint8_t*>(record) + field.offset;
  // Fixed-width loads (little-endian, as the records are): the width follows
  // from the kind, checked against the layout when the table was made.
  switch (field.kind) {
  case PropKind::U8: LuaHelp::SetLuaRetNumber(LoadField<uint8_t>(at)); break;
  case PropKind::U16: LuaHelp::SetLuaRetNumber(LoadField<uint16_t>(at)); break;
  case PropKind::U32: LuaHelp::SetLuaRetNumber(LoadField<uint32_t>(at)); break;
  case PropKind::I8: LuaHelp::SetLuaRetNumber(LoadField<int8_t>(at)); break;
  case PropKind::I16: LuaHelp::SetLuaRetNumber(LoadField<int16_t>(at)); break;
  case PropKind::I32: LuaHelp::SetLuaRetNumber(LoadField<int32_t>(at)); break;
  case PropKind::Bool: LuaHelp::SetLuaRetBool(LoadField<uint8_t>(at) != 0); break;
  case PropKind::Text: {
    const auto* text = reinterpret_cast<const char*>(at);
    // A text that fills its field has no zero byte: "abcd" in four bytes gives length 4.
    LuaHelp::SetLuaRetText(text, strnlen(text, field.size));
    break;
  }
  }
  return true;
}
