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

  // Fills the scene (the town loaded) with the local player and the crowd,
  // and sets the basic settings the plates and numbers need (names, hurt
  // numbers, HP text, family lines). False when the pool has no room for a
  // role.
  static bool Populate(GameSence& scene, ICanvas* canvas);
  // The notifications of frame `frame` (counting from 0).
  static void Feed(GameSence& scene, uint32_t frame);
};

} // namespace GameTools
