// Merging 200 waiting packs of 1 MiB into their containers (PackUpdater:
// validation, copy with the MD5 of every pack, entry tables, deletion of the
// merged files) against two baselines on one thread: a plain copy of the
// same 200 files into one file, and the least a merge must do (read each
// pack, MD5 it, write it once into one file). Two merges: into containers
// that have free entries (appended in place) and into containers that do not
// exist yet (written as temporary containers and renamed). Prints
// "<case> ratio: X" = copy time / merge time, then "ratio: X" for the slower
// case; then "<case> ratio to hashed copy: X" = time of the one-thread read,
// MD5 and write / merge time, and "hashed copy ratio: X" for the slower
// case. Run it under `taskset -c 0,1` for the figure on two cores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Pack/MD5.h"
#include "Core/PackIndex/PackLayout.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Platform/Os/SystemPath.h"
#include "tools/MpkWriter.h"
#include "tools/ResContainerWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPacks = 200;
constexpr size_t kPackSize = 1u << 20;

// Pack numbers spread over 20 containers (55, 65, ..., 95 and 105 ...).
uint32_t PackNumber(int i) {
  return 50005 + 10000u * static_cast<uint32_t>(i % 5) + 10u * static_cast<uint32_t>(i / 5);
}

// One pack of exactly 1 MiB: a header, one data block, one record, the
// directory. Each pack has its own bytes.
std::vector<uint8_t> MakePack(int i) {
  using namespace PackLayout;
  const size_t record = 40;
  const size_t data = kPackSize - kPackHeaderSize - record - kDirectoryEntrySize;
  std::vector<uint8_t> out(kPackSize);
  uint32_t x = 2463534242u + static_cast<uint32_t>(i);
  for (size_t k = kPackHeaderSize; k < kPackHeaderSize + data; ++k) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[k] = static_cast<uint8_t>(x);
  }
  const uint32_t recordAt = static_cast<uint32_t>(kPackHeaderSize + data);
  const uint32_t dirAt = recordAt + record;
  const uint32_t id = 500005000u + static_cast<uint32_t>(i);
  StoreU32(out.data() + recordAt, id);
  StoreU32(out.data() + recordAt + 24, kPackHeaderSize);
  StoreU32(out.data() + dirAt, id);
  StoreU32(out.data() + dirAt + 4, recordAt);
  StoreU32(out.data() + dirAt + 8, record);
  PackHeader h;
  h.directoryOffset = dirAt;
  h.recordCount = 1;
  h.field20 = static_cast<uint32_t>(kPackSize);
  EncodePackHeader(h, out.data());
  return out;
}

const std::vector<std::vector<uint8_t>>& Packs() {
  static const std::vector<std::vector<uint8_t>> packs = [] {
    std::vector<std::vector<uint8_t>> v;
    for (int i = 0; i < kPacks; ++i)
      v.push_back(MakePack(i));
    return v;
  }();
  return packs;
}

const fs::path& Root() {
  static const fs::path root = [] {
    fs::path p = fs::temp_directory_path() / "packmergebench";
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }();
  return root;
}

// A fresh folder holding the 200 waiting packs (and, when asked, their
// containers with room for them).
std::string Prepare(const char* name, bool withContainers) {
  const fs::path dir = Root() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = Os::FromSystemPath(dir.string());
  for (int i = 0; i < kPacks; ++i)
    GameTools::MpkWriter::WriteFile(PackUpdater::PackFileName(folder, PackNumber(i)), Packs()[static_cast<size_t>(i)]);
  if (withContainers) {
    std::map<uint32_t, int> perContainer;
    for (int i = 0; i < kPacks; ++i)
      ++perContainer[PackLayout::ContainerOfPack(PackNumber(i))];
    for (const auto& [c, n] : perContainer)
      GameTools::WriteContainer(folder, c, {}, static_cast<uint32_t>(n));
  }
  return folder;
}

std::map<std::string, double> g_seconds; // per case, per iteration

void Record(const std::string& name, benchmark::State& state, double total) {
  g_seconds[name] = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPacks * int64_t(kPackSize));
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void MergeCase(benchmark::State& state, const char* name, bool withContainers) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = Prepare(name, withContainers);
    PackUpdater updater;
    std::atomic<int32_t> progress{0};
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    updater.MergeUpdates(folder, &progress);
    total += Seconds(t0);
    state.PauseTiming();
    if (!PackUpdater::ListPacks(folder).empty())
      state.SkipWithError("packs left waiting");
    state.ResumeTiming();
  }
  Record(name, state, total);
}

void BM_MergeInPlace(benchmark::State& state) { MergeCase(state, "inplace", true); }
void BM_MergeNewContainers(benchmark::State& state) { MergeCase(state, "new", false); }

// The same bytes read from the 200 files and written into one file, and
// the files deleted, as a merge deletes them.
void BM_PlainCopy(benchmark::State& state) {
  std::vector<char> buffer(1u << 20);
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = Prepare("copy", false);
    const fs::path dir = Os::ToSystemPath(folder);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* out = std::fopen((dir / "all.bin").c_str(), "wb");
    for (int i = 0; i < kPacks; ++i) {
      const std::string path = Os::ToSystemPath(PackUpdater::PackFileName(folder, PackNumber(i)));
      std::FILE* in = std::fopen(path.c_str(), "rb");
      size_t n;
      while (in && (n = std::fread(buffer.data(), 1, buffer.size(), in)) != 0)
        std::fwrite(buffer.data(), 1, n, out);
      if (in)
        std::fclose(in);
      std::remove(path.c_str());
    }
    std::fclose(out);
    total += Seconds(t0);
  }
  Record("copy", state, total);
}

// The least a merge must do, on one thread: each pack read, hashed and
// written once into one file, and deleted.
void BM_HashedCopy(benchmark::State& state) {
  std::vector<uint8_t> buffer(1u << 20);
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = Prepare("hashed", false);
    const fs::path dir = Os::ToSystemPath(folder);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* out = std::fopen((dir / "all.bin").c_str(), "wb");
    uint8_t digest[16];
    for (int i = 0; i < kPacks; ++i) {
      const std::string path = Os::ToSystemPath(PackUpdater::PackFileName(folder, PackNumber(i)));
      std::FILE* in = std::fopen(path.c_str(), "rb");
      MD5 md5;
      size_t n;
      while (in && (n = std::fread(buffer.data(), 1, buffer.size(), in)) != 0) {
        MD5::Update(md5, buffer.data(), static_cast<uint32_t>(n));
        std::fwrite(buffer.data(), 1, n, out);
      }
      MD5::Final(md5, digest);
      benchmark::DoNotOptimize(digest);
      if (in)
        std::fclose(in);
      std::remove(path.c_str());
    }
    std::fclose(out);
    total += Seconds(t0);
  }
  Record("hashed", state, total);
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5))->UseRealTime();
BENCHMARK(BM_HashedCopy)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5))->UseRealTime();
BENCHMARK(BM_MergeInPlace)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5))->UseRealTime();
BENCHMARK(BM_MergeNewContainers)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double copy = g_seconds["copy"];
  double worst = -1;
  for (const char* name : {"inplace", "new"}) {
    if (g_seconds[name] <= 0 || copy <= 0)
      continue;
    const double ratio = copy / g_seconds[name];
    std::printf("%s ratio: %.2f\n", name, ratio);
    worst = worst < 0 ? ratio : std::min(worst, ratio);
  }
  if (worst >= 0)
    std::printf("ratio: %.2f\n", worst);
  const double hashed = g_seconds["hashed"];
  worst = -1;
  for (const char* name : {"inplace", "new"}) {
    if (g_seconds[name] <= 0 || hashed <= 0)
      continue;
    const double ratio = hashed / g_seconds[name];
    std::printf("%s ratio to hashed copy: %.2f\n", name, ratio);
    worst = worst < 0 ? ratio : std::min(worst, ratio);
  }
  if (worst >= 0)
    std::printf("hashed copy ratio: %.2f\n", worst);
  fs::remove_all(Root());
  return 0;
}
