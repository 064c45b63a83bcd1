#pragma once
// The router's third handler object of the game-server module (module 3),
// offered each payload after CClientGSImpl and GameSence2Server: the place of
// the handlers of the local player's messages (attributes, skills, buffs,
// trade, titles, the quick bar). It holds nothing; a slot it does not
// override is the empty default. Game thread only, like every handler
// object.
#include "Game/GameToServer/CClientGS.h"

class GamePlayer2Server : public CClientGS {};
