#pragma once
// The default hot-key table: every action the hot-key manager knows by
// name, most of them tied to a small action (HotKeyDefaults.def lists the
// rows). The manager makes one binding per row, in table order; the keys
// come from the settings file, never from the table.
//
// Actions marked "in game" in the table do nothing outside the game world;
// an action that finds its window, display, player or role missing does
// nothing and still counts as handled. Only "拾取物品" and "显示掉落"
// answer false, so their key goes on to the game's own key handling.
// Game thread only.
#include <cstddef>
#include <cstdint>

#include "Game/Input/HotKeyManager.h"

struct DefaultHotKeyEntry {
  const char* name;
  HotKeyCallback action;
  int32_t eventMask;
  int32_t group;
  int32_t argument;
  const char* keyText; // "[CTRL + B]", "(测试用)"; nothing reads it
};

// The rows and their count (63).
const DefaultHotKeyEntry* GetDefaultHotKeys(size_t& count);
