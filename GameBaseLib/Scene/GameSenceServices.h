#pragma once
// The scene as the lower world libraries see it (IGameSence): a small
// object the scene holds and installs with itself, answering from the
// scene's lists. Kept apart from the scene class so that the scene's own
// look-ups keep their role types.
//
// Game thread only.
#include "GameBaseLib/IGameSence.h"

class GameSence;

class GameSenceServices : public IGameSence {
public:
  explicit GameSenceServices(GameSence& scene) : scene_(scene) {}

  bool HasPlayerSelf() override;

private:
  GameSence& scene_;
};
