#pragma once
// The game's local player: the world's local player with the requests the
// game sends and the item use it adds after the world's operations. Here
// its construction; its requests, movement, skills and items come with the
// local player's game code. Made from the game-object pool by the start-up
// (MemoryNewBase), handed to the scene. Game thread only.
#include <cstdint>

#include "GameBaseLib/Scene/CPlayerSelf.h"

class CPlayerSelfCL : public CPlayerSelf {
public:
  explicit CPlayerSelfCL(ICanvas* canvas);
  ~CPlayerSelfCL() override;

  // Uses or wears the item; until the item use is built the call is
  // reported as the stand-ins' calls are (Game/Seams/SeamCall.h).
  virtual void UseItem(uint64_t itemId);
};
