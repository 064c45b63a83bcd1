// One click on the basic settings page as the settings store sees it: a
// switch flipped and the basic settings saved with the class description's
// XML save (beside the file, then renamed over it), against writing the
// same bytes with one plain write and a rename. Prints "ratio: X" = plain
// write time / store time (goal >= 0.5) and the milliseconds of one click
// (the battle page saves like this per keystroke).
//
// The files live in a memory folder (/dev/shm when there is one), so that
// both sides measure code, not the disk; the milliseconds of a click on the
// build's scratch folder, where the store also waits for the disk, are
// printed beside.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Platform/Os/SystemPath.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

namespace fs = std::filesystem;

fs::path SettingsScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != 0 ? fs::path(tmp) : fs::temp_directory_path();
}

fs::path SettingsMeasureBase() {
  std::error_code ec;
  if (!BenchSmokeRun() && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return SettingsScratchBase();
}

// A user folder of its own, given to the store through GAME_USER_DIR.
struct SettingsUserFolder {
  fs::path path;
  explicit SettingsUserFolder(const fs::path& base) {
    path = base / ("SettingsSaveBench-" + std::to_string(long(::getpid())));
    fs::create_directories(path / "Setting");
    ::setenv("GAME_USER_DIR", path.c_str(), 1);
    CGameSettingMgr::ResetForTest();
  }
  ~SettingsUserFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path File() const { return path / "Setting" / "GameBasicSetting.xml"; }
};

SettingsUserFolder& MemoryFolder() {
  static SettingsUserFolder folder(SettingsMeasureBase());
  return folder;
}

void Click(int64_t i) {
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  GameBasicSetting* basic = store->GetBasicSetting();
  basic->m_BasicSettingData[size_t(i % 14)] = !basic->m_BasicSettingData[size_t(i % 14)];
  store->SaveBasicSetting(nullptr);
}

bool PlainWrite(const fs::path& file, const std::string& bytes) {
  const std::string temporary = file.string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  return ::close(fd) == 0 && written && ::rename(temporary.c_str(), file.c_str()) == 0;
}

void BM_BasicPageClick(benchmark::State& state) {
  MemoryFolder();
  int64_t i = 0;
  for (auto _ : state)
    Click(++i);
}

void BM_PlainWriteAndRename(benchmark::State& state) {
  const SettingsUserFolder& folder = MemoryFolder();
  Click(0);
  std::ostringstream bytes;
  bytes << std::ifstream(folder.File(), std::ios::binary).rdbuf();
  const fs::path file = folder.path / "Setting" / "Plain.xml";
  for (auto _ : state)
    if (!PlainWrite(file, bytes.str()))
      state.SkipWithError("the file was not written");
}

BENCHMARK(BM_PlainWriteAndRename)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_BasicPageClick)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PlainWriteAndRename)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_BasicPageClick)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_PlainWriteAndRename)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_BasicPageClick)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));

// Milliseconds of one click on a disk folder, over a few clicks.
double DiskClickMillis() {
  SettingsUserFolder disk(SettingsScratchBase());
  const int rounds = BenchSmokeRun() ? 1 : 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i)
    Click(i);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("files in %s\n", MemoryFolder().path.c_str());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_PlainWriteAndRename", "BM_BasicPageClick"); ratio > 0)
    std::printf("ratio: %.2f (plain write and rename %.1f us / basic page click %.1f us = %.3f ms per click)\n", ratio,
                reporter.Time("BM_PlainWriteAndRename"), reporter.Time("BM_BasicPageClick"),
                reporter.Time("BM_BasicPageClick") / 1000.0);
  std::printf("ms per click on a disk folder, the store waiting for the disk: %.3f\n", DiskClickMillis());
  benchmark::Shutdown();
  return 0;
}
