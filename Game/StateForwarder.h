#pragma once
// The state seam as far as its owners are built: the item store's refresh
// flag goes to GameItemData; everything else stays with the logging form.
// Installed by GlobalObjects for the program's life. Game thread only.
#include "Game/Seams/StateSeam.h"

class StateForwarder : public StateForm {
public:
  void GameItemData_SetNeedUpdate() override;
};
