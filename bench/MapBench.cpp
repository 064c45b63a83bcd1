// Map file reading: TerrainDataServer::Read of a 512 x 512 map (70% of the
// cells flags only, 30% with layers and values), 200 effects and 500 guide
// nodes, against the bytes any loader must move:
//   plain:  reading the file, copying its bytes with memcpy and one memset
//           of the width x height x 44-byte cell array;
//   packed: reading the file, decoding it with liblzma's raw LZMA1 decoder
//           and the same memset.
// Baseline and Read run alternately in the same iterations. Prints "plain
// ratio" and "packed ratio" = baseline time / Read time (medians of the
// repetitions).
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "RatioReporter.h"

namespace {

constexpr int kSide = 512;
constexpr size_t kCellBytes = size_t(kSide) * kSide * sizeof(TerrainCell);

struct Files {
  std::string folder, plain, packed;
  size_t unpackedSize = 0;
};

uint32_t Next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

const Files& MapFiles() {
  static Files files = [] {
    Files f;
    f.folder = Os::ExecutableDirectory() + "\\map-bench";
    CreateDirectoryTree(f.folder.c_str());
    f.plain = f.folder + "\\plain.map";
    f.packed = f.folder + "\\packed.map";

    std::vector<GuideNode> table(kGuideTableSize);
    TerrainDataServer map;
    map.SetGuideTable(table.data());
    map.Create(kSide, kSide);
    map.SetTextA("bench");
    uint32_t seed = 7;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        TerrainCell& c = *map.GetCell(x, y);
        const uint32_t r = Next(seed);
        c.flags = r % 4;
        if (r % 10 >= 7) {
          c.flags = r % 3 ? c.flags : 9;
          c.layer1 = 510200000 + Next(seed) % 4000;
          c.layer2 = Next(seed) % 2 ? 510300000 + Next(seed) % 4000 : 0;
          c.layer3 = Next(seed) % 4 ? 0 : 510400000 + Next(seed) % 4000;
          c.objectImage = Next(seed) % 3 ? 0 : 300000000 + Next(seed) % 9000;
          c.objectOffsetY = -int32_t(Next(seed) % 64);
          c.value6 = int32_t(Next(seed) % 50);
          c.value7 = Next(seed) % 2 ? -1 : int32_t(Next(seed) % 50);
          c.value9 = Next(seed) % 8;
          c.value10 = uint8_t(Next(seed));
        }
      }
    for (int i = 0; i < 200; ++i)
      map.GetEffects().push_back({int32_t(Next(seed) % 32768), int32_t(Next(seed) % 16384),
                                  300100000 + Next(seed) % 1000, uint16_t(Next(seed) % 4), uint16_t(i)});
    for (int i = 0; i < 500; ++i) {
      GuideNode node{};
      node.row = i / 40;
      node.column = i % 40;
      node.cellX = node.column * 11 + 5;
      node.cellY = node.row * 11 + 5;
      for (int k = 0; k < 9; ++k)
        node.costs[k] = k == 4 ? 0 : int32_t(10 + Next(seed) % 20);
      table[GuideIndex(node.row, node.column)] = node;
    }
    if (!map.SavePlain(f.plain, false) || !map.Save(f.packed, false))
      std::fprintf(stderr, "cannot write the bench maps in %s\n", Os::ToSystemPath(f.folder).c_str());
    f.unpackedSize = Os::QueryPath(f.plain).size;
    return f;
  }();
  return files;
}

std::unique_ptr<uint8_t[]> ZeroedCells() {
  std::unique_ptr<uint8_t[]> cells(new uint8_t[kCellBytes]);
  std::memset(cells.get(), 0, kCellBytes);
  return cells;
}

void PlainBaseline(const Files& f) {
  const auto bytes = Os::ReadWholeFile(f.plain);
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes->size()]);
  std::memcpy(copy.get(), bytes->data(), bytes->size());
  const auto cells = ZeroedCells();
  benchmark::DoNotOptimize(copy.get());
  benchmark::DoNotOptimize(cells.get());
}

bool PackedBaseline(const Files& f) {
  const auto bytes = Os::ReadWholeFile(f.packed);
  std::unique_ptr<uint8_t[]> out(new uint8_t[f.unpackedSize]);
  const uint8_t* in = bytes->data();
  lzma_options_lzma options{};
  options.lc = in[0] % 9;
  options.lp = in[0] / 9 % 5;
  options.pb = in[0] / 45;
  options.dict_size = uint32_t(in[1]) | uint32_t(in[2]) << 8 | uint32_t(in[3]) << 16 | uint32_t(in[4]) << 24;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&s, filters) != LZMA_OK)
    return false;
  s.next_in = in + 5;
  s.avail_in = bytes->size() - 5;
  s.next_out = out.get();
  s.avail_out = f.unpackedSize;
  while (s.avail_out != 0 && lzma_code(&s, LZMA_RUN) == LZMA_OK && s.avail_in != 0) {}
  const bool whole = s.total_out == f.unpackedSize;
  lzma_end(&s);
  const auto cells = ZeroedCells();
  benchmark::DoNotOptimize(out.get());
  benchmark::DoNotOptimize(cells.get());
  return whole;
}

// Seconds. (<chrono> does not build with the program's narrow character set.)
double Now() {
  std::timespec ts;
  std::timespec_get(&ts, TIME_UTC);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Each iteration runs the baseline and Read once, in alternating order, so
// that load on the machine hits both alike. The reported time is Read's;
// the counters keep both means in ms.
template <typename Baseline>
void Paired(benchmark::State& state, const std::string& path, Baseline baseline) {
  const Files& f = MapFiles();
  // One reader for the whole run, as a terrain keeps one: its first read
  // pays for the guide table's pages, not every repetition's.
  static std::vector<GuideNode> table(kGuideTableSize);
  static TerrainDataServer map;
  map.SetGuideTable(table.data());
  double readTotal = 0, baseTotal = 0;
  bool flip = false, ok = true;
  for (auto _ : state) {
    const double t0 = Now();
    if (flip)
      ok = baseline(f) && ok;
    const double t1 = Now();
    ok = map.Read(path) && ok;
    const double t2 = Now();
    if (!flip)
      ok = baseline(f) && ok;
    const double t3 = Now();
    flip = !flip;
    readTotal += t2 - t1;
    baseTotal += (t1 - t0) + (t3 - t2);
    state.SetIterationTime(t2 - t1);
    benchmark::DoNotOptimize(map.GetCellRows());
  }
  if (!ok || map.GetWidth() != kSide || map.GetEffects().size() != 200)
    state.SkipWithError("the map did not read back");
  const double n = double(state.iterations());
  state.counters["baseline_ms"] = baseTotal / n * 1e3;
  state.counters["read_ms"] = readTotal / n * 1e3;
}

void BM_PlainRead(benchmark::State& state) {
  Paired(state, MapFiles().plain, [](const Files& f) {
    PlainBaseline(f);
    return true;
  });
}
void BM_PackedRead(benchmark::State& state) { Paired(state, MapFiles().packed, PackedBaseline); }

BENCHMARK(BM_PlainRead)->Repetitions(BenchRepetitions(7))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackedRead)->Repetitions(BenchRepetitions(7))->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the medians of the two counters of each benchmark as the times of
// "<name>/baseline" and "<name>/read".
class PairedReporter : public RatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        for (const char* counter : {"baseline", "read"})
          if (auto it = r.counters.find(std::string(counter) + "_ms"); it != r.counters.end())
            times_[r.run_name.function_name + "/" + counter] = it->second;
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  // Large blocks from the heap and kept there: both sides allocate tens of
  // MiB per run, and fresh pages would make the machine's page faults the
  // figure measured rather than the reading.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  PairedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const Files& f = MapFiles();
  std::printf("map files: plain %llu bytes, packed %llu bytes\n", (unsigned long long)f.unpackedSize,
              (unsigned long long)Os::QueryPath(f.packed).size);
  std::printf("plain ratio: %.3f (goal >= 0.5)\n", reporter.Ratio("BM_PlainRead/baseline", "BM_PlainRead/read"));
  std::printf("packed ratio: %.3f (goal >= 0.85)\n", reporter.Ratio("BM_PackedRead/baseline", "BM_PackedRead/read"));
  Os::RemoveFile(f.plain);
  Os::RemoveFile(f.packed);
  Os::RemoveDirectory(f.folder);
  return 0;
}
