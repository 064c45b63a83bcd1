#include "GameBaseLib/Scene/GameSenceServices.h"

#include "GameBaseLib/Scene/GameSence.h"

bool GameSenceServices::HasPlayerSelf() { return bool(scene_.GetPlayerSelf()); }
