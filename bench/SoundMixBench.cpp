// Positional sound mixing: N looping 3D events played through the game's
// sound manager (CSoundManagerCL over the sound layer's event system) on a
// loopback device, against the plainest OpenAL loop of N looping sources
// over the same decoded sounds (Sound::RawSourceLoop). Each frame, as the
// game's sound update does it every 17 ms: the listener moves, every sound
// moves, the manager updates, and 17 ms of stereo at 48 kHz are rendered.
// Both run one frame each per iteration, alternately, so that load on the
// machine hits both alike. Prints "ratio N" = baseline frame time / manager
// frame time (the manager's frames per second over the baseline's; 1 means
// no cost over plain mixing) and how many times faster than real time the
// baseline mixes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Sound/PcmFile.h"
#include "Platform/Sound/RawSourceLoop.h"
#include "Platform/Sound/SoundLog.h"
#include "RatioReporter.h"
#include "tools/SoundCommands.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrameMs = 17;
constexpr int kFrameSamples = kRate * kFrameMs / 1000;
constexpr int kSounds = 4; // distinct tones the events share

struct Media {
  std::string folder; // program path
  std::vector<Sound::PcmData> decoded;
  bool ok = false;
};

const Media& BenchMedia() {
  static Media media = [] {
    Media m;
    m.folder = Os::ExecutableDirectory() + "\\sound-bench";
    const std::filesystem::path sys(Os::ToSystemPath(m.folder));
    std::filesystem::create_directories(sys);
    std::ostringstream err;
    std::vector<std::string> project = {"sound-project", (sys / "Sound.events.xml").string()};
    m.ok = true;
    for (int i = 0; i < kSounds; ++i) {
      const std::string file = "t" + std::to_string(i) + ".wav";
      m.ok = m.ok && GameTools::RunSoundCommand({"tone", (sys / file).string(), "--hz", std::to_string(220 + 110 * i),
                                                 "--ms", std::to_string(700 + 100 * i)},
                                                err) == 0;
      project.push_back("Bench/e" + std::to_string(i) + "=" + file + ",3d,loop");
      Sound::PcmData pcm;
      std::string error;
      m.ok = m.ok && Sound::ReadPcmFile(m.folder + "\\" + file, true, &pcm, &error);
      m.decoded.push_back(std::move(pcm));
    }
    m.ok = m.ok && GameTools::RunSoundCommand(project, err) == 0;
    if (!m.ok)
      std::fprintf(stderr, "cannot write the bench sounds: %s\n", err.str().c_str());
    return m;
  }();
  return media;
}

double Now() {
  std::timespec ts;
  std::timespec_get(&ts, TIME_UTC);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Where sound i and the listener are in frame f, in scene pixels: sounds
// circle the listener, which walks.
int SoundX(int i, int f) { return int(std::lround(400 * std::cos(0.05 * f + i))) + 2 * f; }
int SoundY(int i, int f) { return int(std::lround(300 * std::sin(0.05 * f + i))); }
int ListenerX(int f) { return 2 * f; }

// The same pixels in the layer's units, as the manager converts them.
Sound::Vector Units(int x, int y, float z) {
  return {float(int64_t(x) * 100 / 1024), float(-int64_t(y) * 100 / 512), z};
}

void BM_Mix(benchmark::State& state) {
  const int n = int(state.range(0));
  const Media& media = BenchMedia();
  if (!media.ok) {
    state.SkipWithError("no bench sounds");
    return;
  }
  Sound::SetLogSink([](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });

  CSoundManagerCL::ResetForTest();
  CSoundManagerCL* manager = CSoundManagerCL::Instance();
  Sound::OutputConfig loopback;
  loopback.kind = Sound::OutputConfig::Kind::Loopback;
  loopback.frequency = kRate;
  manager->SetOutput(loopback);
  manager->Init(media.folder, "Sound.fev", std::string(), true, false);
  manager->m_fSEVol = 1.0f;
  std::vector<int> handles;
  for (int i = 0; i < n; ++i)
    handles.push_back(
        manager->Play3DSound("Sound/Bench/e" + std::to_string(i % kSounds), SoundX(i, 0), SoundY(i, 0), 3, 0, 0));
  Sound::RawSourceLoop plain;
  const bool plainOk = plain.Open(kRate, media.decoded, n, 20.0f, 200.0f) == Sound::kOk;
  if (!manager->IsInitialised() || !plainOk || std::count(handles.begin(), handles.end(), 0) != 0) {
    state.SkipWithError("the mixers did not start");
    return;
  }
  plain.Play();

  std::vector<float> out(size_t(kFrameSamples) * 2);
  double managerTotal = 0, plainTotal = 0, energy = 0;
  int frame = 0;
  bool flip = false;
  auto managerFrame = [&] {
    manager->Set3DListenerPosition(ListenerX(frame), 0);
    for (int i = 0; i < n; ++i)
      manager->SetSoundPosition(uint16_t(handles[size_t(i)]), SoundX(i, frame), SoundY(i, frame));
    manager->Update();
    manager->GetEventSystem()->Render(out.data(), kFrameSamples);
    energy += double(out[100]) * out[100];
  };
  auto plainFrame = [&] {
    plain.SetListener(Units(ListenerX(frame), 0, 15.0f));
    for (int i = 0; i < n; ++i)
      plain.SetSourcePosition(i, Units(SoundX(i, frame), SoundY(i, frame), 0.0f));
    plain.Render(out.data(), kFrameSamples);
    energy += double(out[100]) * out[100];
  };
  for (auto _ : state) {
    ++frame;
    const double t0 = Now();
    if (flip)
      plainFrame();
    const double t1 = Now();
    managerFrame();
    const double t2 = Now();
    if (!flip)
      plainFrame();
    const double t3 = Now();
    flip = !flip;
    managerTotal += t2 - t1;
    plainTotal += (t1 - t0) + (t3 - t2);
    state.SetIterationTime(t2 - t1);
  }
  benchmark::DoNotOptimize(energy);
  bool allPlaying = true;
  for (int h : handles)
    allPlaying = allPlaying && manager->IsPlaying(uint16_t(h));
  if (!allPlaying)
    state.SkipWithError("a looping sound stopped");
  const double frames = double(state.iterations());
  state.counters["baseline_ms"] = plainTotal / frames * 1e3;
  state.counters["manager_ms"] = managerTotal / frames * 1e3;
  manager->Release();
  CSoundManagerCL::ResetForTest();
}

BENCHMARK(BM_Mix)->Arg(64)->Arg(16)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps the medians of the two counters of each run as the times of
// "<name>/baseline" and "<name>/manager".
class PairedReporter : public RatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        for (const char* counter : {"baseline", "manager"})
          if (auto it = r.counters.find(std::string(counter) + "_ms"); it != r.counters.end())
            times_[r.run_name.function_name + "/" + r.run_name.args + "/" + counter] = it->second;
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& key) const {
    const auto it = times_.find(key);
    return it == times_.end() ? 0 : it->second;
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PairedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* n : {"64", "16"}) {
    const std::string base = std::string("BM_Mix/") + n + "/";
    const double plainMs = reporter.Time(base + "baseline"), managerMs = reporter.Time(base + "manager");
    std::printf("ratio %s (baseline frame time / manager frame time, goal >= 0.9): %.3f\n", n,
                reporter.Ratio(base + "baseline", base + "manager"));
    if (plainMs > 0)
      std::printf("plain mixing of %s sources: %.0f x real time; manager %.3f ms, baseline %.3f ms per 17 ms frame\n",
                  n, kFrameMs / plainMs, managerMs, plainMs);
  }
  return 0;
}
