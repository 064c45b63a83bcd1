// MD5 of a 64 MiB file: the project's DigestFile (C runtime reads) and
// DigestMapped (4 MiB mapped windows) against the system's md5sum program on
// the same file, started once per iteration. Prints "<path> ratio: X" per path =
// md5sum time / project time (throughput relative to md5sum), then
// "ratio: X" for the slower path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/MappedFileReader.h"
#include "Core/Pack/MD5.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"

namespace fs = std::filesystem;

namespace {

// Writes one file of repeatable pseudo-random bytes, then times three ways of hashing it by wall
// clock. The benchmarks share the file through BenchFile, and the md5sum run also checks the
// program's digest against DigestFile's. main creates the file first, turns the medians into
// ratios and removes the folder at the end.
constexpr size_t kFileSize = 64u << 20;

const fs::path& BenchFile() {
  static const fs::path path = [] {
    const fs::path dir = fs::temp_directory_path() / "md5bench";
    fs::create_directories(dir);
    const fs::path file = dir / "data.bin";
    std::vector<char> block(1 << 20);
    // A fixed non-zero start gives the same bytes on each run; from zero the shifts and xors would
    // yield nothing but zeros.
    uint32_t x = 2463534242u;
    std::ofstream out(file, std::ios::binary);
    // The 1 MiB block divides the size evenly, so 64 rounds write exactly kFileSize bytes.
    for (size_t written = 0; written < kFileSize; written += block.size()) {
      for (char& c : block) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
      }
      out.write(block.data(), std::streamsize(block.size()));
    }
    // The stream is flushed and closed as the lambda returns, before a caller can read the file.
    return file;
  }();
  return path;
}

std::string Hex(const uint8_t digest[16]) {
  // 32 digits and the terminating zero.
  char out[33];
  MD5::ToHexString(out, digest, false);
  return out;
}

// The digest md5sum prints for the file, or empty when it could not run.
std::string Md5sum(const fs::path& file) {
  const std::string command = "md5sum '" + file.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return {};
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  // Waits for the program to exit, so the measured time covers its start, hashing and end. A
  // missing md5sum shows up here as a non-zero status, because popen itself only needs the shell.
  const int status = ::pclose(pipe);
  if (!got || status != 0)
    return {};
  // The digest is the first 32 characters of the line; the file name follows it.
  return std::string(line, 32);
}

void BM_DigestFile(benchmark::State& state) {
  const std::string path = Os::FromSystemPath(BenchFile().string());
  uint8_t digest[16];
  for (auto _ : state) {
    if (!MD5::DigestFile(path.c_str(), digest))
      state.SkipWithError("DigestFile failed");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_DigestFile)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5))->UseRealTime();

void BM_DigestMapped(benchmark::State& state) {
  const std::string path = Os::FromSystemPath(BenchFile().string());
  uint8_t digest[16];
  for (auto _ : state) {
    // A new reader per iteration keeps the cost of opening and mapping in the measured time.
    MappedFileReader reader;
    uint32_t skip = 0;
    if (!reader.Map(path, 0, &skip))
      state.SkipWithError("Map failed");
    MD5::DigestMapped(&reader, skip, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_DigestMapped)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5))->UseRealTime();

void BM_Md5sumProgram(benchmark::State& state) {
  uint8_t digest[16];
  // The expected digest is worked out before the timed loop.
  MD5::DigestFile(Os::FromSystemPath(BenchFile().string()).c_str(), digest);
  const std::string expect = Hex(digest);
  for (auto _ : state) {
    const std::string got = Md5sum(BenchFile());
    if (got != expect)
      state.SkipWithError(("md5sum disagrees or did not run: " + got).c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
// The hashing happens in a child process, which this process's CPU time would leave out, hence
// real time.
BENCHMARK(BM_Md5sumProgram)->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5))->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  BenchFile();
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  double worst = 0;
  for (const char* name : {"BM_DigestFile", "BM_DigestMapped"}) {
    const double ratio = reporter.Ratio("BM_Md5sumProgram", name);
    if (ratio <= 0)
      continue;
    std::printf("%s ratio: %.3f\n", name, ratio);
    // Zero means no ratio yet; after that the smaller one stays, so 0.9 and 0.8 leave 0.8.
    worst = worst == 0 ? ratio : std::min(worst, ratio);
  }
  if (worst > 0)
    std::printf("ratio: %.3f\n", worst);
  std::error_code ec;
  fs::remove_all(BenchFile().parent_path(), ec);
  return 0;
}
