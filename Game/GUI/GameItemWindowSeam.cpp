#include "Game/GUI/GameItemWindowSeam.h"

#include "Game/GUI/ObserverMgr.h"

void GameItemWindowSeam::ObserverMgr_NotifyRoleProperty() { ObserverMgr::GetInstance()->NotifyRoleProperty(); }
