#pragma once
// Console reporter that keeps one real time per benchmark function, as the
// derived reporter chooses it, so that a benchmark program can print the
// ratio of its baseline and project runs measured in the same process.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Plain text: a reporter of the program's own does not follow
  // --benchmark_color, and its escape codes end up in logs.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  // Baseline time / project time (higher is better for the project), or 0
  // when either was not measured.
  double Ratio(const std::string& baseline, const std::string& project) const {
    const auto b = times_.find(baseline), p = times_.find(project);
    if (b == times_.end() || p == times_.end() || p->second <= 0)
      return 0;
    return b->second / p->second;
  }

  // The kept time of a benchmark function, in its unit; 0 when not measured.
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

  // Whether any run reported an error (a program returns non-zero then, so
  // that its smoke run fails instead of passing with a skipped benchmark).
  bool AnyFailed() const { return failed_; }

protected:
  std::map<std::string, double> times_;
  bool failed_ = false;
};
