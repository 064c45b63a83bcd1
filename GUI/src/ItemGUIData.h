#pragma once
// What the toolkit knows of one entry of the game's item and skill grids,
// the record an item slot control shows: a lock flag and whether the entry
// holds something, and the one action a slot asks of it. The game's record
// derives from it and keeps everything else; a slot points at a record and
// never owns it. Game thread only.
#include <cstdint>

class ItemGUIData {
public:
  virtual ~ItemGUIData() = default;

  // True when the entry holds something (an item, a template with a count,
  // a skill).
  virtual bool IsValid() = 0;
  // Uses the entry (an item through the local player's item use, a skill
  // through its skill use); the game's record does nothing while locked.
  virtual void Refresh() = 0;

  // Not 0: the entry is locked and is not to be used.
  int32_t lock = 0;
};
