/*
 * Holds the one map, built on first use; Find's pointers last until Clear.
 */
#include "Game/GameToServer/RoleNameMap.h"

RoleNameMap& RoleNameMap::Instance() {
  static RoleNameMap map;
  return map;
}

const std::string* RoleNameMap::Find(uint64_t roleId) const {
  const auto it = names_.find(roleId);
  return it == names_.end() ? nullptr : &it->second;
}
