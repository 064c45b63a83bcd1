#pragma once
// The process-wide map from a role id to the role's name: emptied and
// refilled by every role list the login server sends (a later entry of one
// id replaces an earlier), read when the game server accepts a role, to
// name the local player. After a refused role list it is empty.
//
// Made on first use (start-up makes it), never destroyed before exit. Game
// thread only: nothing here is locked.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class RoleNameMap {
public:
  static RoleNameMap& Instance();

  void Clear() { names_.clear(); }
  // Stores the name of the role, replacing what the id had.
  void Set(uint64_t roleId, std::string_view name) { names_[roleId].assign(name); }
  // The role's name, or null when the last list did not hold the id.
  const std::string* Find(uint64_t roleId) const;
  // Every entry, by id.
  const std::map<uint64_t, std::string>& Names() const { return names_; }

private:
  RoleNameMap() = default;
  std::map<uint64_t, std::string> names_;
};
