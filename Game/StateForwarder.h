#pragma once
// The state seam as far as its owners are built: the item store's refresh
// flag and its emptying go to GameItemData and ItemGUIDataStore, the fade-in
// to GameMain; everything else stays with the logging form. Installed by
// GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/StateSeam.h"

class StateForwarder : public StateForm {
public:
  void GameItemData_SetNeedUpdate() override;
  void GameMain_SetFadeIn(int32_t on) override;
  void ItemGUIDataStore_ClearData() override;
  void ItemGUIDataStore_ResetAll(bool noSend) override;
  void GameItemData_ResetData() override;
};
