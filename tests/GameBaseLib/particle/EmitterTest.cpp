// Emitters over the effect's time (passed in, as the effect's logic clock
// gives it): waiting, active, draining and finished; batches, caps, start
// positions, drawing; and effects built from the library, with their cap of
// emitters.
#include <gtest/gtest.h>

#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/particle/Emitter.h"
#include "GameBaseLib/particle/ParticleEffect.h"
#include "ParticleTestSupport.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

using GameTools::ParticleConstXml;
using GameTools::ParticleTextXml;

class EmitterTest : public ParticleWorld {
protected:
  EmitterTest() { particle_.Load(folder.Path() + "\\missing.xml"); } // every default: 1000 ms of life

  // An emitter of the default particle at pixel (10, 20) with `params`.
  std::unique_ptr<Emitter> Make(const EmitterParams& params) {
    auto e = std::make_unique<Emitter>();
    EXPECT_TRUE(e->Init(&pool_, params, particle_));
    e->SetPos({10, 20});
    return e;
  }
  static EmitterParams Window(int32_t start, int32_t end, int32_t count = 1, int32_t max = 100) {
    EmitterParams p;
    p.StartEmitterTime = start;
    p.EndEmitterTime = end;
    p.EmitterCount = count;
    p.PaticleMaxCount = max;
    return p;
  }
  void SetLife(int32_t ms) {
    const int32_t v = ms;
    particle_.Find("ParticleAliveTime")->SetValue(&v);
  }

  ParticleDataBatch particle_{"p"};
  ObjectListPool<ParticleUnit> pool_;
};

} // namespace

TEST_F(EmitterTest, StatesFollowTheWindowOfTheEffectsTime) {
  auto never = Make(Window(0, 0));
  EXPECT_EQ(never->Emit(0), 0);
  EXPECT_EQ(never->LiveCount(), 0u);

  auto forever = Make(Window(100, 50)); // the window wraps round
  EXPECT_EQ(forever->Emit(99), 1);
  EXPECT_EQ(forever->LiveCount(), 0u);
  EXPECT_EQ(forever->Emit(100), 1);
  EXPECT_EQ(forever->Emit(4000000000u), 1);
  EXPECT_EQ(forever->LiveCount(), 2u);

  SetLife(200);
  auto timed = Make(Window(500, 1000));
  EXPECT_EQ(timed->Emit(100), 1);
  EXPECT_EQ(timed->LiveCount(), 0u);
  EXPECT_EQ(timed->Emit(500), 1);
  EXPECT_EQ(timed->LiveCount(), 1u);
  EXPECT_EQ(timed->Emit(950), 1);
  EXPECT_EQ(timed->LiveCount(), 2u);
  timed->Update(1000);
  EXPECT_EQ(timed->Emit(1000), 1); // draining: one particle lives
  EXPECT_EQ(timed->LiveCount(), 1u);
  timed->Update(1150);
  EXPECT_EQ(timed->LiveCount(), 0u);
  // Its two went back; the other emitter holds two.
  EXPECT_EQ(pool_.MadeCount() - pool_.IdleCount(), 2u);
  EXPECT_EQ(timed->Emit(1150), 0);
}

TEST_F(EmitterTest, BatchesComeEveryIntervalUpToTheMaximum) {
  EmitterParams every = Window(0, 100000, 2);
  auto a = Make(every); // interval 0: a batch on every call
  for (uint32_t t : {0u, 1u, 1u, 2u})
    a->Emit(t);
  EXPECT_EQ(a->LiveCount(), 8u);

  EmitterParams spaced = Window(0, 100000, 1);
  spaced.EmitterItlTime = 100;
  auto b = Make(spaced);
  for (uint32_t t : {0u, 50u, 99u, 100u, 150u, 199u, 200u})
    b->Emit(t);
  EXPECT_EQ(b->LiveCount(), 3u);

  auto capped = Make(Window(0, 100000, 3, 5));
  std::vector<uint32_t> counts;
  for (uint32_t t : {0u, 1u, 2u}) {
    capped->Emit(t);
    counts.push_back(capped->LiveCount());
  }
  EXPECT_EQ(counts, (std::vector<uint32_t>{3, 5, 5}));
  capped->Update(1000); // the first three expire
  capped->Emit(1000);
  EXPECT_EQ(capped->LiveCount(), 5u);

  // A file asking for 2^31 gets 65536 at most.
  auto huge = Make(Window(0, 100000, INT32_MAX, INT32_MAX));
  huge->Emit(0);
  EXPECT_EQ(huge->LiveCount(), 65536u);
  huge->Update(5000);
  EXPECT_EQ(huge->LiveCount(), 0u);

  // A negative maximum is no maximum to compare unsigned against: nothing.
  auto negative = Make(Window(0, 100000, 3, -1));
  negative->Emit(0);
  EXPECT_EQ(negative->LiveCount(), 0u);
}

TEST_F(EmitterTest, ParticlesStartAtTheEmitterItsRadiusOrItsPoints) {
  EmitterParams still = Window(0, 100000, 4);
  still.EmitterX = 300; // no radius: ignored
  still.EmitterY = 400;
  still.EmitterSpeed = 900; // no direction: ignored
  auto a = Make(still);
  a->Emit(0);
  a->Update(500);
  for (const ParticleUnit* p : a->Live()) {
    EXPECT_EQ(p->x, 1000);
    EXPECT_EQ(p->y, 2000);
  }

  EmitterParams ring = still;
  ring.EmitterAbi = 500; // five pixels along (3, 4)
  auto b = Make(ring);
  b->Emit(0);
  ASSERT_EQ(b->LiveCount(), 4u);
  for (const ParticleUnit* p : b->Live()) {
    EXPECT_EQ(p->x, 1000 + 300);
    EXPECT_EQ(p->y, 2000 + 400);
  }

  const ParticlePoint points[] = {{-700, 50}};
  auto c = Make(still);
  c->SetEmitPoints(points, 1);
  c->Emit(0);
  for (const ParticleUnit* p : c->Live()) {
    EXPECT_EQ(p->x, 1000 - 700);
    EXPECT_EQ(p->y, 2000 + 50);
  }
  c->SetEmitPoints(points, -4); // no points: back to the emitter
  c->Emit(1);
  EXPECT_EQ(c->Live().back()->x, 1000);
}

TEST_F(EmitterTest, RenderDrawsWithItsBlendAndRestoresTheCanvas) {
  canvas.sizes[1095200100] = {64, 64};
  EmitterParams params = Window(0, 100000, 2);
  params.SrcBlend = 5;
  params.DecBlend = 2;
  auto e = Make(params);
  e->Render(&canvas);
  EXPECT_TRUE(canvas.calls.empty()); // nothing live: nothing at all
  e->Emit(0);
  e->Update(16);
  canvas.SetSpriteCenter(3, 4, 0);
  canvas.SetScaleRotation(2, 3, 0.5f);
  canvas.SetOrigin(40, 50);
  canvas.calls.clear();
  e->Render(&canvas);

  using K = ParticleCanvas::Kind;
  std::vector<K> kinds;
  for (const auto& c : canvas.calls)
    kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Push, K::Push, K::Transform, K::Centre, K::ScaleRotation, K::Origin, K::Draw,
                                   K::Origin, K::ScaleRotation, K::Origin, K::Draw, K::Origin, K::Flush, K::Transform,
                                   K::Centre, K::ScaleRotation, K::Origin, K::Pop, K::Pop}));
  const auto pushes = canvas.Of(K::Push), pops = canvas.Of(K::Pop);
  EXPECT_EQ(pushes[0].id, 19u);
  EXPECT_EQ(pushes[0].value, 5u);
  EXPECT_EQ(pushes[1].id, 20u);
  EXPECT_EQ(pushes[1].value, 2u);
  EXPECT_EQ(pops[0].id, 19u);
  EXPECT_EQ(pops[1].id, 20u);
  const auto draws = canvas.Of(K::Draw);
  EXPECT_EQ(draws[0].x, 40 + 10);
  EXPECT_EQ(draws[0].y, 50 + 20);
  const auto& last = canvas.calls;
  EXPECT_EQ(canvas.Of(K::Transform).back().value, 0u);
  EXPECT_EQ(last[last.size() - 5].a, 3.0f); // centre back
  EXPECT_EQ(last[last.size() - 5].b, 4.0f);
  EXPECT_EQ(last[last.size() - 4].a, 2.0f); // scale and rotation back
  EXPECT_EQ(last[last.size() - 4].b, 3.0f);
  EXPECT_EQ(last[last.size() - 4].c, 0.5f);
  EXPECT_EQ(last[last.size() - 3].x, 40); // origin back
  EXPECT_EQ(last[last.size() - 3].y, 50);
}

TEST_F(EmitterTest, TexturesWithoutSizeCountAs256) {
  struct Case {
    bool exists;
    int32_t w, h, wantW, wantH;
  } cases[] = {{true, 64, 32, 64, 32}, {true, 0, 32, 256, 256}, {true, 64, 0, 256, 256}, {false, 0, 0, 256, 256}};
  for (const Case& c : cases) {
    canvas.sizes.clear();
    if (c.exists)
      canvas.sizes[1095200100] = {c.w, c.h};
    auto e = Make(Window(0, 100, 1));
    EXPECT_EQ(e->Prepared().textureWidth, c.wantW);
    EXPECT_EQ(e->Prepared().textureHeight, c.wantH);
    e->Emit(0);
    e->Update(16); // divides by the size
  }
}

TEST_F(EmitterTest, EffectsTakeTheEmittersTheLibraryHoldsAndStepThem) {
  WriteParticle("spark", {ParticleConstXml("ResourceID", 42), ParticleConstXml("ParticleAliveTime", 100)});
  WriteEmitter("good", {ParticleTextXml("EmitterObjectID", "spark"), ParticleConstXml("EndEmitterTime", 50),
                        ParticleConstXml("EmitterCount", 2), ParticleConstXml("PaticleMaxCount", 6)});
  WriteEmitter("orphan", {ParticleTextXml("EmitterObjectID", "nothing"), ParticleConstXml("PaticleMaxCount", 3)});
  WriteEffect("fx", "fx", {{"good"}, {"missing"}, {"orphan"}, {"good"}});
  Library().Load();
  canvas.sizes[42] = {16, 16};

  RDSmartPtr<ParticleEffect> effect(new ParticleEffect);
  EXPECT_EQ(effect->Init(*Library().FindEffect("fx")), 1);
  ASSERT_EQ(effect->Emitters().size(), 2u);    // the missing and the orphan left out
  EXPECT_EQ(effect->Pool()->MadeCount(), 15u); // 6 + 3 + 6, made up front
  EXPECT_EQ(effect->StartTick(), 100000u);

  effect->Step(&canvas); // effect time 0: a batch of two each
  EXPECT_EQ(canvas.Of(ParticleCanvas::Kind::Draw).size(), 4u);
  canvas.calls.clear();
  SetLogicClock(100000 + 17);
  effect->Step(&canvas);
  EXPECT_EQ(canvas.Of(ParticleCanvas::Kind::Draw).size(), 8u);
  SetLogicClock(100000 + 500); // past the window and every life
  canvas.calls.clear();
  effect->Step(&canvas);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(effect->Emitters()[0]->Emit(effect->EffectTime()), 0);
  EXPECT_EQ(effect->Pool()->MadeCount(), 15u); // nothing made while emitting
}

namespace {

// The process log, opened beside the test program before a test's folder
// becomes the program folder.
class EmitterLogPin : public testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
testing::Environment* const kEmitterLogPin = testing::AddGlobalTestEnvironment(new EmitterLogPin);

size_t EmitterLogCount(const std::string& line) {
  std::string text;
  for (const std::string& path : {Os::ExecutableDirectory() + "\\OALog.txt", RDLogCL::Instance()->GetExceptLogPath()})
    if (!path.empty())
      if (const auto bytes = Os::ReadWholeFile(path))
        text.append(bytes->begin(), bytes->end());
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++n;
  return n;
}

} // namespace

// An effect file from outside may list thousands of emitters, and every
// player wearing the weapon makes up to four effects: an effect makes the
// first kMaxEmitters (said once in the log), and an emitter takes room for
// its live particles as it emits them, none up front.
TEST_F(EmitterTest, AnEffectMakesAtMostItsCapOfEmittersAndTakesRoomAsParticlesCome) {
  WriteParticle("spark", {ParticleConstXml("ResourceID", 42), ParticleConstXml("ParticleAliveTime", 100)});
  WriteEmitter("good", {ParticleTextXml("EmitterObjectID", "spark"), ParticleConstXml("EndEmitterTime", 50),
                        ParticleConstXml("EmitterCount", 2), ParticleConstXml("PaticleMaxCount", 6)});
  const size_t listed = ParticleEffect::kMaxEmitters * 3;
  WriteEffect("crowd", "crowd", std::vector<GameTools::EffectEntry>(listed, {"good"}));
  WriteEmitter("greedy", {ParticleTextXml("EmitterObjectID", "spark"), ParticleConstXml("EndEmitterTime", 50),
                          ParticleConstXml("EmitterCount", 300), ParticleConstXml("PaticleMaxCount", 1000000)});
  WriteEffect("greedy", "greedy", {{"greedy"}});
  Library().Load();
  for (int twice = 0; twice < 2; ++twice) {
    RDSmartPtr<ParticleEffect> effect(new ParticleEffect);
    effect->Init(*Library().FindEffect("crowd"));
    ASSERT_EQ(effect->Emitters().size(), ParticleEffect::kMaxEmitters);
    // Room for 256 up front of the 384 its emitters may have; the rest as
    // they come.
    EXPECT_EQ(effect->Pool()->MadeCount(), 256u);
    for (const auto& emitter : effect->Emitters())
      EXPECT_EQ(emitter->Live().capacity(), 0u);
    effect->Step(&canvas);
    for (const auto& emitter : effect->Emitters()) {
      EXPECT_EQ(emitter->LiveCount(), 2u);
      EXPECT_GE(emitter->Live().capacity(), 2u);
    }
    EXPECT_EQ(effect->Pool()->MadeCount(), 256u);
  }
  EXPECT_EQ(EmitterLogCount("particle effect crowd: " + std::to_string(listed) +
                            " emitters listed; only the first 64 are made"),
            1u);

  // An effect whose file asks for a million: a few hundred made up front,
  // then room as the particles come.
  RDSmartPtr<ParticleEffect> big(new ParticleEffect);
  big->Init(*Library().FindEffect("greedy"));
  EXPECT_EQ(big->Pool()->MadeCount(), 256u);
  big->Step(&canvas);
  ASSERT_EQ(big->Emitters().size(), 1u);
  EXPECT_EQ(big->Emitters()[0]->LiveCount(), 300u);
  EXPECT_GE(big->Pool()->MadeCount(), 300u);
  EXPECT_LE(big->Pool()->MadeCount(), 300u + ObjectListPool<ParticleUnit>::kLargestBlock);

  // A file asking for a million live particles: nothing taken until they
  // come, then room for what came.
  auto greedy = Make(Window(0, 100, 3, 1000000));
  EXPECT_EQ(greedy->Live().capacity(), 0u);
  greedy->Emit(0);
  EXPECT_EQ(greedy->LiveCount(), 3u);
  EXPECT_LT(greedy->Live().capacity(), 16u);
}
