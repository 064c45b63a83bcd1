#pragma once
// Numbers for the table records scripts hold (item templates, mall items,
// skills): one number per record and kind, made on the first hand-out, all
// ended once the tables are replaced (a reload), so that a number taken
// before a reload names nothing afterwards instead of a retired record.
//
// Game thread only.
#include <cstdint>

#include "Core/Util/HandleRegistry.h"

namespace LuaTableHandles {

// The record's number of the kind (the same number on every call while the
// tables stay); 0 for null or when the registry has no number left.
uint32_t HandOut(HandleKind kind, const void* record);
// The record the number names when it is of the kind and was handed out
// since the tables were last replaced; null otherwise.
const void* Find(uint32_t handle, HandleKind kind);
template <class R>
const R* Find(uint32_t handle, HandleKind kind) {
  return static_cast<const R*>(Find(handle, kind));
}

} // namespace LuaTableHandles
