#pragma once
// Reporter that keeps the median real time of each benchmark function's
// repetitions for the ratio of its baseline and project runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "RatioReporter.h"

class MedianReporter : public RatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
      failed_ = failed_ || r.error_occurred;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Initialises Google Benchmark, runs every registered benchmark through the
// reporter and shuts the library down again.
inline void RunWithMedians(int* argc, char** argv, MedianReporter& reporter) {
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
