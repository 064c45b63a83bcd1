#pragma once
// The router's second handler object of the chat and social centre (module
// 2), offered each payload after CClientCSImpl: the place of the handlers of
// chat lines, the team, friends, the family, ranking and mail. It holds
// nothing; a slot it does not override is the empty default. Game thread
// only, like every handler object.
#include "Game/GameToServer/CClientCS.h"

class ChatCSImpl : public CClientCS {};
