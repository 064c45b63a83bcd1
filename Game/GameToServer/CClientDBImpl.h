#pragma once
// The router's first handler object of the login module (module 1), offered
// each payload before ClientLogin2Server: the place of the handlers the
// session itself relies on (the re-login random code and answer). It holds
// nothing; a slot it does not override is the empty default. Game thread
// only, like every handler object.
#include "Game/GameToServer/CClientDB.h"

class CClientDBImpl : public CClientDB {};
