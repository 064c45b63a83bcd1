#pragma once
// Baseline and project timed in turns, the order swapped every round: the
// median of the rounds' ratios (baseline / project) and of the project's
// times, for works whose single run is long enough to time on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

struct PairedResult {
  double ratio = 0, projectMs = 0;
};

template <class Baseline, class Project>
PairedResult PairedRounds(Baseline baseline, Project project, int rounds) {
  using Clock = std::chrono::steady_clock;
  auto time = [](auto& work) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios, projects;
  for (int r = 0; r < rounds; ++r) {
    double b = 0, p = 0;
    if (r % 2 == 0) {
      b = time(baseline);
      p = time(project);
    } else {
      p = time(project);
      b = time(baseline);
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
