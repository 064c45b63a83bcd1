#pragma once
// The item windows' seam as far as they are built: the observer hub's
// role-property notice (ObserverMgr). The rest stays with the logging form.
// Made and installed by GameWindows. Game thread only.
#include "Game/Seams/ItemWindowSeam.h"

class GameItemWindowSeam : public ItemWindowForm {
public:
  // Every window registered as a role-property observer redraws.
  void ObserverMgr_NotifyRoleProperty() override;
};
