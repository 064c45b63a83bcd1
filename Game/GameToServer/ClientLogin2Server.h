#pragma once
// The router's second handler object of the login module (module 1), offered
// each payload after CClientDBImpl: the place of the handlers of login
// answers, the role list and role creation, deletion and recovery. It holds
// nothing; a slot it does not override is the empty default. Game thread
// only, like every handler object.
#include "Game/GameToServer/CClientDB.h"

class ClientLogin2Server : public CClientDB {};
