#pragma once
// Console reporter that keeps the least real time per iteration of each
// benchmark function over its runs (the least disturbed run counts), so that
// a benchmark program can print the ratio of its baseline and project runs
// measured in the same process.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BestTimeReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find('/'));
      const double t = r.GetAdjustedRealTime();
      const auto it = times_.find(name);
      if (it == times_.end() || t < it->second) times_[name] = t;
    }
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
