// One 256 MiB GET from a loopback nginx through the downloader's HttpClient
// on the calling thread (no splitting), against `curl -s -o` of the same file
// in the same run. Both write into the same folder and both end with one
// fsync of the file. Prints "ratio: X" = curl time / client time (1.0 = as
// fast as curl).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Core/Base/FileHandle.h"
#include "CurlBaseline.h"
#include "MedianReporter.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "VeRiduvuv/ConnectPool.h"
#include "VeRiduvuv/HttpClient.h"
#include "tools/httpserver/NginxServer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Fixture : ServedFile {
  Fixture() : ServedFile("httpget-bench", "big.mpk", "sendfile on;") {}
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_CurlOutput(benchmark::State& state) { RunCurlBaseline(state, TheFixture()); }
BENCHMARK(BM_CurlOutput)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseRealTime();

void BM_HttpClient(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ok) {
    state.SkipWithError("nginx did not start");
    return;
  }
  HttpClientSetting setting;
  setting.splitLargeFiles = 0;
  const std::string target = Os::FromSystemPath(f.target.string());
  for (auto _ : state) {
    fs::remove(f.target);
    ConnectPool::Instance().Clear();
    std::shared_ptr<HttpClient> client = HttpClient::Create();
    client->SetSetting(setting);
    client->GetRemoteFile(f.url, target);
    client->Run();
    if (client->ResultCode() != 0 || !SyncAndCheck(f.target, int64_t(ServedFileSize()))) {
      state.SkipWithError("the client failed");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ServedFileSize()));
}
BENCHMARK(BM_HttpClient)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(5))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  TheFixture();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_CurlOutput", "BM_HttpClient");
  if (ratio > 0)
    std::printf("ratio: %.3f\n", ratio);
  return reporter.AnyFailed() ? 1 : 0;
}
