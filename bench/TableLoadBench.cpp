// LoadFromBin of a generated 20,000-record Item table (about 40 MB) with its
// indexes, against a plain read of the same file (one fread into a buffer of
// its size) and a memcpy of its records into an array of their own. Both free what they made. Prints "ratio: X" =
// baseline time / LoadFromBin time (goal >= 0.7).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "ItemTableFixture.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "data/Table/DBTable.h"
#include "data/Table/TableReaders.h"

namespace {

// The ".db" file beside the benchmark program, removed at exit.
struct DbFile {
  std::string path = Os::ExecutableDirectory() + "\\TableLoadBench-item.db";
  DbFile() {
    const std::vector<uint8_t> bytes = ItemTableFixture().DbBytes();
    FILE* file = Os::OpenFile(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (file)
      std::fclose(file);
  }
  ~DbFile() { Os::RemoveFile(path); }
};

const DbFile& GetFile() {
  static DbFile file;
  return file;
}

void BM_LoadFromBin(benchmark::State& state) {
  const std::string& path = GetFile().path;
  for (auto _ : state) {
    DBTable table(GetTableSpec(TableId::Item));
    if (!LoadFromBin(path, table, false) || table.Size() != ItemTableFixture::kCount)
      state.SkipWithError("the table did not load");
    benchmark::DoNotOptimize(table.FindByKey(1));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * ItemTableFixture::kCount * sizeof(ItemRecord)));
}

void BM_ReadAndCopy(benchmark::State& state) {
  const std::string& path = GetFile().path;
  for (auto _ : state) {
    FILE* file = Os::OpenFile(path, "rb");
    if (!file) {
      state.SkipWithError("the file did not open");
      break;
    }
    std::fseek(file, 0, SEEK_END);
    std::vector<uint8_t> bytes(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read || bytes.size() < 8) {
      state.SkipWithError("the file did not read");
      break;
    }
    const size_t body = bytes.size() - 8;
    std::unique_ptr<uint8_t[]> records(new uint8_t[body]);
    std::memcpy(records.get(), bytes.data() + 8, body);
    benchmark::DoNotOptimize(records.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * ItemTableFixture::kCount * sizeof(ItemRecord)));
}

BENCHMARK(BM_ReadAndCopy)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LoadFromBin)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ReadAndCopy)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LoadFromBin)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_ReadAndCopy)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LoadFromBin)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GetFile();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_ReadAndCopy", "BM_LoadFromBin"); ratio > 0)
    std::printf("ratio: %.2f (read and copy time / LoadFromBin time)\n", ratio);
  benchmark::Shutdown();
  return 0;
}
