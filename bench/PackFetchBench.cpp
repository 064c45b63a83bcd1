// Packs fetched by the background pack download: 200 packs of 256 KiB from
// a loopback nginx, all queued at once and taken by the pack thread one
// after another (renewed as the game renews them every frame), against
// DownloadFile of the same files one after another, each waited for with a
// wait object, in the same run. Printed: baseline time / pack thread time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Thread/WaitObject.h"
#include "CurlBaseline.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "VeRiduvuv/HttpDownloadMgr.h"
#include "tools/httpserver/NginxServer.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPackSize = 256u << 10;
// A smoke run takes 10 packs, 2.5 MiB in all, where a full run takes 200 packs, 50 MiB.
uint32_t PackCount() { return BenchSmokeRun() ? 10u : 200u; }
constexpr uint32_t kFirstPack = 20000; // queue 1

struct PackServer {
  fs::path folder;
  std::unique_ptr<GameTools::NginxServer> nginx;
  bool ok = false;
  // Leftovers of an earlier run go first, and the packs are written before nginx starts. A failed
  // start only leaves ok false; each benchmark checks it and skips itself with an error.
  PackServer() {
    folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "packfetch-bench";
    fs::remove_all(folder);
    nginx = std::make_unique<GameTools::NginxServer>(folder / "nginx");
    fs::create_directories(nginx->Root() / "resource");
    // The names have a leading zero: 020000.mpk up to 020199.mpk in a full run.
    for (uint32_t i = 0; i < PackCount(); ++i)
      WritePattern(nginx->Root() / "resource" / ("0" + std::to_string(kFirstPack + i) + ".mpk"), kPackSize);
    fs::create_directories(folder / "out");
    ok = nginx->Start("sendfile on;");
    if (!ok)
      std::fprintf(stderr, "nginx: %s\n", nginx->Error().c_str());
  }
  // The server goes before its folder, so it isn't serving from files being deleted. The error
  // code overload keeps a failed removal from throwing out of the destructor.
  ~PackServer() {
    nginx.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string Out() const { return Os::FromSystemPath((folder / "out").string()); }
};

PackServer& Server() {
  static PackServer server;
  return server;
}

void ClearOut() {
  std::error_code ec;
  fs::remove_all(Server().folder / "out", ec);
  fs::create_directories(Server().folder / "out");
}

void BM_DownloadFileOneByOne(benchmark::State& state) {
  PackServer& s = Server();
  if (!s.ok) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ClearOut();
    state.ResumeTiming();
    for (uint32_t i = 0; i < PackCount(); ++i) {
      const std::string name = "0" + std::to_string(kFirstPack + i) + ".mpk";
      // A new wait object for each file. The download holds a pointer to it, so the wait must end
      // before it leaves scope; a result other than 0 counts as a failure.
      WaitObject done(true);
      DownloadFile(s.nginx->Url("/resource/" + name).c_str(), (s.Out() + "\\" + name).c_str(), &done);
      if (!done.Wait(kWaitInfinite) || done.Result() != 0) {
        state.SkipWithError("a download failed");
        return;
      }
    }
  }
}
// One iteration is the whole batch, and real time is used because the waiting for transfers would
// hardly show in this thread's CPU time.
BENCHMARK(BM_DownloadFileOneByOne)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(BenchRepetitions(5))
    ->UseRealTime();

void BM_PackThread(benchmark::State& state) {
  PackServer& s = Server();
  if (!s.ok) {
    state.SkipWithError("nginx did not start");
    return;
  }
  ResourceDownloadMgr& manager = *ResourceDownloadMgr::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    ClearOut();
    // The reset, address and target folder come before the threads start, all with the timer
    // paused, so only queueing and fetching are measured.
    manager.ResetForTest();
    manager.SetBaseUrl(s.nginx->Url("/"));
    manager.SetDownloadDir(s.Out());
    manager.StartThreads();
    state.ResumeTiming();
    for (uint32_t i = 0; i < PackCount(); ++i)
      manager.QueueDownload(kFirstPack + i);
    std::vector<uint32_t> finished;
    // Ends when finished holds as many entries as there are packs, so it relies on TakeFinished
    // adding to the vector from round to round.
    while (finished.size() < PackCount()) {
      manager.TouchQueue(kFirstPack);
      manager.TakeFinished(finished);
      bool failed = false;
      // Looks at the packs' states up to the first failure. Without this, a failed pack that never
      // reached finished would keep the loop running for ever.
      for (uint32_t i = 0; i < PackCount() && !failed; ++i)
        failed = manager.GetState(kFirstPack + i) == ResourceDownloadMgr::kFailed;
      if (failed) {
        state.SkipWithError("a pack failed");
        return;
      }
      // Keeps the polling from taking a whole core; the price is that the last pack may be noticed
      // about 200 us late.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.PauseTiming();
    manager.StopThreads();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PackThread)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  // Writes the packs and starts nginx here, before a benchmark's clock runs.
  Server();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_DownloadFileOneByOne", "BM_PackThread");
  if (ratio > 0)
    std::printf("ratio: %.3f\n", ratio);
  return 0;
}
