// Small-object pool against malloc/free: 100,000 live objects of mixed sizes
// (16 to 2048 bytes, spread evenly over the size classes), then a long run
// of frees in random order, each followed by a new allocation. Only that
// steady churn is timed. Prints "ratio: X" = pool throughput / malloc
// throughput.
#include "BenchSmoke.h"
#include "Core/Memory/SmallObjectPool.h"

#include "BestTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kLive = 100000;
constexpr size_t kChurn = 1000000;

struct Workload {
  std::vector<uint32_t> fillSizes;
  std::vector<uint32_t> victims; // index into the live set
  std::vector<uint32_t> sizes;   // size of the replacement
};

const Workload& GetWorkload() {
  static const Workload w = [] {
    Workload w;
    std::mt19937 rng(12345);
    auto size = [&rng] {
      uint32_t top = 16u << std::uniform_int_distribution<uint32_t>(0, 7)(rng);
      uint32_t low = top == 16 ? 16 : top / 2 + 1;
      return std::uniform_int_distribution<uint32_t>(low, top)(rng);
    };
    for (size_t i = 0; i < kLive; ++i) {
      w.fillSizes.push_back(size());
    }
    for (size_t i = 0; i < kChurn; ++i) {
      w.victims.push_back(std::uniform_int_distribution<uint32_t>(0, kLive - 1)(rng));
      w.sizes.push_back(size());
    }
    return w;
  }();
  return w;
}

struct MallocSide {
  void* Alloc(size_t n) { return std::malloc(n); }
  void Free(void* p) { std::free(p); }
};

struct PoolSide {
  SmallObjectPool pool;
  void* Alloc(size_t n) { return pool.Alloc(n); }
  void Free(void* p) { pool.Free(p); }
};

template <class Side>
void Churn(benchmark::State& state) {
  const Workload& w = GetWorkload();
  std::vector<void*> live(kLive);
  for (auto _ : state) {
    state.PauseTiming();
    auto* side = new Side;
    for (size_t i = 0; i < kLive; ++i) {
      live[i] = side->Alloc(w.fillSizes[i]);
      std::memset(live[i], 1, 8);
    }
    state.ResumeTiming();

    size_t failed = 0;
    for (size_t i = 0; i < kChurn; ++i) {
      uint32_t v = w.victims[i];
      side->Free(live[v]);
      void* p = side->Alloc(w.sizes[i]);
      if (p == nullptr) {
        ++failed;
        p = side->Alloc(16);
      }
      std::memset(p, 2, 8); // as a constructor would
      live[v] = p;
    }
    benchmark::ClobberMemory();
    if (failed != 0) {
      state.SkipWithError("an allocation failed");
    }

    state.PauseTiming();
    for (void* p : live) {
      side->Free(p);
    }
    delete side;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kChurn));
}

void BM_PoolChurn(benchmark::State& state) { Churn<PoolSide>(state); }
void BM_MallocChurn(benchmark::State& state) { Churn<MallocSide>(state); }

// Alternating rounds, so that a burst of load on the machine does not fall on
// one side only; the ratio takes each side's best round.
BENCHMARK(BM_MallocChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PoolChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_MallocChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PoolChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_MallocChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PoolChurn)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_MallocChurn", "BM_PoolChurn"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
  }
  benchmark::Shutdown();
  return 0;
}
