// The full-screen particle effect on the fake logic clock: the spawn gate,
// the cap of particles on screen, the pool, and fixed particles' frames.
#include <gtest/gtest.h>

#include "Game/Shell/ScreenEffect.h"
#include "GameBaseLib/particle/ParticleTestSupport.h"

namespace {

// The test framework builds this object anew for each test, so neither particles nor the time of
// the last spawn pass from one test to the next.
class ScreenEffectTest : public ParticleWorld {
protected:
  // A base number: the tests reach further pictures by adding to it, such as kSnow + 2 for the
  // third frame of an animation.
  static constexpr uint32_t kSnow = 1078600000;
  ScreenEffect effect;
};

TEST_F(ScreenEffectTest, SpawnsMoreThanHalfASecondApartAddParticles) {
  struct Case {
    uint32_t gap;
    bool secondAdds;
  } cases[] = {{500, false}, {501, true}};
  for (const Case& c : cases) {
    // A new effect for each case, because the gate depends on the time of the last spawn.
    ScreenEffect e;
    EXPECT_TRUE(e.SpawnFalling(kSnow));
    const size_t first = e.ActiveCount();
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 5u);
    // Falling particles are taken from the pool, so active and free ones together make up
    // kPoolSize.
    EXPECT_EQ(e.FreeCount(), ScreenEffect::kPoolSize - first);
    SetLogicClock(GetLogicClock() + c.gap);
    EXPECT_TRUE(e.SpawnFalling(kSnow));
    EXPECT_EQ(e.ActiveCount() > first, c.secondAdds) << c.gap;
    // A spawn that comes too early returns true as well but leaves the time alone, so the gap is
    // measured from the last one that passed the gate.
    EXPECT_EQ(e.LastSpawn(), c.secondAdds ? GetLogicClock() : GetLogicClock() - c.gap);
  }
}

TEST_F(ScreenEffectTest, FallingParticlesStartAboveTheScreenAndGoBackToThePool) {
  // Steps of 501 ms let each of the ten spawns pass the gate; with 1 to 5 particles each, that is
  // 10 to 50, below the cap of 100.
  for (int i = 0; i < 10; ++i) {
    effect.SpawnFalling(kSnow);
    SetLogicClock(GetLogicClock() + 501);
  }
  ASSERT_GE(effect.ActiveCount(), 10u);
  for (ScreenParticle* p : effect.Active()) {
    EXPECT_EQ(p->GetImageID(), kSnow);
    EXPECT_GT(p->X(), 0); // across the width of 800
    EXPECT_LT(p->X(), 800);
    EXPECT_GE(p->Y(), -149);
    EXPECT_LE(p->Y(), -51);
  }
  // 3 to 5 pixels per 30 ms: well below the screen after 10 s.
  for (int i = 0; i < 400; ++i) {
    effect.Update(&canvas);
    SetLogicClock(GetLogicClock() + 30);
  }
  EXPECT_EQ(effect.ActiveCount(), 0u);
  EXPECT_EQ(effect.FreeCount(), ScreenEffect::kPoolSize);
}

TEST_F(ScreenEffectTest, AtAHundredOnScreenASpawnAddsNothingButMovesTheClock) {
  // Fixed particles count towards the cap but do not come from the pool, which is why the free
  // count stays whole below. Their life of 60000 ms keeps them from ending.
  for (int i = 0; i < 100; ++i)
    effect.AddFixedParticle(kSnow, 0, i, i, 60000, 100);
  SetLogicClock(GetLogicClock() + 501);
  EXPECT_TRUE(effect.SpawnFalling(kSnow));
  EXPECT_EQ(effect.ActiveCount(), 100u);
  EXPECT_EQ(effect.FreeCount(), ScreenEffect::kPoolSize);
  // Here the time is taken although nothing was added, so the next try has to wait more than half
  // a second again.
  EXPECT_EQ(effect.LastSpawn(), GetLogicClock());
}

TEST_F(ScreenEffectTest, AFixedParticleOfNoLifeEndsAtItsFirstUpdate) {
  canvas.sizes[kSnow] = {8, 8};
  effect.AddFixedParticle(kSnow, 0, 10, 10, 0, 30);
  ASSERT_EQ(effect.ActiveCount(), 1u);
  effect.Update(&canvas);
  EXPECT_EQ(effect.ActiveCount(), 0u);
  // The ended particle must not be put into the pool either, or the count would exceed kPoolSize.
  EXPECT_EQ(effect.FreeCount(), ScreenEffect::kPoolSize); // not taken from the pool
}

TEST_F(ScreenEffectTest, AFixedParticleHoldingItsLastFrameIsDrawnCentredThere) {
  for (uint32_t i = 0; i < 3; ++i)
    canvas.sizes[kSnow + i] = {20, 10};
  // Three pictures of 30 ms each, looked at every 31 ms: each look finds the next frame until the
  // third, which is then held.
  effect.AddFixedParticle(kSnow, ScreenParticle::kPlayOnce, 100, 50, 1000, 30);
  effect.AddFixedParticle(kSnow + 50, 0, 1, 1, 1000, 30); // no picture: moves, never drawn
  std::vector<uint32_t> drawn;
  for (int i = 0; i < 5; ++i) {
    effect.Update(&canvas);
    // Drops the calls of the update and of earlier rounds, so that only this Render is counted.
    canvas.calls.clear();
    effect.Render(&canvas);
    const std::vector<ParticleCanvas::Call> draws = canvas.Of(ParticleCanvas::Kind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].x, 100);
    EXPECT_EQ(draws[0].y, 50);
    drawn.push_back(draws[0].id - kSnow);
    SetLogicClock(GetLogicClock() + 31);
  }
  EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 1, 2, 2, 2}));
  // These are the calls of the last round: the centre is set to half of 20 x 10 for the drawing
  // and then put back to 0.
  const std::vector<ParticleCanvas::Call> centres = canvas.Of(ParticleCanvas::Kind::Centre);
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_EQ(centres[0].a, 10.0f);
  EXPECT_EQ(centres[0].b, 5.0f);
  EXPECT_EQ(centres[1].a, 0.0f);
  EXPECT_EQ(canvas.Of(ParticleCanvas::Kind::Flush).size(), 1u);
  // 5 x 31 + 1000 = 1155 ms have passed since the start, more than the life of 1000, so holding
  // the last frame does not keep a particle alive.
  SetLogicClock(GetLogicClock() + 1000);
  effect.Update(&canvas);
  EXPECT_EQ(effect.ActiveCount(), 0u);
}

} // namespace
