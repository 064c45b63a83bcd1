// The demo's start: the built Game program started on the demo folder (the
// world of demo/, laid out beside the benchmark by the demo's own writer
// unless its stamp says it is current), through the notice and the server
// list (a test gate answers the probe) to the login window, driven by the
// headless driver without pauses; the time from the folder's check to the
// program's end right after the login window is there. The first start
// lays the folder out; every later one (the second start of a person's
// run-demo.sh) finds it current. Against reading every file of the same
// folder with plain reads (one fread each).
//
// A start is a process of its own: this program times the first start and
// the best of three later ones (one in a smoke run) against the best of as
// many reads (the files are in the page cache for both). Prints them in ms
// and "ratio: X" = reads / later start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Platform/Os/ChildProcess.h"
#include "tools/demo/DemoFolder.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ReadFolder(const fs::path& folder) {
  const auto start = Clock::now();
  uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (!file)
      continue;
    std::vector<char> bytes(size_t(entry.file_size()));
    total += std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
  benchmark::DoNotOptimize(total);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const fs::path root = fs::current_path() / "DemoStartupBench-run";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root);

  // Connection 0 is the area's probe, 1 the session: each gets its code.
  std::string error;
  const auto script = GameTools::ParseGateScript(
      "send 1:12 f1=4 f2=x52346e64\n---\nsend 1:12 f1=4 f2=x52346e64\n---\nsend 1:12 f1=4 f2=x52346e64\n", &error);
  if (!script) {
    std::fprintf(stderr, "gate script: %s\n", error.c_str());
    return 1;
  }
  const fs::path folder = root / "demo-game";
  const int runs = BenchSmokeRun() ? 2 : 4;
  double first = 0, best = 0, reads = 0;
  for (int run = 0; run < runs; ++run) {
    // A gate per start: its script's parts count connections from its start.
    GameTools::TestGate gate(GameTools::TestGate::Options{}, *script);
    if (!gate.Start(&error)) {
      std::fprintf(stderr, "gate: %s\n", error.c_str());
      return 1;
    }
    Demo::DemoFolderOptions options;
    options.port = gate.Port();
    options.game = GAME_PROGRAM_PATH;
    std::ofstream(root / "login.script", std::ios::binary) << "expect PKNotic 60000\n"
                                                              "click PKNotic\\Btn\n"
                                                              "gone PKNotic\n"
                                                              // The area's probe answers first.
                                                              "wait 500\n"
                                                              "click ServerSelect\\ServerBtn0\n"
                                                              "gone ServerSelect 60000\n"
                                                              "expect LoginGUI 60000\n"
                                                              "quit\n";
    setenv("GAME_INPUT_SCRIPT", (root / "login.script").c_str(), 1);
    setenv("GAME_USER_DIR", (root / "user").c_str(), 1);
    const auto start = Clock::now();
    const bool laidOut = Demo::UpdateDemoFolder(DEMO_FOLDER, folder.string(), options, "/proc/self/exe");
    if (laidOut != (run == 0)) {
      std::fprintf(stderr, "the folder was %s on start %d\n", laidOut ? "laid out again" : "not laid out", run + 1);
      return 1;
    }
    Os::ChildProcess game;
    if (!game.Start({(folder / "Game").string()}, (root / "out").string(), (root / "err").string()) ||
        !game.Wait(300000) || game.ExitCode() != 0) {
      game.Stop(10000);
      std::fprintf(stderr, "Game did not reach the login window (exit %d)\n", game.ExitCode());
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double read = ReadFolder(folder);
    if (run == 0) {
      first = ms;
      continue;
    }
    best = run == 1 ? ms : std::min(best, ms);
    reads = run == 1 ? read : std::min(reads, read);
  }
  std::printf(
      "first start, the folder laid out (with 0.5 s of scripted pause for the probe, and the program's end): "
      "%.1f ms\n",
      first);
  std::printf("second start to the login window, the folder current: %.1f ms; plain reads of the folder: %.1f ms\n",
              best, reads);
  std::printf("ratio: %.3f (reads / second start)\n", reads / best);
  std::fflush(stdout);
  fs::remove_all(root, ec);
  benchmark::Shutdown();
  return 0;
}
