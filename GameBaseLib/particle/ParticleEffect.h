#pragma once
// A live instance of an effect of the library: one emitter per emitter of
// the effect's file that the library holds (the first kMaxEmitters of
// them; a longer list is cut, with one log line per effect), sharing one
// pool of particles: room for the emitters' most (up to 256) made up
// front, so that an ordinary effect emits without allocating, and more made
// in blocks only as a larger effect emits them.
// Held by a counted handle (weapon parts hold their glows so).
//
// The game itself never advances or draws an effect (a weapon's glows are
// made and dropped with the part); Step is how an owner that shows one
// drives it. Game thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Thread/RDSmartPointBaseCL.h"
#include "GameBaseLib/particle/Emitter.h"
#include "GameBaseLib/particle/ObjectListPool.h"
#include "GameBaseLib/particle/ParticleEffectDef.h"

class ICanvas;

class ParticleEffect : public RDSmartPointBaseCL {
public:
  // Emitters of one effect at most: a file is read from outside, and every
  // player wearing a weapon makes up to four effects.
  static constexpr size_t kMaxEmitters = 64;

  ParticleEffect() = default;
  ~ParticleEffect() override;

  // Builds the emitters of the definition from the library (Instance);
  // entries whose emitter file, or whose emitter's particle file, the
  // library lacks are left out. Starts the effect's time at the logic
  // clock. Always 1.
  int32_t Init(const ParticleEffectDef& def);

  // Milliseconds of the logic clock since Init.
  uint32_t EffectTime() const;
  // One frame: Emit and Update of every emitter at the effect's time, then
  // every emitter's Render at the canvas's origin. Emitters that report
  // they are finished stay (they draw nothing).
  void Step(ICanvas* canvas);

  const std::vector<std::unique_ptr<Emitter>>& Emitters() const { return emitters_; }
  const ObjectListPool<ParticleUnit>* Pool() const { return pool_.get(); }
  int32_t x = 0, y = 0; // pixels
  uint32_t StartTick() const { return startTick_; }

private:
  std::vector<std::unique_ptr<Emitter>> emitters_;
  std::shared_ptr<ObjectListPool<ParticleUnit>> pool_;
  uint32_t startTick_ = 0;
};
