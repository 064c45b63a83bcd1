// A window close as the window position store sees it: SetWndPos and its
// Flush on a position file of 100 entries (the file parsed, one element's x
// and y patched, the file replaced in one step), against loading the same
// document with TinyXML, patching the same element and saving it with
// TinyXML directly over the file. Prints "ratio: X" = TinyXML time / store
// time (goal >= 0.8) and the microseconds of one close.
//
// The files live in a memory folder (/dev/shm when there is one) so that
// both sides measure code, not the disk: on a disk the store's replacing
// save also waits for the file to reach the disk, which a plain save does
// not; the program prints that figure too, beside the folder it used.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Game/Data/WndPosMgr.h"
#include "Platform/Os/SystemPath.h"

namespace {

constexpr int kEntries = 100;
const char* const kClosed = "Wnd050";

// A folder of its own below `base` (system path), removed at exit.
struct BenchFolder {
  std::filesystem::path path;
  explicit BenchFolder(const std::filesystem::path& base) {
    path = base / ("WndPosBench-" + std::to_string(long(::getpid())));
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // The position file in program form, written by the store: 100 windows.
  std::string WriteFile() const {
    const std::string file = Os::FromSystemPath((path / "WndPosMgr.xml").string());
    WndPosMgr store;
    store.SetFilePath(file);
    for (int i = 0; i < kEntries; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Wnd%03d", i);
      store.AddWndPos(name, i % 60, i % 40, i % 3, "none", "");
    }
    store.SaveXml();
    return file;
  }
};

std::filesystem::path ScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != 0 ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
}

// Memory when measuring (the smoke run keeps to the build's scratch folder).
std::filesystem::path MeasureBase() {
  std::error_code ec;
  if (!BenchSmokeRun() && std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return ScratchBase();
}

BenchFolder& Folder() {
  static BenchFolder folder(MeasureBase());
  return folder;
}

void StoreClose(const std::string& file, int64_t i) {
  static WndPosMgr store;
  static bool loaded = false;
  if (!loaded) {
    store.SetFilePath(file);
    store.SetMainWndSize(1024, 768);
    store.LoadXml();
    loaded = true;
  }
  store.SetWndPos(kClosed, int32_t(100 + i % 2), 200, 300, 200);
}

bool TinyXmlClose(const std::string& file, int64_t i) {
  TiXmlDocument doc;
  std::FILE* in = Os::OpenFile(file, "rb");
  if (in == nullptr || !doc.LoadFile(in)) {
    if (in != nullptr)
      std::fclose(in);
    return false;
  }
  std::fclose(in);
  for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    if (name != nullptr && std::string(name) == kClosed) {
      e->SetAttribute("x", int(100 + i % 2));
      e->SetAttribute("y", 200);
      break;
    }
  }
  std::FILE* out = Os::OpenFile(file, "wb");
  if (out == nullptr)
    return false;
  doc.SaveFile(out);
  return std::fclose(out) == 0;
}

void BM_TinyXmlLoadAndSave(benchmark::State& state) {
  static const std::string file = Folder().WriteFile();
  int64_t i = 0;
  for (auto _ : state)
    if (!TinyXmlClose(file, ++i))
      state.SkipWithError("the file did not load or save");
}

void BM_SetWndPosAndFlush(benchmark::State& state) {
  static const std::string file = Folder().WriteFile();
  int64_t i = 0;
  for (auto _ : state)
    StoreClose(file, ++i);
}

BENCHMARK(BM_TinyXmlLoadAndSave)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SetWndPosAndFlush)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_TinyXmlLoadAndSave)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SetWndPosAndFlush)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_TinyXmlLoadAndSave)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_SetWndPosAndFlush)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5));

// Microseconds of one store close on a disk folder (the build's scratch
// folder), over a few closes.
double DiskCloseMicros() {
  BenchFolder disk(ScratchBase());
  WndPosMgr store;
  store.SetFilePath(disk.WriteFile());
  store.SetMainWndSize(1024, 768);
  store.LoadXml();
  const int rounds = BenchSmokeRun() ? 1 : 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i)
    store.SetWndPos(kClosed, 100 + i % 2, 200, 300, 200);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("files in %s\n", Folder().path.c_str());
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_TinyXmlLoadAndSave", "BM_SetWndPosAndFlush"); ratio > 0) {
    std::printf("ratio: %.2f (TinyXML load and save %.1f us / SetWndPos with its Flush %.1f us per close)\n", ratio,
                reporter.Time("BM_TinyXmlLoadAndSave"), reporter.Time("BM_SetWndPosAndFlush"));
  }
  std::printf("us per close on a disk folder, the store waiting for the disk: %.1f\n", DiskCloseMicros());
  benchmark::Shutdown();
  return 0;
}
