// Image fetch and decode through the pack index and the loader, against
// plain file reads and zlib/liblzma decodes of the same blocks; and record
// lookup through the index against a std::unordered_map of the same ids.
#include <benchmark/benchmark.h>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/PackLayout.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Platform/Os/SystemPath.h"
#include "tools/BlockWriter.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/ResContainerWriter.h"

namespace {

constexpr uint32_t kImages = 256;
constexpr uint32_t kRawSize = 64 * 1024;

std::vector<uint8_t> Record(uint32_t id, uint32_t packed, uint32_t raw, uint8_t compression) {
  GameTools::PackRecordFields f;
  f.id = id;
  f.width = f.storedWidth = 128;
  f.height = f.storedHeight = 128;
  f.packedSize = packed;
  f.rawSize = raw;
  f.compression = compression;
  return GameTools::EncodePackRecord(f);
}

// Image-like bytes: runs and gradients that compress a few times over.
std::vector<uint8_t> Pixels(uint32_t seed) {
  std::vector<uint8_t> p(kRawSize);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < p.size(); i += 4) {
    const uint8_t v = static_cast<uint8_t>((i / 256 + seed) & 0xFF);
    p[i] = v;
    p[i + 1] = static_cast<uint8_t>(v ^ (rng() & 3));
    p[i + 2] = static_cast<uint8_t>(i / 4096);
    p[i + 3] = 0xFF;
  }
  return p;
}

struct Fixture {
  std::filesystem::path sysDir;
  std::string dir;
  std::vector<uint32_t> ids;
  struct Plain {
    uint32_t offset, packed, raw;
    uint8_t compression;
  };
  std::vector<Plain> plain;
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};

  Fixture() {
    sysDir = std::filesystem::temp_directory_path() / "packindex_bench";
    std::filesystem::remove_all(sysDir);
    dir = Os::FromSystemPath((sysDir / "resource2").string());
    GameTools::MpkWriter w(0);
    for (uint32_t i = 0; i < kImages; ++i) {
      const uint32_t id = 512305000 + i;
      const auto c = i % 2 ? GameTools::BlockCompression::Lzma : GameTools::BlockCompression::Deflate;
      const auto stored = GameTools::EncodeBlock(c, Pixels(i));
      const uint32_t d = w.AddData(stored);
      w.AddRecord(id, Record(id, static_cast<uint32_t>(stored.size()), kRawSize, static_cast<uint8_t>(c)), d);
      ids.push_back(id);
    }
    GameTools::WriteResourceFolder(dir, {{50005, w.Build()}});
    index.Init(dir.c_str(), nullptr);
    for (uint32_t id : ids) {
      const PackRecord* r = index.FindRecord(id);
      plain.push_back({r->dataOffset, r->packedSize, r->rawSize, r->compression});
    }
  }
  ~Fixture() { std::filesystem::remove_all(sysDir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

std::vector<uint8_t> g_out(kRawSize);

void Decode(uint8_t compression, const uint8_t* src, uint32_t packed, uint32_t raw) {
  uint32_t len = raw;
  if (compression == 1)
    InflateBlock(src, packed, g_out.data(), &len);
  else
    LzmaUncompressBlock(src, packed, g_out.data(), &len);
  benchmark::DoNotOptimize(g_out.data());
}

double Now() {
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Baseline: the block read with fseek/fread from the open container and
// decoded with zlib / liblzma directly.
void PlainFetch(std::FILE* file, const Fixture::Plain& p, std::vector<uint8_t>& buf) {
  std::fseek(file, static_cast<long>(p.offset), SEEK_SET);
  if (std::fread(buf.data(), 1, p.packed, file) != p.packed)
    std::abort();
  if (p.compression == 1) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = buf.data();
    z.avail_in = p.packed;
    z.next_out = g_out.data();
    z.avail_out = p.raw;
    inflate(&z, Z_SYNC_FLUSH);
    inflateEnd(&z);
  } else {
    lzma_options_lzma opt{};
    lzma_lzma_preset(&opt, 6);
    const uint8_t props = buf[0];
    opt.pb = props / 45;
    opt.lp = (props % 45) / 9;
    opt.lc = props % 9;
    opt.dict_size = PackLayout::LoadU32(buf.data() + 1);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&s, filters) != LZMA_OK)
      std::abort();
    s.next_in = buf.data() + 5;
    s.avail_in = p.packed - 5;
    s.next_out = g_out.data();
    s.avail_out = p.raw;
    const lzma_ret rc = lzma_code(&s, LZMA_RUN);
    benchmark::DoNotOptimize(rc);
    lzma_end(&s);
  }
  benchmark::DoNotOptimize(g_out.data());
}

// The project's path: record through the bridge, stored bytes through the
// loader's cache, decode with the block codecs.
void LoaderFetch(Fixture& f, ResourceLoaderManagerCL& manager, uint32_t id) {
  PackRecord r;
  f.bridge.GetRecord(id, r);
  uint8_t* data = manager.GetResourceData(r.id, r.packedSize, r.rawSize, r.compression, r.secondFolder, r.dataOffset,
                                          r.containerNumber, r.version);
  if (!data)
    std::abort();
  Decode(r.compression, data, r.packedSize, r.rawSize);
  manager.FreeResourceData(r.id, r.version);
}

// Each iteration fetches one image both ways, alternating which goes first,
// so that both see the same machine load; the counters carry the ratio.
void Interleaved(benchmark::State& state, uint32_t bigCache) {
  Fixture& f = F();
  ResourceLoaderManagerCL manager(bigCache, 1024 * 1024, &f.bridge);
  const std::string path = Os::ToSystemPath(PackLayout::ContainerFileName(f.dir, 55));
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<uint8_t> buf(kRawSize * 2);
  double loader = 0;
  double plain = 0;
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i % f.ids.size();
    const bool loaderFirst = (i++ / f.ids.size()) % 2 == 0;
    for (int pass = 0; pass < 2; ++pass) {
      const double t0 = Now();
      if ((pass == 0) == loaderFirst) {
        LoaderFetch(f, manager, f.ids[k]);
        loader += Now() - t0;
      } else {
        PlainFetch(file, f.plain[k], buf);
        plain += Now() - t0;
      }
    }
  }
  std::fclose(file);
  const double n = static_cast<double>(state.iterations());
  state.counters["loader_us"] = loader / n * 1e6;
  state.counters["plain_us"] = plain / n * 1e6;
  state.counters["ratio"] = loader > 0 ? plain / loader : 0;
}

// Warm: every image stays in the 128 MiB cache. Cold: a 512 KiB cache
// cycles, so every fetch reads its block from the container again.
void BM_FetchDecodeWarm(benchmark::State& s) { Interleaved(s, ResourceLoaderManagerCL::kBigCacheBytes); }
void BM_FetchDecodeCold(benchmark::State& s) { Interleaved(s, 512 * 1024); }

// Lookups over 100,000 ids in bucket 55.
struct LookupFixture {
  std::filesystem::path sysDir;
  std::vector<uint32_t> ids;
  ReadPackInfo index;
  std::unordered_map<uint32_t, FileHashRecord> map;

  LookupFixture() {
    sysDir = std::filesystem::temp_directory_path() / "packindex_bench_lookup";
    std::filesystem::remove_all(sysDir);
    const std::string dir = Os::FromSystemPath((sysDir / "resource2").string());
    GameTools::MpkWriter w(0);
    const uint32_t d = w.AddData(std::vector<uint8_t>(16, 1));
    for (uint32_t g = 0; g < 100; ++g)
      for (uint32_t k = 0; k < 1000; ++k) {
        const uint32_t id = 500000000 + g * 100000 + 5000 + k;
        ids.push_back(id);
        w.AddRecord(id, Record(id, 16, 16, 0), d);
      }
    GameTools::WriteResourceFolder(dir, {{50005, w.Build()}});
    index.Init(dir.c_str(), nullptr);
    auto view = index.GetIndexView();
    for (int32_t i = 0; i < view->counts[55]; ++i)
      map.emplace(view->buckets[55][i].id, view->buckets[55][i]);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  }
  ~LookupFixture() { std::filesystem::remove_all(sysDir); }
};

LookupFixture& L() {
  static LookupFixture l;
  return l;
}

// FindRecord cycling through 100,000 ids: the 20,000-record cache cannot
// hold them, so this is the full path (search, read of the record).
void BM_FindRecord100k(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l.index.FindRecord(l.ids[i++ % l.ids.size()]));
}
// FindRecord over 20,000 ids that the record cache holds.
void BM_FindRecordCached(benchmark::State& state) {
  LookupFixture& l = L();
  for (size_t k = 0; k < 20000; ++k)
    l.index.FindRecord(l.ids[k]);
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l.index.FindRecord(l.ids[i++ % 20000]));
}
// The merged index's search alone (what every lookup starts with).
void BM_IndexSearch100k(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l.index.Contains(l.ids[i++ % l.ids.size()]));
}
void BM_UnorderedMap100k(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l.map.find(l.ids[i++ % l.ids.size()]));
}
void BM_UnorderedMap20k(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(l.map.find(l.ids[i++ % 20000]));
}

// The same two with each lookup waiting for the one before (the next id
// depends on a field of the record found): the latency of one lookup, where
// the loops above let the processor overlap independent lookups.
void BM_FindRecord100kChained(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state) {
    const PackRecord* r = l.index.FindRecord(l.ids[i % l.ids.size()]);
    benchmark::DoNotOptimize(r);
    i += 1 + (r->width >> 15);
  }
}
void BM_UnorderedMap100kChained(benchmark::State& state) {
  LookupFixture& l = L();
  size_t i = 0;
  for (auto _ : state) {
    const auto it = l.map.find(l.ids[i % l.ids.size()]);
    benchmark::DoNotOptimize(it);
    i += 1 + (it->second.recordSize >> 31);
  }
}

BENCHMARK(BM_FetchDecodeWarm)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_FetchDecodeCold)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_FindRecord100k);
BENCHMARK(BM_FindRecordCached);
BENCHMARK(BM_IndexSearch100k);
BENCHMARK(BM_UnorderedMap100k);
BENCHMARK(BM_UnorderedMap20k);
BENCHMARK(BM_FindRecord100kChained);
BENCHMARK(BM_UnorderedMap100kChained);

// Collects the time per iteration of every run to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Plain text: a reporter of the program's own does not follow
  // --benchmark_color.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> ns;
  std::map<std::string, double> ratios;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      ns[r.benchmark_name()] = r.GetAdjustedRealTime();
      if (auto it = r.counters.find("ratio"); it != r.counters.end())
        ratios[r.benchmark_name()] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* what, const char* base) {
    if (reporter.ns.count(what) && reporter.ns.count(base))
      std::printf("ratio %s / %s: %.2f (throughput)\n", what, base, reporter.ns[base] / reporter.ns[what]);
  };
  auto latency = [&](const char* what) {
    if (reporter.ns.count(what))
      std::printf("%s: %.1f ns per lookup\n", what, reporter.ns[what]);
  };
  for (const auto& [name, r] : reporter.ratios)
    std::printf("ratio %s (index and loader / plain reads and decodes): %.2f (throughput)\n", name.c_str(), r);
  latency("BM_FindRecord100k");
  latency("BM_FindRecordCached");
  latency("BM_IndexSearch100k");
  latency("BM_UnorderedMap100k");
  ratio("BM_FindRecord100k", "BM_UnorderedMap100k");
  ratio("BM_FindRecordCached", "BM_UnorderedMap20k");
  ratio("BM_IndexSearch100k", "BM_UnorderedMap100k");
  latency("BM_FindRecord100kChained");
  latency("BM_UnorderedMap100kChained");
  ratio("BM_FindRecord100kChained", "BM_UnorderedMap100kChained");
  benchmark::Shutdown();
  return 0;
}
