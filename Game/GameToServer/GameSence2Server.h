#pragma once
// The router's second handler object of the game-server module (module 3),
// offered each payload after CClientGSImpl and before GamePlayer2Server: the
// place of the handlers of the scene (entering maps, roles, moves, spells,
// items on the ground). It holds nothing; a slot it does not override is the
// empty default. Game thread only, like every handler object.
#include "Game/GameToServer/CClientGS.h"

class GameSence2Server : public CClientGS {};
