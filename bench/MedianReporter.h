#pragma once
// Console reporter that also keeps the median real time of each benchmark
// function's repetitions, so that a benchmark program can print the ratio of
// its baseline and project runs measured in the same process.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // Baseline time / project time (higher is better for the project), or 0
  // when either was not measured.
  double Ratio(const std::string& baseline, const std::string& project) const {
    const auto b = times_.find(baseline), p = times_.find(project);
    if (b == times_.end() || p == times_.end() || p->second <= 0) return 0;
    return b->second / p->second;
  }

private:
  std::map<std::string, double> times_;
};

// Initialises Google Benchmark, runs every registered benchmark through the
// reporter and shuts the library down again.
inline void RunWithMedians(int* argc, char** argv, MedianReporter& reporter) {
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
