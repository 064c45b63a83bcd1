// One information line of the log against fprintf + fflush of the same text
// to a plain file. Both end every line with one write to the system, so a
// crash loses no line in either. Prints "ratio: X" = log throughput /
// fprintf throughput (1.0 = as fast).
#include <benchmark/benchmark.h>

#include "Core/Log/RDLogCL.h"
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
BENCHMARK(BM_LogLine)->Repetitions(5)->MinTime(0.2);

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
BENCHMARK(BM_FprintfFlush)->Repetitions(5)->MinTime(0.2);

// Keeps the median time per line of each benchmark for the ratio: single
// runs swing with the file system.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto log = reporter.times.find("BM_LogLine");
  const auto plain = reporter.times.find("BM_FprintfFlush");
  if (log != reporter.times.end() && plain != reporter.times.end() && log->second > 0)
    std::printf("ratio: %.2f\n", plain->second / log->second);
  std::error_code ec;
  fs::remove_all(BenchDir(), ec);
  return 0;
}
