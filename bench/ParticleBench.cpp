// 10,000 live particles: one effect of four emitters of 2,500 each, long
// lives, all ten curves of the particle keyed. Every 17 ms logic frame each
// emitter's Emit, Update and Render is recorded on the game thread
// (ParticleEffect::Step) and the canvas's draw thread replays the frame.
// Baseline: the same particles as plain arrays (structure of arrays) put
// through the same fixed-point steps and ten integer curve look-ups each,
// then one SetScaleRotation and one DrawImageEx per particle.
//
// Prints the frames per second of both with the draw thread's replay, their
// ratio (effect / baseline), the game thread's recording time of both, and
// the allocations the effect's frames make on the game thread once warm.
// The best of several rounds counts (other work on the machine only slows a
// round).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/particle/ParticleEffect.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/ParticleFileWriter.h"

#include "BenchSmoke.h"
#include "ImagePackFolder.h"

// Allocations on the game thread while counting is on.
namespace {
// The program writes an image pack and an effect library to a scratch folder, loads them and lets
// one effect frame emit all particles, which are then copied into plain arrays. Effect and arrays
// are afterwards drawn in turns through the same canvas, each frame advancing the shared logic
// clock. The game thread records and the draw thread replays; a counter of executed buffers is how
// the first waits for the second. The flag and counter here belong to the replaced operator new,
// which tallies allocations only while the calling thread has switched counting on.
thread_local bool t_countAllocations = false;
std::atomic<uint64_t> g_allocations{0};
} // namespace

// g++ cannot see that the replacements pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the global operator for the whole program, so library code is counted too. A size of 0
// asks for 1 byte, because malloc(0) may return null, which would be taken for a failure here.
// Relaxed order is enough for a plain tally.
void* operator new(size_t size) {
  if (t_countAllocations)
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 1024, kH = 768;
constexpr int kEmitters = 4;
constexpr int kPerEmitter = 2500;
constexpr uint32_t kImageId = 100000021u;
const int kRoundFrames = BenchSmokeRun() ? 2 : 30;
const int kRounds = BenchSmokeRun() ? 1 : 5;

// A canvas that counts the command buffers its draw thread has finished. The count rises after the
// base class returns, so a thread that sees the new value knows the replay of that buffer is over.
class BenchCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  // The draw thread must stop while this class is still whole: it calls the override and touches
  // the counter, and both are gone once this destructor has ended.
  ~BenchCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  std::atomic<int> executed{0};
};

// The ten curves every particle reads, a few keys each.
std::vector<std::vector<std::pair<int32_t, int32_t>>> BenchCurves() {
  // Each pair is a percentage of the particle's life and a value. The order is a contract with
  // kCurveKeys and with the fixed indices in PlainFrame: 0 speed, 1 rotation, 2 and 3 size, 4 and
  // 5 offset, 6 to 8 colour, 9 alpha.
  return {{{0, 100}, {50, 60}, {100, 20}},  {{0, 100}, {100, 300}},           {{0, 80}, {30, 140}, {100, 60}},
          {{0, 80}, {30, 140}, {100, 60}},  {{0, 0}, {40, 3}, {100, -3}},     {{0, 0}, {60, -4}, {100, 2}},
          {{0, 255}, {50, 200}, {100, 90}}, {{0, 180}, {50, 120}, {100, 40}}, {{0, 60}, {100, 10}},
          {{0, 255}, {20, 220}, {100, 0}}};
}

// Lays out the effect library below `dir` and loads it.
void WriteBenchEffect(const std::filesystem::path& dir) {
  using namespace GameTools;
  const auto write = [&](const std::string& relative, const std::string& text) {
    const std::filesystem::path p = dir / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  // Entry i names the curve at index i of BenchCurves; reordering one list alone would give the
  // effect other curves than the baseline.
  static const char* const kCurveKeys[] = {"ParticleSpeedChange",   "ParticleCirSpeedChange",
                                           "ParticleXSizeChange",   "ParticleYSizeChange",
                                           "ParticleXOffsetChange", "ParticleYOffsetChange",
                                           "ParticleColorR",        "ParticleColorG",
                                           "ParticleColorB",        "Alpha"};
  const auto curves = BenchCurves();
  std::vector<std::string> particle = {ParticleConstXml("ResourceID", int32_t(kImageId)),
                                       ParticleConstXml("ParticleAliveTime", 2000000000)};
  for (int i = 0; i < 10; ++i)
    particle.push_back(ParticleCurveXml(kCurveKeys[i], curves[size_t(i)], 5));
  write("Setting/ParticleEffect/Particle/dot.xml", ParticleBatchXml("Particle", particle));
  std::vector<EffectEntry> entries;
  // Each emitter may hold as many particles as it emits at once, so the first frame should fill
  // it; main checks this before measuring.
  for (int e = 0; e < kEmitters; ++e) {
    const std::string name = "e" + std::to_string(e);
    write(
        "Setting/ParticleEffect/Emitter/" + name + ".xml",
        ParticleBatchXml(
            "Emitter",
            {ParticleTextXml("EmitterObjectID", "dot"), ParticleConstXml("EndEmitterTime", -1),
             ParticleConstXml("PaticleMaxCount", kPerEmitter), ParticleConstXml("EmitterCount", kPerEmitter),
             ParticleConstXml("EmitterAbi", 30000), ParticleConstXml("RandomEmitterAbi", 20000),
             ParticleConstXml("RandomEmitterX", 100), ParticleConstXml("RandomEmitterYR", 100),
             ParticleConstXml("EmitterSpeed", 20), ParticleConstXml("RandomSpeedX", 50),
             ParticleConstXml("RandomSpeedY", 50), ParticleConstXml("ParticleCirSpeed", 3),
             ParticleCurveXml("ParticleXSize", {{0, 12}, {60, 20}}), ParticleCurveXml("RandomParticleXSize", {{0, 4}}),
             ParticleConstXml("LockRation", 1), ParticleConstXml("SrcBlend", 5), ParticleConstXml("DecBlend", 2)}));
    entries.push_back({name, 0, 0});
  }
  write("Setting/ParticleEffect/Effect/bench.xml", ParticleEffectXml("bench", entries));
}

// The baseline's particles: the same values as plain arrays.
struct PlainParticles {
  // Parallel arrays: index i is the same particle in each of them. Positions and velocities are in
  // hundredths of a pixel, offsets in whole pixels.
  std::vector<int32_t> x, y, accX, accY, vx, vy, red, green, blue, alpha, offsetX, offsetY;
  std::vector<uint32_t> birth, life, lastSteps, sizePct;
  std::vector<float> angle, rotSpeed, scaleX, scaleY;
  // Ten curves as flat key arrays.
  std::vector<std::vector<int32_t>> keyTimes, keyValues;
};

// Linear interpolation between keys, with the end values held outside them. Times must be
// ascending and not empty. For the keys 0:100, 50:60, 100:20 and t = 25 it gives 25 * -40 / 50 +
// 100 = 80. The division truncates toward zero, so t = 1 still gives 100.
int32_t PlainCurve(const std::vector<int32_t>& times, const std::vector<int32_t>& values, int32_t t) {
  if (t <= times.front())
    return values.front();
  if (t >= times.back())
    return values.back();
  size_t i = 1;
  // Needs no bounds check: t is below the last key here, so the search stops there at the latest.
  while (times[i] <= t)
    ++i;
  return (t - times[i - 1]) * (values[i] - values[i - 1]) / (times[i] - times[i - 1]) + values[i - 1];
}

// Every particle was emitted in the effect's first frame, at its start.
PlainParticles CopyParticles(const ParticleEffect& effect) {
  PlainParticles s;
  // Particles are appended emitter by emitter, which lets PlainFrame treat each run of kPerEmitter
  // entries as one emitter.
  for (const auto& emitter : effect.Emitters())
    for (const ParticleUnit* p : emitter->Live()) {
      s.x.push_back(p->x);
      s.y.push_back(p->y);
      s.accX.push_back(p->x);
      s.accY.push_back(p->y);
      s.vx.push_back(p->VelocityX());
      s.vy.push_back(p->VelocityY());
      s.birth.push_back(effect.StartTick());
      s.life.push_back(p->Life());
      // Taking over the step count makes the first plain frame move a particle only by the steps
      // since this copy.
      s.lastSteps.push_back(p->LastSteps());
      s.sizePct.push_back(100);
      s.angle.push_back(p->Angle());
      s.rotSpeed.push_back(0.05f);
      // Zeros are enough, since PlainFrame computes these values anew for a living particle before
      // it draws.
      for (auto* v : {&s.red, &s.green, &s.blue, &s.alpha, &s.offsetX, &s.offsetY})
        v->push_back(0);
      s.scaleX.push_back(1);
      s.scaleY.push_back(1);
    }
  for (const auto& curve : BenchCurves()) {
    s.keyTimes.emplace_back();
    s.keyValues.emplace_back();
    for (const auto& [t, v] : curve) {
      s.keyTimes.back().push_back(t);
      s.keyValues.back().push_back(v);
    }
  }
  return s;
}

// Updates all particles first, then draws them in one batch per emitter. Movement follows from the
// clock, not from the number of calls, so a pause while the effect has its turn is made up in the
// next frame.
void PlainFrame(PlainParticles& s, ICanvas& canvas, uint32_t now) {
  const size_t n = s.x.size();
  const auto& T = s.keyTimes;
  const auto& V = s.keyValues;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned subtraction gives the right age even when the tick counter wraps.
    const uint32_t e = now - s.birth[i];
    if (e >= s.life[i])
      continue;
    // The product needs 64 bits: in 32 it would overflow once the age passes 42,949,672. As e is
    // below the life, the result lies between 0 and 99; an age of 1700 in a life of 6800 gives 25.
    const int32_t p = int32_t(uint64_t(e) * 100u / s.life[i]);
    // Whole steps of 16 ms are counted from birth and then differenced, so no remainder is lost.
    // With 17 ms frames, age 255 is step 15 and age 272 is step 17, so that frame moves two steps.
    const uint32_t steps = e / 16u;
    const int64_t d = int64_t(steps) - int64_t(s.lastSteps[i]);
    s.lastSteps[i] = steps;
    const int64_t k = PlainCurve(T[0], V[0], p);
    // The speed curve is a percentage: velocity 150 at 60 percent over one step adds 90, or 0.9
    // pixel. Dividing last keeps the precision, and 64 bits hold the product.
    s.accX[i] += int32_t(int64_t(s.vx[i]) * k * d / 100);
    s.accY[i] += int32_t(int64_t(s.vy[i]) * k * d / 100);
    s.x[i] = s.accX[i];
    s.y[i] = s.accY[i];
    s.angle[i] += float(s.rotSpeed[i] * double(d) * PlainCurve(T[1], V[1], p) / 100.0);
    // Two percentages are multiplied, hence 10000: size 100 with a curve value of 80 gives a scale
    // of 0.8.
    s.scaleX[i] = float(s.sizePct[i] * PlainCurve(T[2], V[2], p) / 10000.0);
    s.scaleY[i] = float(s.sizePct[i] * PlainCurve(T[3], V[3], p) / 10000.0);
    s.offsetX[i] = PlainCurve(T[4], V[4], p);
    s.offsetY[i] = PlainCurve(T[5], V[5], p);
    s.red[i] = PlainCurve(T[6], V[6], p);
    s.green[i] = PlainCurve(T[7], V[7], p);
    s.blue[i] = PlainCurve(T[8], V[8], p);
    s.alpha[i] = PlainCurve(T[9], V[9], p);
  }
  // The same pictures with the same blend, centre and transform as the
  // emitters draw them, so that both replays rasterise the same pixels.
  canvas.SetScaleEnabled(1);
  // The middle of the 16 x 16 picture that main installs.
  canvas.SetSpriteCenter(8, 8, 0);
  for (size_t first = 0; first < n; first += kPerEmitter) {
    // The values 5 and 2 are the SrcBlend and DecBlend of the emitter files. They are pushed for
    // each emitter, not once per frame, and the flush comes before the pops so that the batch ends
    // with its own states in force.
    canvas.PushRenderState(19, 5);
    canvas.PushRenderState(20, 2);
    for (size_t i = first; i < std::min(n, first + kPerEmitter); ++i) {
      canvas.SetScaleRotation(s.scaleX[i], s.scaleY[i], s.angle[i]);
      // Alpha goes in the top byte, then red, green and blue. The masks keep a value outside 0 to
      // 255 from spilling into its neighbour. The curves' first keys, 255, 255, 180 and 60, give
      // 0xFFFFB43C.
      const uint32_t colour = uint32_t(s.alpha[i] & 0xFF) << 24 | uint32_t(s.red[i] & 0xFF) << 16 |
                              uint32_t(s.green[i] & 0xFF) << 8 | uint32_t(s.blue[i] & 0xFF);
      canvas.DrawImageEx(s.x[i] / 100 + s.offsetX[i], s.y[i] / 100 + s.offsetY[i], kImageId, colour, 0);
    }
    canvas.SpriteFlush();
    canvas.PopRenderState(19);
    canvas.PopRenderState(20);
  }
  canvas.SetScaleEnabled(0);
  canvas.SetScaleRotation(1, 1, 0);
}

// Records one frame at the centre and hands it to the draw thread; with
// `idle` the draw thread has finished every earlier frame first. Returns the
// recording time in seconds.
template <class Body>
double RecordFrame(BenchCanvas& canvas, int& submitted, bool idle, Body body) {
  // With 7 frames submitted, an idle start waits until 7 are executed, otherwise until 6, so one
  // frame may still be replaying while the next is recorded.
  while (canvas.executed.load() < submitted - (idle ? 0 : 1))
    Os::SleepMs(1);
  // The clock moves before the body runs, and for both contenders alike, so each frame has 17 ms
  // of movement to work out.
  SetLogicClock(GetLogicClock() + 17);
  IncrementLogicFrame();
  // The timed span leaves out the wait above and the hand-over below.
  const auto t0 = Clock::now();
  canvas.BeginFrame(1, 0xFF000000u);
  canvas.SpriteBegin();
  canvas.SetOrigin(kW / 2, kH / 2);
  body();
  canvas.SetOrigin(0, 0);
  canvas.SpriteEnd();
  canvas.EndFrame();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  canvas.CommandBufferFlush();
  ++submitted;
  return seconds;
}

// The starting values are the worst possible, so the first real round replaces them in min and
// max.
struct Round {
  double recordPerFrame = 1e300; // seconds
  double framesPerSecond = 0;
};

// Measures one contender in three stages: two warm-up frames, frames recorded while the draw
// thread is idle for the recording time, then frames recorded while it replays for the throughput.
template <class Body>
Round Run(BenchCanvas& canvas, Body body) {
  // The canvas goes on counting from one run to the next, so the tally starts at its present value
  // instead of 0.
  int submitted = canvas.executed.load();
  for (int i = 0; i < 2; ++i)
    RecordFrame(canvas, submitted, false, body);
  double recording = 0;
  for (int i = 0; i < kRoundFrames; ++i)
    recording += RecordFrame(canvas, submitted, true, body);
  // Empties the queue before the clock starts, so that no replay from the recording stage is
  // charged to the throughput.
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const auto start = Clock::now();
  for (int i = 0; i < kRoundFrames; ++i)
    RecordFrame(canvas, submitted, false, body);
  // The last replay belongs to the measured time; without this wait the rate would include frames
  // not yet drawn.
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {recording / kRoundFrames, kRoundFrames / seconds};
}

} // namespace

int main() {
  // The final 0 leaves a driver chosen in the environment in place. It has to be set before the
  // window is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "particle_bench";
  std::filesystem::remove_all(dir);
  GameTools::Picture dot;
  dot.width = dot.height = 16;
  dot.argb.assign(16 * 16, 0xFFFFFFFFu);
  if (!InstallImagePackFolder(dir / "resource2",
                              {GameTools::MakeTiledImage(kImageId, dot, 21, 4, GameTools::BlockCompression::Deflate)}))
    return 1;
  WriteBenchEffect(dir);
  SetProgramFolder(Os::FromSystemPath(dir.string()));
  ResourceLoaderManagerCL loader(32u << 20, 4u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  auto window = Wnd::MainWindow::Create({"particles", kW, kH, false, true});
  if (!window)
    return 1;
  // The canvas holds on to the window's pointer, so the window has to outlive it.
  auto canvas = std::make_unique<BenchCanvas>(window.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  CoreGlobal::Instance().SetCanvas(canvas.get());
  ParticleEffectManager::Instance().Load();
  const ParticleEffectDef* def = ParticleEffectManager::Instance().FindEffect("bench");
  if (!def) {
    std::fprintf(stderr, "the effect did not load\n");
    return 1;
  }
  RDSmartPtr<ParticleEffect> effect(new ParticleEffect);
  effect->Init(*def);
  auto effectFrame = [&] { effect->Step(canvas.get()); };
  int submitted = canvas->executed.load();
  // A single frame emits everything; the copy below relies on that, because it gives all particles
  // the effect's start tick as their birth.
  RecordFrame(*canvas, submitted, false, effectFrame);
  size_t live = 0;
  for (const auto& emitter : effect->Emitters())
    live += emitter->LiveCount();
  // A short count would make the two loads unequal and shift the emitter batches in PlainFrame, so
  // the run ends here.
  if (live != size_t(kEmitters * kPerEmitter)) {
    std::fprintf(stderr, "%zu particles live, not %d\n", live, kEmitters * kPerEmitter);
    return 1;
  }
  PlainParticles plain = CopyParticles(*effect);
  auto plainFrame = [&] { PlainFrame(plain, *canvas, GetLogicClock()); };

  // Allocations of warm effect frames on the game thread.
  for (int i = 0; i < 3; ++i)
    RecordFrame(*canvas, submitted, false, effectFrame);
  const int counted = BenchSmokeRun() ? 2 : 20;
  // Reset only after the warm frames, so that buffers grown on first use do not count.
  g_allocations = 0;
  for (int i = 0; i < counted; ++i) {
    // Counting covers the effect's step alone: the canvas calls around it, the waits and the draw
    // thread's own allocations stay out.
    RecordFrame(*canvas, submitted, false, [&] {
      t_countAllocations = true;
      effectFrame();
      t_countAllocations = false;
    });
  }
  const double allocationsPerFrame = double(g_allocations.load()) / counted;

  Round bestEffect, bestPlain;
  // The contenders alternate, so a slow spell of the machine is less likely to hit only one. Each
  // figure keeps its own best, so recording time and frame rate may come from different rounds.
  for (int round = 0; round < kRounds; ++round) {
    const Round p = Run(*canvas, plainFrame);
    const Round e = Run(*canvas, effectFrame);
    bestPlain.recordPerFrame = std::min(bestPlain.recordPerFrame, p.recordPerFrame);
    bestPlain.framesPerSecond = std::max(bestPlain.framesPerSecond, p.framesPerSecond);
    bestEffect.recordPerFrame = std::min(bestEffect.recordPerFrame, e.recordPerFrame);
    bestEffect.framesPerSecond = std::max(bestEffect.framesPerSecond, e.framesPerSecond);
  }
  // The order matters: the effect goes before the definitions it was initialised from are cleared,
  // and resetting the canvas stops the draw thread before the loader is withdrawn and the folder
  // deleted.
  effect = nullptr;
  canvas.reset();
  CoreGlobal::Instance().SetCanvas(nullptr);
  ParticleEffectManager::Instance().Clear();
  SetProgramFolder(std::string());
  TextureEnvironment::SetLoader(nullptr);
  std::filesystem::remove_all(dir);
  std::printf("plain arrays + SetScaleRotation + DrawImageEx: %.1f us recording per frame, %.1f frames/s replayed\n",
              bestPlain.recordPerFrame * 1e6, bestPlain.framesPerSecond);
  std::printf("effect Emit + Update + Render:                 %.1f us recording per frame, %.1f frames/s replayed\n",
              bestEffect.recordPerFrame * 1e6, bestEffect.framesPerSecond);
  // The quotients are turned opposite ways because one compares times and the other rates; in
  // both, a figure above 1 favours the effect.
  std::printf("recording ratio (baseline time / effect time): %.2f\n",
              bestEffect.recordPerFrame > 0 ? bestPlain.recordPerFrame / bestEffect.recordPerFrame : 0.0);
  std::printf("ratio: %.2f (replayed frames/s, effect / baseline); allocations per frame once warm: %.1f\n",
              bestPlain.framesPerSecond > 0 ? bestEffect.framesPerSecond / bestPlain.framesPerSecond : 0.0,
              allocationsPerFrame);
  return 0;
}
