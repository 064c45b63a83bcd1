#include "Game/StateForwarder.h"

#include "Game/Data/Items/GameItemData.h"

void StateForwarder::GameItemData_SetNeedUpdate() { GameItemData::GetInstance()->SetNeedUpdate(); }
