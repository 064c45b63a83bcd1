#pragma once
// The router's first handler object of the game-server module (module 3),
// offered each payload before GameSence2Server and GamePlayer2Server: the
// place of the handlers of the game's state, its server-driven windows,
// boxes and scripts. It holds nothing; a slot it does not override is the
// empty default. Game thread only, like every handler object.
#include "Game/GameToServer/CClientGS.h"

class CClientGSImpl : public CClientGS {};
