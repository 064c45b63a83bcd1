#pragma once
// Reporter that keeps the least real time per iteration of each benchmark
// function over its runs (the least disturbed run counts) for the ratio of
// its baseline and project runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "RatioReporter.h"

class BestTimeReporter : public RatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      failed_ = failed_ || r.error_occurred;
      if (r.run_type != Run::RT_Iteration || r.error_occurred)
        continue;
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find('/'));
      const double t = r.GetAdjustedRealTime();
      const auto it = times_.find(name);
      if (it == times_.end() || t < it->second)
        times_[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};
