// The download manager end to end (DownloadFile, a worker, the manager
// thread, one sync before the waiter is signalled) fetching 256 MiB from a
// loopback nginx, against `curl -s -o` of the same file in the same run; both
// write into the same folder and both pay one fsync. Printed: curl time /
// manager time, without splitting ("ratio") and with the default settings,
// which split the file into ranges fetched by several workers.
//
// With --long it also measures the speed limit: downloads of at least 8 s
// at 16 KiB/s and 64 KiB/s (on one connection, and split into ranges) and
// at 1 MiB/s and 8 MiB/s (split, as the default settings do), the rate
// achieved from the first byte to the end divided by the limit (1.0 =
// exact). Without it a run stays short.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Core/Base/FileHandle.h"
#include "Core/Thread/WaitObject.h"
#include "CurlBaseline.h"
#include "MedianReporter.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "VeRiduvuv/ConnectPool.h"
#include "VeRiduvuv/HttpDownloadMgr.h"
#include "tools/httpserver/NginxServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fixture : ServedFile {
  Fixture()
      : ServedFile("downloadmgr-bench", "big.mpk", "sendfile on;\nadd_header Keep-Alive \"timeout=15, max=100\";") {}
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

int64_t SizeOf(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

void BM_CurlOutput(benchmark::State& state) { RunCurlBaseline(state, TheFixture()); }
BENCHMARK(BM_CurlOutput)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseRealTime();

// One request through a manager of its own, which syncs the file before it
// signals; empty when it succeeded, else why not. The manager is stopped
// while the wait object still lives: it signals every request it ends, and
// one signalled a second time fails the run instead of writing into a gone
// object. A request that does not end within the transfer limit fails too.
// `limiterSeconds`, when given, gets the speed limiter's time at the end.
std::string Download(const std::string& url, const fs::path& target, const HttpClientSetting& setting,
                     HttpDownloadMgr* manager, double* limiterSeconds = nullptr) {
  WaitObject wait(false);
  manager->ApplySetting(setting);
  manager->DownloadFile(url.c_str(), Os::FromSystemPath(target.string()).c_str(), &wait);
  const bool ended = wait.Wait(kTransferLimitSeconds * 1000u);
  if (limiterSeconds)
    *limiterSeconds = manager->Limiter().Elapsed();
  manager->Stop();
  if (!ended)
    return "the download did not end within " + std::to_string(kTransferLimitSeconds) + " s";
  if (wait.Wait(0))
    return "the download was signalled twice";
  if (wait.Result() != 0)
    return "the download failed with " + std::to_string(wait.Result());
  return {};
}

void RunManager(benchmark::State& state, const HttpClientSetting& setting) {
  Fixture& f = TheFixture();
  if (!f.ok) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    fs::remove(f.target);
    ConnectPool pool;
    HttpDownloadMgr::Options options;
    options.pool = &pool;
    HttpDownloadMgr manager(options);
    std::string error = Download(f.url, f.target, setting, &manager);
    if (error.empty() && SizeOf(f.target) != static_cast<int64_t>(ServedFileSize()))
      error = "the downloaded file has " + std::to_string(SizeOf(f.target)) + " bytes";
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ServedFileSize()));
}

void BM_ManagerNoSplit(benchmark::State& state) {
  HttpClientSetting setting;
  setting.splitLargeFiles = 0;
  RunManager(state, setting);
}
BENCHMARK(BM_ManagerNoSplit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(BenchRepetitions(5))
    ->UseRealTime();

void BM_ManagerDefault(benchmark::State& state) { RunManager(state, HttpClientSetting()); }
BENCHMARK(BM_ManagerDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(BenchRepetitions(5))
    ->UseRealTime();

// Downloads of at least 8 s at the limit; the achieved rate from the first
// byte (the limiter's window start) to the end, over the limit. Split: the
// file is larger than the split threshold (lowered for small files).
double SpeedLimitAccuracy(int32_t limit, bool split) {
  Fixture& f = TheFixture();
  if (!f.ok)
    return 0;
  const size_t size = static_cast<size_t>(limit) * 17 / 2; // 8.5 s at the limit
  const fs::path source = f.nginx->Root() / ("limit" + std::to_string(limit) + ".mpk");
  WritePattern(source, size);
  fs::remove(f.target);
  ConnectPool pool;
  HttpDownloadMgr::Options options;
  options.pool = &pool;
  HttpDownloadMgr manager(options);
  HttpClientSetting setting;
  setting.speedLimit = limit;
  setting.splitLargeFiles = split ? 1 : 0;
  if (split)
    setting.splitThreshold = std::min<int32_t>(setting.splitThreshold, static_cast<int32_t>(size / 4));
  double seconds = 0;
  const std::string error =
      Download(f.nginx->Url("/" + source.filename().string()), f.target, setting, &manager, &seconds);
  fs::remove(source);
  if (!error.empty())
    std::fprintf(stderr, "speed limit %d B/s: %s\n", limit, error.c_str());
  if (!error.empty() || SizeOf(f.target) != static_cast<int64_t>(size) || seconds <= 0)
    return 0;
  std::printf("speed limit %d B/s%s: %zu bytes in %.3f s\n", limit, split ? ", split" : ", one connection", size,
              seconds);
  return static_cast<double>(size) / seconds / limit;
}

} // namespace

int main(int argc, char** argv) {
  bool longRuns = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--long") == 0) {
      longRuns = true;
      for (int j = i; j + 1 < argc; ++j)
        argv[j] = argv[j + 1];
      --argc;
      break;
    }
  TheFixture();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double noSplit = reporter.Ratio("BM_CurlOutput", "BM_ManagerNoSplit");
  const double split = reporter.Ratio("BM_CurlOutput", "BM_ManagerDefault");
  if (noSplit > 0)
    std::printf("ratio: %.3f\n", noSplit);
  if (split > 0)
    std::printf("ratio (default settings, split into ranges): %.3f\n", split);
  if (longRuns) {
    struct Row {
      int32_t limit;
      bool split;
    };
    for (const Row row : {Row{16 << 10, false}, Row{16 << 10, true}, Row{64 << 10, false}, Row{64 << 10, true},
                          Row{1 << 20, true}, Row{8 << 20, true}}) {
      const bool kib = row.limit < (1 << 20);
      std::printf("ratio (speed limit %d %s/s, %s, achieved / limit): %.3f\n", kib ? row.limit >> 10 : row.limit >> 20,
                  kib ? "KiB" : "MiB", row.split ? "split" : "one connection",
                  SpeedLimitAccuracy(row.limit, row.split));
    }
  }
  return reporter.AnyFailed() ? 1 : 0;
}
