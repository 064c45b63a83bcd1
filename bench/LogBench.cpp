// One information line of the log against fprintf + fflush of the same text
// to a plain file. Both end every line with one write to the system, so a
// crash loses no line in either. Prints "ratio: X" = log throughput /
// fprintf throughput (1.0 = as fast).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Core/Log/RDLogCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path BenchDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "logbench";
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void BM_LogLine(benchmark::State& state) {
  RDLogCL log(Os::FromSystemPath(BenchDir().string()));
  int i = 0;
  for (auto _ : state) {
    log.LogF("monster %d moved to %d,%d", i, i & 1023, (i >> 3) & 1023);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.2));

void BM_FprintfFlush(benchmark::State& state) {
  std::FILE* f = std::fopen((BenchDir() / "baseline.txt").c_str(), "w");
  if (!f) {
    state.SkipWithError("cannot create the baseline file");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    std::fprintf(f, "[%02d:%02d:%02d:%03d] -- monster %d moved to %d,%d\r\n", 13, 45, 7, i % 1000, i, i & 1023,
                 (i >> 3) & 1023);
    std::fflush(f);
    ++i;
  }
  std::fclose(f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FprintfFlush)->Repetitions(BenchRepetitions(5))->MinTime(BenchMinTime(0.2));

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double r = reporter.Ratio("BM_FprintfFlush", "BM_LogLine"); r > 0)
    std::printf("ratio: %.2f\n", r);
  std::error_code ec;
  fs::remove_all(BenchDir(), ec);
  return 0;
}
