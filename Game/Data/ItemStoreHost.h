#pragma once
// What the item records and stores ask of the game shell above them: the
// local player's item and skill use and the mouse's cursor. The shell
// installs its host once at start-up; until then (and in a tool without a
// shell) there is no local player, so every use does nothing.
// Game thread only.
#include <cstdint>

class ItemStoreHost {
public:
  virtual ~ItemStoreHost() = default;

  // Whether the scene holds a local player; the use operations below are
  // called only when it does.
  virtual bool HasLocalPlayer() = 0;
  // The local player's item use (uses or wears the item instance).
  virtual void UseItem(uint64_t itemId) = 0;
  // The local player's skill use with the skill and its argument.
  virtual void UseSkill(uint16_t skillId, int32_t arg) = 0;
  // The base type of the mouse's cursor (0: the plain cursor).
  virtual int32_t GetCursorBaseType() = 0;

  // The installed host, null when none is.
  static ItemStoreHost* Get();
  // Installs a host (null: none); the caller keeps it alive.
  static void Install(ItemStoreHost* host);
};
