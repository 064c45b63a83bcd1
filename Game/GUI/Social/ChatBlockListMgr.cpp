/*
 * Keeps the blocked names in one list without empty names or duplicates, as Add asks IsBlocked
 * first. RemoveAt closes the gap, so later names move down by one index.
 */
#include "Game/GUI/Social/ChatBlockListMgr.h"

#include <algorithm>

// Made at the first call and not deleted, so the pointer stays valid until the process ends.
ChatBlockListMgr* ChatBlockListMgr::GetInstance() {
  static ChatBlockListMgr* const instance = new ChatBlockListMgr();
  return instance;
}

bool ChatBlockListMgr::IsBlocked(const std::string& name) const {
  return !name.empty() && std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool ChatBlockListMgr::Add(const std::string& name) {
  if (name.empty() || IsBlocked(name))
    return false;
  names_.push_back(name);
  return true;
}

bool ChatBlockListMgr::RemoveAt(int index) {
  if (index < 0 || size_t(index) >= names_.size())
    return false;
  names_.erase(names_.begin() + index);
  return true;
}
