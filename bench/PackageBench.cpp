// Unpacking a 16 MiB single-file package into memory against the least a
// reader of the format has to do with the same bytes: read the file, hash
// the body once (the package's own MD5) and inflate each block with zlib
// into one output buffer. Prints "ratio: X" = package reader throughput /
// baseline throughput (1.0 = as fast).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Core/Pack/MD5.h"
#include "Core/Pack/PackageFormat.h"
#include "Core/Pack/PatchPackage.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "tools/PackageWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace PackageFormat;

namespace {

// Both benchmarks work on one package, built on first use in a temporary folder and removed at
// exit. One takes it through PatchPackage as a caller would; the other opens the same file
// directly, hashes everything after the header and walks the block headers, inflating block after
// block. Both report the same number of content bytes per iteration, so their medians compare
// directly. main runs them through the reporter and prints the ratio when it is positive.
constexpr size_t kContentSize = 16u << 20;

struct Fixture {
  fs::path folder;
  fs::path package;
  std::string programPath;
  Fixture() {
    folder = fs::temp_directory_path() / "packagebench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Table-like text: compresses about as well as the data tables do.
    std::string content;
    content.reserve(kContentSize);
    // Row 1 reads "1", "name919", "31", "0", "1". For high rows the unsigned product wraps, which
    // is well defined and only changes the text.
    for (uint32_t row = 0; content.size() < kContentSize; ++row)
      content += std::to_string(row) + "\tname" + std::to_string(row * 7919 % 1000) + "\t" +
                 std::to_string(row * 31 % 977) + "\t0\t1\r\n";
    // The loop ends up to one row too long; the cut makes the content exactly the size that the
    // throughput figures and the baseline's output buffer assume.
    content.resize(kContentSize);
    package = folder / "table.dbe";
    programPath = Os::FromSystemPath(package.string());
    GameTools::WriteBytes(programPath, GameTools::BuildSingleFilePackage(GameTools::AsBytes(content)));
  }
  ~Fixture() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_PackageToMemory(benchmark::State& state) {
  Fixture& f = TheFixture();
  // Allocated outside the loop, so the scratch buffers cost the reader no measured time.
  std::vector<uint8_t> inflateBuffer(kMaxInflatedBlock), compressedBuffer(kMaxCompressedBlock);
  for (auto _ : state) {
    PatchPackage reader;
    if (!reader.UnpackPackage(f.programPath, "", inflateBuffer.data(), compressedBuffer.data())) {
      state.SkipWithError("unpacking failed");
      return;
    }
    benchmark::DoNotOptimize(reader.MemoryFiles().front().data);
    reader.FreeMemoryFiles();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContentSize));
}
BENCHMARK(BM_PackageToMemory)->Repetitions(BenchRepetitions(5))->Unit(benchmark::kMillisecond);

void BM_ReadHashInflate(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    std::FILE* file = std::fopen(f.package.c_str(), "rb");
    if (!file) {
      state.SkipWithError("cannot open the package");
      return;
    }
    std::vector<uint8_t> bytes(fs::file_size(f.package));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    uint8_t digest[16];
    MD5::DigestBuffer(bytes.data() + kHeaderSize, static_cast<uint32_t>(got - kHeaderSize), digest);
    // The extra byte holds the zero written after the last block.
    std::unique_ptr<char[]> out(new char[kContentSize + 1]);
    size_t produced = 0;
    // Stops as soon as the remaining bytes cannot hold a whole block header.
    for (size_t pos = kHeaderSize; pos + kBlockHeaderSize <= got;) {
      const uint32_t inflated = LoadU32(&bytes[pos + 8]);
      const uint32_t compressed = LoadU32(&bytes[pos + 12]);
      pos += kBlockHeaderSize;
      z_stream z{};
      // Negative window bits select raw deflate: zlib expects no header and checks no trailer.
      inflateInit2(&z, -15);
      z.next_in = &bytes[pos];
      z.avail_in = compressed;
      z.next_out = reinterpret_cast<Bytef*>(out.get() + produced);
      z.avail_out = inflated;
      inflate(&z, Z_SYNC_FLUSH);
      produced += z.total_out;
      inflateEnd(&z);
      // The step to the next block uses the size in the header, not what inflate consumed.
      pos += compressed;
    }
    out[produced] = 0;
    benchmark::DoNotOptimize(out.get());
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContentSize));
}
BENCHMARK(BM_ReadHashInflate)->Repetitions(BenchRepetitions(5))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double r = reporter.Ratio("BM_ReadHashInflate", "BM_PackageToMemory"); r > 0)
    std::printf("ratio: %.2f\n", r);
  return 0;
}
