// One 256 MiB GET from a loopback nginx through the launcher's downloader
// (CINetDownLoad: 65,535-byte reads straight into the file, progress after
// each), against `curl -s -o` of the same file in the same run. Both write
// into the same folder and both end with one fsync of the file. Prints
// "ratio: X" = curl time / downloader time (1.0 = as fast as curl).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Core/Base/FileHandle.h"
#include "Core/Base/FileHelpers.h"
#include "CurlBaseline.h"
#include "MedianReporter.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "launcher/INetDownLoad.h"
#include "tools/httpserver/NginxServer.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fixture : ServedFile {
  Fixture() : ServedFile("portico-download-bench", "big.bin", "sendfile on;") {
    // The downloader's attempt lines go to the log of this folder.
    SetProgramFolder(Os::FromSystemPath((folder / "out").string()));
  }
  ~Fixture() { SetProgramFolder(std::string()); }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_CurlOutput(benchmark::State& state) { RunCurlBaseline(state, TheFixture()); }
BENCHMARK(BM_CurlOutput)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseRealTime();

// The download dialog's callback does this much: one store per block.
std::atomic<uint64_t> g_received{0};
void OnProgress(uint64_t, uint64_t received) { g_received.store(received, std::memory_order_relaxed); }

void BM_INetDownLoad(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ok) {
    state.SkipWithError("nginx did not start");
    return;
  }
  const std::string target = Os::FromSystemPath(f.target.string());
  for (auto _ : state) {
    fs::remove(f.target);
    CINetDownLoad downloader;
    downloader.Init();
    downloader.SetProgressCallback(&OnProgress);
    if (downloader.DownLoad(f.url, target) != kDownloadComplete || !SyncAndCheck(f.target, int64_t(ServedFileSize()))) {
      state.SkipWithError("the downloader failed");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ServedFileSize()));
}
BENCHMARK(BM_INetDownLoad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(BenchRepetitions(5))
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  TheFixture();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_CurlOutput", "BM_INetDownLoad");
  if (ratio > 0)
    std::printf("ratio: %.3f\n", ratio);
  return reporter.AnyFailed() ? 1 : 0;
}
