#include "Game/Lua/Api/LuaRecordProperties.h"

#include <cstring>

#include "Game/Lua/LuaHelp.h"

bool SetLuaRetProperty(const void* record, std::span<const PropField> table, int64_t type) {
  if (!record || type < 0 || static_cast<uint64_t>(type) >= table.size())
    return false;
  const PropField& field = table[static_cast<size_t>(type)];
  const auto* at = static_cast<const uint8_t*>(record) + field.offset;
  uint32_t bits = 0;
  if (field.kind != PropKind::Text)
    std::memcpy(&bits, at, field.size); // little-endian, as the records are
  switch (field.kind) {
  case PropKind::U8:
  case PropKind::U16:
  case PropKind::U32: LuaHelp::SetLuaRetNumber(static_cast<double>(bits)); break;
  case PropKind::I8: LuaHelp::SetLuaRetNumber(static_cast<int8_t>(bits)); break;
  case PropKind::I16: LuaHelp::SetLuaRetNumber(static_cast<int16_t>(bits)); break;
  case PropKind::I32: LuaHelp::SetLuaRetNumber(static_cast<int32_t>(bits)); break;
  case PropKind::Bool: LuaHelp::SetLuaRetBool(bits != 0); break;
  case PropKind::Text: {
    const auto* text = reinterpret_cast<const char*>(at);
    LuaHelp::SetLuaRetText(text, strnlen(text, field.size));
    break;
  }
  }
  return true;
}
