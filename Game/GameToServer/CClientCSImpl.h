#pragma once
// The router's first handler object of the chat and social centre (module
// 2), offered each payload before ChatCSImpl. It handles none of the
// centre's messages: every slot is the empty default, and its codec object
// is the one the router encodes module-2 records with. Game thread only,
// like every handler object.
#include "Game/GameToServer/CClientCS.h"

class CClientCSImpl : public CClientCS {};
