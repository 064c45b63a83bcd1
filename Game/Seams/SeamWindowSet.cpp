/*
 * Tracks open windows by name, giving each its own heap token whose address stays put as the map
 * changes.
 */
#include "Game/Seams/SeamWindowSet.h"

void SeamWindowSet::OpenWindow(const std::string& name) {
  // A new name starts as a null entry and is filled below; a window already open keeps its token.
  std::unique_ptr<Token>& token = open_[name];
  if (!token)
    token = std::make_unique<Token>();
}

void SeamWindowSet::CloseWindow(const std::string& name) { open_.erase(name); }

void* SeamWindowSet::WindowToken(const std::string& name) const {
  const auto it = open_.find(name);
  if (it != open_.end())
    return it->second.get();
  // A window opened by name keeps its own token even in this mode; the shared one serves the other
  // names.
  return everyWindowOpen_ ? const_cast<Token*>(&anyWindow_) : nullptr;
}
