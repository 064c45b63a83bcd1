#pragma once
// The router's second handler object of the global module (module 7),
// offered each payload after ErrorImp: the place of the handlers of system
// texts, announcements and coloured notices. It holds nothing; a slot it does
// not override is the empty default. Game thread only, like every handler
// object.
#include "Game/GameToServer/CGlobal.h"

class GlobalProtocalImp : public CGlobal {};
