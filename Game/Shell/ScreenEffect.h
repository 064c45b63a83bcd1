#pragma once
// Particles over the whole game view, in front of the world and behind the
// interface: pictures falling down the screen and swinging sideways (snow,
// petals), and fixed pictures that play their numbered frames at a screen
// position. Scripts start them; the frame updates and draws them between
// the scene and the interface.
//
// Falling particles come from a pool of 300 made once and go back to it
// when they leave the screen: spawning and ending them moves pointers only.
// Spawning is gated to once per more than 500 ms of the logic clock and adds
// nothing while 100 particles are on screen. Fixed particles are made per
// call and freed when they end.
//
// Game thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "GameBaseLib/particle/ScreenParticle.h"

class ICanvas;

class ScreenEffect {
public:
  static constexpr size_t kPoolSize = 300;
  static constexpr size_t kMaxSpawnedOnScreen = 100;
  static constexpr uint32_t kSpawnGapMs = 500;

  static ScreenEffect* GetInstance();

  ScreenEffect();
  virtual ~ScreenEffect();
  ScreenEffect(const ScreenEffect&) = delete;
  ScreenEffect& operator=(const ScreenEffect&) = delete;

  // One to five falling particles of the picture, spread across the
  // canvas's width above its top edge. Always true.
  bool SpawnFalling(uint32_t imageId);
  // A fixed particle at (x, y) for `lifeMs` of the logic clock, stepping a
  // frame every `frameMs` (flag 2: holding the last one). Always true.
  bool AddFixedParticle(uint32_t imageId, uint32_t flags, int32_t x, int32_t y, uint32_t lifeMs, uint32_t frameMs);

  // Moves every particle; one that ends goes back to the pool (falling) or
  // is freed (fixed).
  void Update(ICanvas* canvas);
  // Draws every particle whose picture the canvas has, centred on its
  // position.
  void Render(ICanvas* canvas);

  size_t ActiveCount() const { return active_.size(); }
  size_t FreeCount() const { return freeCount_; }
  uint32_t LastSpawn() const { return lastSpawn_; }
  const std::vector<ScreenParticle*>& Active() const { return active_; }
  // Ends every particle at once (tests).
  void Clear();

private:
  FlyDownScreenParticle* TakeFree();
  void GiveBack(FlyDownScreenParticle* p);

  std::unique_ptr<FlyDownScreenParticle[]> pool_;
  std::vector<ScreenParticle*> active_;
  // The free list: a ring over the pool's particles, oldest first.
  std::array<FlyDownScreenParticle*, kPoolSize> free_{};
  size_t freeHead_ = 0;
  size_t freeCount_ = 0;
  uint32_t lastSpawn_ = 0;
};
