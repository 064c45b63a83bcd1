#pragma once
// The game's scene: the world's scene with the game's hooks (the siege and
// guild-war colours of names, the pack prefetch of a map entry, the guide
// monster check), which come with the scene hooks; until then the scene's
// defaults answer. The start-up makes one, installs it (GameSence::
// SetInstance) and keeps it for the run. Game thread only.
#include "GameBaseLib/Scene/GameSence.h"

class GameSenceCL : public GameSence {
public:
  GameSenceCL();
  ~GameSenceCL() override;

  // The game's local player (CPlayerSelfCL).
  CPlayerSelf* NewPlayerSelf() override;
};
