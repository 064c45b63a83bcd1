#pragma once
// The benchmarks' smoke run. The test command runs every benchmark program
// once with GAME_BENCH_SMOKE=1 in its environment (CTest label "bench"):
// then each benchmark runs a single iteration of a single repetition, so that
// a benchmark that crashes or reports an error fails the test command
// without costing its measuring time. Figures of a smoke run mean nothing.
//
// Registrations pass their measuring settings through these helpers:
//   BENCHMARK(BM_X)->MinTime(BenchMinTime(1.0))->Repetitions(BenchRepetitions(5));
// a program with a measuring loop of its own asks BenchSmokeRun() for its
// number of rounds. Benchmarks without settings of their own follow the
// command line (the smoke run passes a tiny --benchmark_min_time).
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline bool BenchSmokeRun() {
  static const bool smoke = [] {
    const char* v = std::getenv("GAME_BENCH_SMOKE");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return smoke;
}

// Seconds a benchmark measures at least; a smoke run stops after one iteration.
inline double BenchMinTime(double seconds) { return BenchSmokeRun() ? 1e-9 : seconds; }
inline int BenchRepetitions(int n) { return BenchSmokeRun() ? 1 : n; }
inline int64_t BenchIterations(int64_t n) { return BenchSmokeRun() ? 1 : n; }
