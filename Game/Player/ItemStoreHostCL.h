#pragma once
// The shell's answers to the item store (ItemStoreHost): the scene's local
// player (the game's CPlayerSelfCL for item use), the canvas's images and
// the program's mouse manager. The game's main object installs it at
// start-up. Game thread only.
#include "Game/Data/Items/ItemStoreHost.h"

class ICanvas;

class ItemStoreHostCL : public ItemStoreHost {
public:
  explicit ItemStoreHostCL(ICanvas* canvas) : canvas_(canvas) {}

  bool HasLocalPlayer() override;
  uint64_t GetLocalPlayerId() override;
  void UseItem(uint64_t itemId) override;
  void UseSkill(uint16_t skillId, int32_t arg) override;
  int32_t GetBagSize() override;
  void PlayItemSound(int32_t kind, uint16_t templateId) override;
  bool IsImageAvailable(uint32_t imageId) override;
  int32_t GetCursorBaseType() override;
  bool IsSettingUpOwnStall() override;
  // The record the program's mouse manager carries; null before it is made.
  ItemGUIDataCL* GetMouseItemData() override;

private:
  ICanvas* canvas_;
};
