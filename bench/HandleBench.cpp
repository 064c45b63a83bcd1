// Window look-up by handle: 100,000 live windows looked up in random order
// through the handle registry (RDWndBaseCL::FromHandle, as every script call
// with a window argument does), against std::unordered_map<uint32_t, void*>
// ::find of the same keys. Prints "ratio: X" = map time / registry time
// (higher is better for the registry).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "GUI/src/RDWndBaseCL.h"
#include "MedianReporter.h"

namespace {

constexpr size_t kWindows = 100000;

struct Workload {
  std::vector<std::unique_ptr<RDWndBaseCL>> windows;
  std::unordered_map<uint32_t, void*> map;
  std::vector<uint32_t> order; // every handle once, shuffled
};

const Workload& GetWorkload() {
  static const Workload* const w = [] {
    auto* w = new Workload;
    // A little churn first, as a running game has: slots are reused and
    // handles are not simply consecutive.
    for (int i = 0; i < 1000; ++i)
      RDWndBaseCL("gone", nullptr, 0);
    w->windows.reserve(kWindows);
    w->map.reserve(kWindows);
    for (size_t i = 0; i < kWindows; ++i) {
      w->windows.push_back(std::make_unique<RDWndBaseCL>("w" + std::to_string(i), nullptr, 0));
      const uint32_t h = w->windows.back()->GetHandle();
      w->map.emplace(h, w->windows.back().get());
      w->order.push_back(h);
    }
    std::shuffle(w->order.begin(), w->order.end(), std::mt19937(12345));
    return w;
  }();
  return *w;
}

void BM_UnorderedMapFind(benchmark::State& state) {
  const Workload& w = GetWorkload();
  size_t found = 0;
  for (auto _ : state) {
    for (uint32_t h : w.order) {
      const auto it = w.map.find(h);
      found += it != w.map.end() && it->second != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != state.iterations() * kWindows)
    state.SkipWithError("a window was not found");
  state.SetItemsProcessed(int64_t(state.iterations() * kWindows));
}

void BM_HandleRegistryFind(benchmark::State& state) {
  const Workload& w = GetWorkload();
  size_t found = 0;
  for (auto _ : state) {
    for (uint32_t h : w.order)
      found += RDWndBaseCL::FromHandle(h) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  if (found != state.iterations() * kWindows)
    state.SkipWithError("a window was not found");
  state.SetItemsProcessed(int64_t(state.iterations() * kWindows));
}

BENCHMARK(BM_UnorderedMapFind)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_HandleRegistryFind)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  benchmark::Initialize(&argc, argv);
  GetWorkload(); // built before any timing
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_UnorderedMapFind", "BM_HandleRegistryFind"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
