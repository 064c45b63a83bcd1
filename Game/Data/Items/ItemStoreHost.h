#pragma once
// What the item records and stores ask of the game shell above them: the
// local player's item and skill use and the mouse's cursor and carried
// record. The shell
// installs its host once at start-up; until then (and in a tool without a
// shell) there is no local player, so every use does nothing.
// Game thread only.
#include <cstdint>

class ItemGUIDataCL;

class ItemStoreHost {
public:
  virtual ~ItemStoreHost() = default;

  // Whether the scene holds a local player; the use operations below are
  // called only when it does.
  virtual bool HasLocalPlayer() = 0;
  // The local player's role id; 0 without one.
  virtual uint64_t GetLocalPlayerId() = 0;
  // The local player's item use (uses or wears the item instance).
  virtual void UseItem(uint64_t itemId) = 0;
  // The local player's skill use with the skill and its argument.
  virtual void UseSkill(uint16_t skillId, int32_t arg) = 0;
  // The number of usable bag cells of the local player.
  virtual int32_t GetBagSize() = 0;
  // The local player plays the template's sound of the kind (3 put down).
  virtual void PlayItemSound(int32_t kind, uint16_t templateId) = 0;
  // Whether the canvas has the image (an icon shown in a cell).
  virtual bool IsImageAvailable(uint32_t imageId) = 0;
  // The base type of the mouse's cursor (0: the plain cursor).
  virtual int32_t GetCursorBaseType() = 0;
  // The local player has its own-stall flag set and its stall is not yet
  // open (being set up).
  virtual bool IsSettingUpOwnStall() = 0;
  // The record of the item the mouse carries; null when there is no mouse.
  virtual ItemGUIDataCL* GetMouseItemData() = 0;

  // The installed host, null when none is.
  static ItemStoreHost* Get();
  // Installs a host (null: none); the caller keeps it alive.
  static void Install(ItemStoreHost* host);
};
