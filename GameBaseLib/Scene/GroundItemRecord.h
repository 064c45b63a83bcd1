#pragma once
// An item lying on the map, as the scene keeps it in its ground-item list
// (GameSence::ItemAppear), and the two questions the pick-up and the labels
// ask about it.
#include <cstdint>

#include "Core/Util/LogicClock.h"

struct GroundItemRecord {
  uint64_t id = 0;     // the instance id; its top four bits are 4
  uint16_t itemId = 0; // the Item table row
  int32_t value = 0;   // money: the amount; an item of Type 10: its Skill id, then its effect's instance id
  int32_t cellX = 0, cellY = 0;
  int32_t hover = 0;                      // 1 while the cursor is on its picture (each frame)
  uint32_t sparkleTick = GetLogicClock(); // when it last sparkled
  int32_t stackIndex = 0;                 // its label's line among the items of its cell
  // The looping effect the item started on appearing (0: none); only that
  // one is ended when the item goes.
  uint32_t effect = 0;
};

// Money has an item id of kGroundMoneyItem or above.
constexpr uint16_t kGroundMoneyItem = 65531;

// Whether the item's name shows without hovering: always while the client
// shows every name, never for item id 0, else as the item settings say.
bool GroundItemIsShowName(const GroundItemRecord& record);
// The same for the automatic pick-up: the pick-all switch, else the item
// settings.
bool GroundItemIsPick(const GroundItemRecord& record);
