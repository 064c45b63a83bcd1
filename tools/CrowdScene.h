#pragma once
// A crowded town on the scene fixture (SceneFixture.h), for the crowd's
// benchmark and its picture: the local player at kSelfX, kSelfY, 80 other
// players and 20 monsters around it in the view of 1024 x 768, and the
// stream of server notifications they get frame by frame. Players walk on
// queued moves (some two at a time, so their queues back up), every fourth
// casts the fixture's chant (its cast action and sparkle) at a monster now
// and then, every role is hit often enough to keep up to five numbers
// rising, and every tenth player talks. Each player shows its name plate:
// name, family line, HP bar, and the HP text while below full.
//
// Deterministic: the same frame numbers give the same notifications.
// Game thread only.
#include <cstdint>
#include <functional>

class GameSence;
class ICanvas;

namespace GameTools {

class CrowdScene {
public:
  static constexpr int kPlayers = 80;
  static constexpr int kMonsters = 20;
  static constexpr int32_t kSelfX = 16, kSelfY = 16;
  static constexpr uint64_t kSelfId = 1;
  static constexpr uint64_t kFirstPlayer = 2;
  static constexpr uint64_t kFirstMonster = (uint64_t(2) << 60) | 1;

  // What the crowd is made of: the scene fixture's by default (its town's
  // wall kept clear, its player body, monster 1 and its chant); another
  // game folder names its own.
  struct Setup {
    uint16_t playerBody;
    uint16_t monsterTemplate = 1;
    uint32_t castSkill;
    // Whether a role may stand on the cell.
    std::function<bool(int32_t x, int32_t y)> open;
    Setup();
  };

  // Fills the scene (the town loaded) with the local player and the crowd,
  // and sets the basic settings the plates and numbers need (names, hurt
  // numbers, HP text, family lines). False when the pool has no room for a
  // role or there are not enough open cells.
  static bool Populate(GameSence& scene, ICanvas* canvas, const Setup& setup = Setup());
  // The notifications of frame `frame` (counting from 0).
  static void Feed(GameSence& scene, uint32_t frame, const Setup& setup = Setup());
};

} // namespace GameTools
