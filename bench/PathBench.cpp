// Program path to system path: a path in the exact case (one conversion and
// one stat) and a path in another case (each component resolved through the
// cached folder listings), against a plain stat of the exact system path,
// the least any file look-up costs. The folder holds 500 files. Prints
// "ratio: X" = plain stat time / mixed-case resolution time.
#include "BenchSmoke.h"
#include "Platform/Os/SystemPath.h"

#include "BestTimeReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Tree {
  fs::path root;
  std::string exactSys;  // system path of the target file
  std::string exactProg; // the same in program form
  std::string mixedProg; // the same in another case
  Tree() {
    root = fs::temp_directory_path() / ("PathBench-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "data" / "setting");
    for (int i = 0; i < 500; ++i)
      std::ofstream(root / "data" / "setting" / ("file" + std::to_string(i) + ".xml"));
    std::ofstream(root / "data" / "setting" / "a.XML");
    exactSys = (root / "data" / "setting" / "a.XML").string();
    exactProg = Os::FromSystemPath(exactSys);
    mixedProg = Os::FromSystemPath(root.string()) + "\\Data\\Setting\\A.xml";
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Tree& GetTree() {
  static Tree tree;
  return tree;
}

void BM_PlainStat(benchmark::State& state) {
  const Tree& t = GetTree();
  for (auto _ : state)
    benchmark::DoNotOptimize(fs::exists(t.exactSys));
}

void BM_ResolveExact(benchmark::State& state) {
  const Tree& t = GetTree();
  for (auto _ : state)
    benchmark::DoNotOptimize(Os::ToSystemPath(t.exactProg));
}

void BM_ResolveMixedCase(benchmark::State& state) {
  const Tree& t = GetTree();
  if (Os::ToSystemPath(t.mixedProg) != t.exactSys)
    state.SkipWithError("mixed-case path not resolved");
  for (auto _ : state)
    benchmark::DoNotOptimize(Os::ToSystemPath(t.mixedProg));
}

BENCHMARK(BM_PlainStat)->MinTime(BenchMinTime(0.3))->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_ResolveExact)->MinTime(BenchMinTime(0.3))->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_ResolveMixedCase)->MinTime(BenchMinTime(0.3))->Repetitions(BenchRepetitions(3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double exact = reporter.Ratio("BM_PlainStat", "BM_ResolveExact");
  const double mixed = reporter.Ratio("BM_PlainStat", "BM_ResolveMixedCase");
  if (exact > 0 && mixed > 0) {
    std::printf("exact-case ratio: %.2f\n", exact);
    std::printf("ratio: %.2f\n", mixed);
  }
  benchmark::Shutdown();
  return 0;
}
