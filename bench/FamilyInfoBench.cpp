// The family window's information text growing: 500 system lines, each
// added to the family store's information text and followed by the
// window's RefreshInfo (what the store calls while the window is open),
// against appending each line once to three bare rich edits of the three
// information views' sizes. A recording canvas whose font advances 6
// pixels per ASCII byte and 12 per double-byte character.
// Prints "ratio: X" = bare time / window time (higher is better; the goal
// is 0.5 or more), the median over rounds in which the two are timed in
// turn, and the milliseconds of one refresh at 500 lines. Each side times
// its lines only: opening the window, like making the bare views, stays out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "PairedRounds.h"
#include "Platform/Os/SystemPath.h"
#include "tests/GUI/CanvasTestSupport.h"
#include "tests/GUI/RecordingBridge.h"
#include "tools/GameWindowLayouts.h"

namespace {

constexpr int kLines = 500;

class FamilyInfoCanvas : public DXCanvas {
public:
  FamilyInfoCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

struct FamilyInfoWork {
  std::unique_ptr<FamilyInfoCanvas> canvas;
  RecordingBridge bridge;
  std::vector<std::string> lines;
  // The three views' sizes, as the layouts give them.
  std::vector<RDSize> viewSizes;
};

FamilyInfoWork& Work() {
  static FamilyInfoWork* const work = [] {
    auto* w = new FamilyInfoWork();
    w->canvas = std::make_unique<FamilyInfoCanvas>();
    RDGetUIManager()->SetCanvas(w->canvas.get());
    const std::string folder = Os::ExecutableDirectory() + "\\FamilyInfoBench-game";
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(folder), ec);
    GameTools::WriteGameWindowLayouts(
        folder + "\\GUILayout",
        {"FamilyWnd", "FamilyMain", "FamilyRelation", "FamilyMember", "FamilyMemberInfoWnd", "FamilyChat"}, nullptr);
    w->bridge.layoutPath = folder + "\\GUILayout\\";
    RDSetGUIDataBridge(&w->bridge);
    SetProgramFolder(folder);
    // System lines as the chat store adds them: names, some in colour.
    static const char* const kNames[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "李雷", "韩梅梅"};
    for (int i = 0; i < kLines; ++i) {
      std::string line = std::string(kNames[i % 7]) + " 加入了行会, line " + std::to_string(i);
      if (i % 5 == 0)
        line = "#COLORCOLOR_YELLOW#" + line + "#COLOREND#";
      w->lines.push_back(std::move(line));
    }
    FamilyWnd window("FamilyWnd");
    for (RDWnd2DRichEditCL* view :
         {window.GetMainPage()->GetView(), window.GetRelationPage()->GetView(), window.GetFamilyMemberWnd()->GetView()})
      if (view != nullptr)
        w->viewSizes.push_back(view->GetSizeM());
    return w;
  }();
  return *work;
}

void ReturnTargets(FamilyInfoWork& w) {
  CommandBufferManager* buffers = w.canvas->GetCommandBufferManager();
  while (CommandBuffer* target = buffers->PopTarget())
    buffers->ReturnTarget(target);
}

// A run's main view pieces and the seconds its lines took.
struct RunResult {
  int64_t pieces = -1;
  double seconds = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The window open while the lines come; opening and closing it stay out of
// the time, as making the bare views does.
RunResult WindowRun(FamilyInfoWork& w) {
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  store->ResetData(false);
  RunResult result;
  {
    FamilyWnd window("FamilyWnd");
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : w.lines) {
      store->AppendEventLog(line);
      window.RefreshInfo();
    }
    result.seconds = SecondsSince(start);
    result.pieces = window.GetMainPage()->GetView()->GetTextItemCount();
  }
  ReturnTargets(w);
  return result;
}

// Each line appended once to three bare views.
RunResult BareRun(FamilyInfoWork& w) {
  std::vector<std::unique_ptr<RDWnd2DRichEditCL>> views;
  for (const RDSize& size : w.viewSizes)
    views.push_back(std::make_unique<RDWnd2DRichEditCL>("bare", nullptr, 0, 0, size.width, size.height, 0, 0));
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& line : w.lines)
    for (auto& view : views)
      view->AppendString((line + "\n").c_str());
  result.seconds = SecondsSince(start);
  result.pieces = views.empty() ? -1 : views.front()->GetTextItemCount();
  return result;
}

void BM_BareViews(benchmark::State& state) {
  FamilyInfoWork& w = Work();
  for (auto _ : state)
    state.SetIterationTime(BareRun(w).seconds);
}

void BM_FamilyWindow(benchmark::State& state) {
  FamilyInfoWork& w = Work();
  for (auto _ : state)
    state.SetIterationTime(WindowRun(w).seconds);
}

BENCHMARK(BM_BareViews)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_FamilyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(BenchRepetitions(5));

// One refresh of a window whose views hold 500 lines, the last one new.
double RefreshAt500Ms(FamilyInfoWork& w) {
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  store->ResetData(false);
  double ms = 0;
  {
    FamilyWnd window("FamilyWnd");
    for (int i = 0; i + 1 < kLines; ++i)
      store->AppendEventLog(w.lines[size_t(i)]);
    window.RefreshInfo();
    store->AppendEventLog(w.lines.back());
    const auto start = std::chrono::steady_clock::now();
    window.RefreshInfo();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  ReturnTargets(w);
  return ms;
}

} // namespace

int main(int argc, char** argv) {
  BestTimeReporter reporter;
  benchmark::Initialize(&argc, argv);
  FamilyInfoWork& w = Work();
  std::printf("pieces: window %lld, bare view %lld (%d lines)\n", static_cast<long long>(WindowRun(w).pieces),
              static_cast<long long>(BareRun(w).pieces), kLines);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const PairedResult paired = PairedTimedRounds([&w] { return BareRun(w).seconds; },
                                                [&w] { return WindowRun(w).seconds; }, BenchSmokeRun() ? 1 : 21);
  std::printf("ratio: %.2f (best runs: %.2f; goal 0.5)\n", paired.ratio,
              reporter.Ratio("BM_BareViews", "BM_FamilyWindow"));
  std::printf("refresh at %d lines: %.3f ms; the whole run of %d lines: %.3f ms\n", kLines, RefreshAt500Ms(w), kLines,
              paired.projectMs);
  benchmark::Shutdown();
  RDSetGUIDataBridge(nullptr);
  return 0;
}
