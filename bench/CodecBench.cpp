// Pack-block decoding: InflateBlock and LzmaUncompressBlock against a plain
// zlib / liblzma call on the same bytes, for blocks of 64 KiB to 1 MiB.
// Both run in the same iterations, alternately. Prints "<codec>/<size>
// ratio: X" = plain time / project time per case (median of the
// repetitions), then "ratio: X" for the slowest case.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Pack/PackBlk.h"

namespace {

// Image-like bytes: runs of repeated pixels with some noise, so that both
// codecs do real work.
std::vector<uint8_t> ImageBytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n;) {
    x = x * 1103515245u + 12345u;
    const size_t run = 1 + ((x >> 16) & 15);
    const uint8_t value = static_cast<uint8_t>(x >> 24);
    for (size_t k = 0; k < run * 4 && i < n; ++k, ++i)
      v[i] = static_cast<uint8_t>(value + (k & 3));
  }
  return v;
}

struct Blocks {
  std::vector<uint8_t> raw, deflated, lzma;
};

const Blocks& BlocksOf(size_t size) {
  static std::map<size_t, Blocks> cache;
  auto it = cache.find(size);
  if (it != cache.end())
    return it->second;
  Blocks b;
  b.raw = ImageBytes(size);
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  b.deflated.resize(deflateBound(&z, uLong(size)));
  z.next_in = b.raw.data();
  z.avail_in = uInt(size);
  z.next_out = b.deflated.data();
  z.avail_out = uInt(b.deflated.size());
  deflate(&z, Z_FINISH);
  b.deflated.resize(z.total_out);
  deflateEnd(&z);
  b.lzma.resize(size_t(LzmaCompressBound(uint32_t(size))));
  uint32_t length = uint32_t(b.lzma.size());
  LzmaCompressBlock(b.lzma.data(), &length, b.raw.data(), uint32_t(size));
  b.lzma.resize(length);
  return cache.emplace(size, std::move(b)).first->second;
}

bool Same(const std::vector<uint8_t>& out, const Blocks& b) { return out == b.raw; }

void PlainInflate(const Blocks& b, std::vector<uint8_t>& out) {
  z_stream z{};
  inflateInit2(&z, -MAX_WBITS);
  z.next_in = const_cast<Bytef*>(b.deflated.data());
  z.avail_in = uInt(b.deflated.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  inflate(&z, Z_FINISH);
  inflateEnd(&z);
}

void PlainLzma(const Blocks& b, std::vector<uint8_t>& out) {
  lzma_options_lzma options{};
  lzma_lzma_preset(&options, 5);
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.dict_size = 1u << 20;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&s, filters) != LZMA_OK)
    return; // nothing decoded: the caller's comparison reports it
  s.next_in = b.lzma.data() + 5;
  s.avail_in = b.lzma.size() - 5;
  s.next_out = out.data();
  s.avail_out = out.size();
  while (s.avail_out != 0 && lzma_code(&s, LZMA_RUN) == LZMA_OK && s.avail_in != 0) {}
  lzma_end(&s);
}

// Seconds. (<chrono> does not build with the program's narrow character set.)
double Now() {
  std::timespec ts;
  std::timespec_get(&ts, TIME_UTC);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Each iteration decodes the block once with the project's codec and once
// with the plain call, in alternating order, so that load on the machine
// hits both alike. The reported time is the project's; the counter
// "plain_over_ours" is the ratio of the two totals.
template <typename Ours, typename Plain>
void Paired(benchmark::State& state, Ours ours, Plain plain) {
  const Blocks& b = BlocksOf(size_t(state.range(0)));
  std::vector<uint8_t> mine(b.raw.size()), theirs(b.raw.size());
  double oursTotal = 0, plainTotal = 0;
  bool flip = false;
  for (auto _ : state) {
    const double t0 = Now();
    if (flip)
      plain(b, theirs);
    const double t1 = Now();
    ours(b, mine);
    const double t2 = Now();
    if (!flip)
      plain(b, theirs);
    const double t3 = Now();
    flip = !flip;
    const double oursTime = t2 - t1;
    oursTotal += oursTime;
    plainTotal += (t1 - t0) + (t3 - t2);
    state.SetIterationTime(oursTime);
    benchmark::DoNotOptimize(mine.data());
    benchmark::DoNotOptimize(theirs.data());
  }
  if (!Same(mine, b) || !Same(theirs, b))
    state.SkipWithError("decoded bytes differ");
  state.counters["plain_over_ours"] = oursTotal > 0 ? plainTotal / oursTotal : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_InflateBlock(benchmark::State& state) {
  Paired(
      state,
      [](const Blocks& b, std::vector<uint8_t>& out) {
        uint32_t length = uint32_t(out.size());
        InflateBlock(b.deflated.data(), uint32_t(b.deflated.size()), out.data(), &length);
      },
      PlainInflate);
}

void BM_LzmaUncompressBlock(benchmark::State& state) {
  Paired(
      state,
      [](const Blocks& b, std::vector<uint8_t>& out) {
        uint32_t length = uint32_t(out.size());
        LzmaUncompressBlock(b.lzma.data(), uint32_t(b.lzma.size()), out.data(), &length);
      },
      PlainLzma);
}

#define CODEC_SIZES                      \
  ->Arg(64 << 10)                        \
      ->Arg(256 << 10)                   \
      ->Arg(1 << 20)                     \
      ->Repetitions(BenchRepetitions(5)) \
      ->UseManualTime()                  \
      ->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_InflateBlock) CODEC_SIZES;
BENCHMARK(BM_LzmaUncompressBlock) CODEC_SIZES;

// Keeps the median time of each benchmark and size for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Plain text: a reporter of the program's own does not follow
  // --benchmark_color.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
        if (auto it = r.counters.find("plain_over_ours"); it != r.counters.end())
          ratios[r.run_name.function_name + "/" + r.run_name.args] = it->second;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ratios;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  double worst = 0;
  for (const auto& [name, ratio] : reporter.ratios) {
    std::printf("%s ratio: %.3f\n", name.c_str(), ratio);
    worst = worst == 0 ? ratio : std::min(worst, ratio);
  }
  if (worst > 0)
    std::printf("ratio: %.3f\n", worst);
  return 0;
}
