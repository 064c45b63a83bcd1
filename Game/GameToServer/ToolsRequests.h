#pragma once
// The window helpers that send a request to the game server (the rest of
// Tools lives in Game/Data/Tools.h, below the session manager).
//
// Without a session nothing is sent; the rest of each helper still runs.
// Failures: the catch-all convention ("Tools::<operation>"). Game thread
// only.
#include <cstdint>

namespace Tools {

// Sends 3:115 {u8 mode}, then Lua event 8 with the mode.
void ChangeAttacMode(uint8_t mode);

} // namespace Tools
