#pragma once
// The state seam as far as its owners are built: the item store's refresh
// flag and its emptying go to GameItemData and ItemGUIDataStore, the
// shortcut record comes from ItemGUIDataStore, the fade-in goes to
// GameMain; everything else stays with the logging form. Installed by
// GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/StateSeam.h"

class StateForwarder : public StateForm {
public:
  void GameItemData_SetNeedUpdate() override;
  void GameMain_SetFadeIn(int32_t on) override;
  void ItemGUIDataStore_ClearData() override;
  void ItemGUIDataStore_ResetAll(bool noSend) override;
  void GameItemData_ResetData() override;
  // Entry `index` of the slot store's shortcut record; 0 outside 0 to 15.
  uint16_t ItemGUIDataStore_GetShortcutData(int32_t index) override;
};
