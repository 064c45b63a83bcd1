#pragma once
// The router's first handler object of the global module (module 7),
// offered each payload before GlobalProtocalImp: the place of the handler of
// the server's result-code notice (ErrorNtf). It holds nothing; a slot it
// does not override is the empty default. Game thread only, like every
// handler object.
#include "Game/GameToServer/CGlobal.h"

class ErrorImp : public CGlobal {};
