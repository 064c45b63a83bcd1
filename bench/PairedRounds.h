#pragma once
// Baseline and project timed in turns, the order swapped every round: the
// median of the rounds' ratios (baseline / project) and of the project's
// times, for works whose single run is long enough to time on its own.
// PairedRounds times each call whole; PairedTimedRounds takes the seconds
// each call returns, for works that time only their own part of the call
// (what they set up before and take down after stays out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

struct PairedResult {
  double ratio = 0, projectMs = 0;
};

template <class Baseline, class Project>
PairedResult PairedTimedRounds(Baseline baseline, Project project, int rounds) {
  std::vector<double> ratios, projects;
  for (int r = 0; r < rounds; ++r) {
    double b = 0, p = 0;
    if (r % 2 == 0) {
      b = baseline();
      p = project();
    } else {
      p = project();
      b = baseline();
    }
    if (p > 0) {
      ratios.push_back(b / p);
      projects.push_back(p * 1000);
    }
  }
  if (ratios.empty())
    return {};
  std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
  std::nth_element(projects.begin(), projects.begin() + std::ptrdiff_t(projects.size() / 2), projects.end());
  return {ratios[ratios.size() / 2], projects[projects.size() / 2]};
}

template <class Baseline, class Project>
PairedResult PairedRounds(Baseline baseline, Project project, int rounds) {
  auto timed = [](auto& work) {
    return [&work] {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(work());
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  };
  return PairedTimedRounds(timed(baseline), timed(project), rounds);
}
