// The list box and the tree control drawn every frame on a recording canvas
// over the toolkit's fixed pack images.
// - List: 1,000 rows of 3 columns, 10 rows showing, one wheel step per frame
//   (down to the end, then back up), drawn through the window's RenderM.
//   Baseline: a plain loop that steps its own top row the same way and
//   issues the same canvas calls (background, flush, one clipped text per
//   cell) for the same visible rows.
// - Tree: 2,000 nodes (100 branches of 19 leaves, every other branch
//   expanded, body lines on every fifth leaf of an expanded branch), 33
//   lines showing from line 400. Baseline: a plain depth-first loop over the
//   same nodes that counts lines and issues the same calls (icon, clipped
//   caption, body lines) for the visible ones.
// Prints "list ratio: X" and "tree ratio: X" = baseline time / control time
// (medians of 9 interleaved repetitions; higher is better for the control).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "tests/GUI/CanvasTestSupport.h"
#include "tools/GuiImagesWriter.h"

namespace {

constexpr int32_t kW = 1024, kH = 768;
constexpr int32_t kRows = 1000, kColumns = 3, kVisibleRows = 10, kRowHeight = 18;
constexpr int32_t kListWidth = 400;
constexpr int32_t kBranches = 100, kLeaves = 19;
constexpr int32_t kTreeHeight = 600, kTreeTop = 400;

struct Workload {
  std::unique_ptr<ResourceLoaderManagerCL> loader;
  std::unique_ptr<DXCanvas> canvas;
  RDWnd2DListBoxCL* list = nullptr;
  RDWnd2DScrollBarVCL* outsideBar = nullptr; // lets the list's wheel scroll
  RDWnd2DTreeCtrlCL* tree = nullptr;
  // The baseline's copy of the list's cells.
  std::vector<std::string> cells;
  int32_t plainTop = 0;
  int32_t plainStep = 1;
  int32_t listStep = 1;
};

Workload* BuildWorkload() {
  auto* w = new Workload;
  const std::filesystem::path dir = std::filesystem::current_path() / "gui_lists_bench_packs";
  std::filesystem::remove_all(dir);
  const std::string folder = Os::FromSystemPath(dir.string());
  if (!GameTools::WriteGuiImages(folder)) {
    std::fprintf(stderr, "could not write the images\n");
    return nullptr;
  }
  PackDataGetBridge::Instance()->InitFolders(folder, nullptr);
  w->loader = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(w->loader.get());
  InstallTextureSupport();
  SetCanvasFontLoader(
      [](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) { fonts.push_back(RDSmartPtr<IRDFont>(new TestFont())); });
  w->canvas = std::make_unique<DXCanvas>(nullptr, 0, kW, kH, 0, 0);
  w->canvas->Init(0);
  w->canvas->SetCullEnabled(0);
  w->canvas->LoadFonts();
  w->canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  SetLogicClock(100000);
  RDUIManagerCL* manager = RDGetUIManager();
  manager->SetCanvas(w->canvas.get());
  RDPostMessageGUI(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(kW, kH));

  w->list = new RDWnd2DListBoxCL("list", RDGetDeskTop(), 0, 0, kListWidth, kVisibleRows * kRowHeight, 0);
  w->list->SetScrollBarImage(0, 0, 0, 0);
  w->list->SetColumnCount(kColumns);
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t c = 0; c < kColumns; ++c) {
      w->cells.push_back("row " + std::to_string(r) + " cell " + std::to_string(c));
      w->list->AddStringM(w->cells.back());
    }
  w->outsideBar = new RDWnd2DScrollBarVCL("bar", nullptr, 0, 0, 0, 0, 0, 0, 100, 0, true);
  w->list->AttachScrollBar(w->outsideBar);

  w->tree = new RDWnd2DTreeCtrlCL("tree", 450, 0, 300, kTreeHeight, RDGetDeskTop());
  TreeNode* root = w->tree->GetRoot();
  root->SetText("all");
  root->SetExpand(true);
  for (int32_t b = 0; b < kBranches; ++b) {
    auto* branch = new TreeNode(root);
    branch->SetName("b" + std::to_string(b));
    branch->SetText("branch " + std::to_string(b));
    branch->SetExpand(b % 2 == 0);
    root->children.push_back(branch);
    for (int32_t l = 0; l < kLeaves; ++l) {
      auto* leaf = new TreeNode(branch);
      leaf->SetName("l" + std::to_string(b) + "_" + std::to_string(l));
      leaf->SetText("leaf " + std::to_string(l));
      if (l % 5 == 0) {
        leaf->lines = {"first body line", "second body line"};
        leaf->SetExpand(true);
      }
      branch->children.push_back(leaf);
    }
  }
  RDGuiUpDatedataM();
  w->canvas->GetCommandBufferManager()->CurrentBuffer()->Reset();
  w->tree->RenderM(w->canvas.get()); // lays the tree out (line count, wrapping)
  w->tree->SetTopLine(kTreeTop);
  return w;
}

Workload* TheWorkload() {
  static Workload* const w = BuildWorkload();
  return w;
}

CommandBuffer& Buffer(Workload& w) { return *w.canvas->GetCommandBufferManager()->CurrentBuffer(); }

// ---- list --------------------------------------------------------------------

uint32_t ListFrame(Workload& w) {
  const int32_t top = w.list->GetTopRowM();
  if (top == 0)
    w.listStep = 1;
  else if (top == kRows - kVisibleRows)
    w.listStep = -1;
  w.list->MouseWheelM(Wnd::MakeWheelParam(w.listStep > 0 ? -Wnd::kWheelDelta : Wnd::kWheelDelta, 0), nullptr);
  Buffer(w).Reset();
  w.list->RenderM(w.canvas.get());
  return uint32_t(Buffer(w).count);
}

uint32_t PlainListFrame(Workload& w) {
  if (w.plainTop == 0)
    w.plainStep = 1;
  else if (w.plainTop == kRows - kVisibleRows)
    w.plainStep = -1;
  w.plainTop += w.plainStep;
  DXCanvas& canvas = *w.canvas;
  Buffer(w).Reset();
  const int32_t textWidth = kListWidth - 5;
  canvas.FillRect(0, 0, kListWidth, kVisibleRows * kRowHeight, 0);
  canvas.SpriteFlush();
  for (int32_t i = 0; i < kVisibleRows; ++i) {
    const int32_t y = i * kRowHeight;
    for (int32_t c = 0; c < kColumns; ++c) {
      const int32_t left = c * textWidth / kColumns;
      const int32_t right = c + 1 < kColumns ? (c + 1) * textWidth / kColumns : textWidth;
      const CanvasRect clip{y, left, y + kRowHeight, right};
      const std::string& text = w.cells[size_t(w.plainTop + i) * kColumns + size_t(c)];
      canvas.DrawTextRect(5 + left, y + 2, &clip, text.c_str(), 0xFFFFFFFFu, 0);
    }
  }
  return uint32_t(Buffer(w).count);
}

// ---- tree --------------------------------------------------------------------

uint32_t TreeFrame(Workload& w) {
  Buffer(w).Reset();
  w.tree->RenderM(w.canvas.get());
  return uint32_t(Buffer(w).count);
}

void PlainNode(DXCanvas& canvas, const TreeNode* node, int32_t level, int32_t top, int32_t last, int32_t* line) {
  const int32_t row = *line - top;
  if (*line >= top && *line <= top + last) {
    const int32_t y = row * 18 - 1, x = 15 * level + 2;
    const bool collapsed = !node->children.empty() && node->expanded == 0;
    canvas.DrawImage(15 * level - 18, row * 18 - 3, collapsed ? 1902100009u : 1902100010u, 0);
    const CanvasRect clip{y, x, y + 20, 300};
    canvas.DrawTextRect(x, y, &clip, node->caption.c_str(), node->colour, 0);
  }
  ++*line;
  if (node->expanded == 0)
    return;
  for (const std::string& text : node->lines) {
    if (*line >= top && *line <= top + last)
      canvas.DrawText(15 * (level + 1), (*line - top) * 18, text.c_str(), node->colour);
    ++*line;
  }
  for (const TreeNode* child : node->children)
    PlainNode(canvas, child, level + 1, top, last, line);
}

uint32_t PlainTreeFrame(Workload& w) {
  Buffer(w).Reset();
  int32_t line = 0;
  w.canvas->MoveOrigin(450, 0);
  PlainNode(*w.canvas, w.tree->GetRoot(), 1, kTreeTop, kTreeHeight / 18 - 1, &line);
  w.canvas->MoveOrigin(-450, 0);
  benchmark::DoNotOptimize(line);
  return uint32_t(Buffer(w).count);
}

void BM_PlainList(benchmark::State& state) {
  Workload& w = *TheWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = PlainListFrame(w);
  state.counters["records"] = records;
}
void BM_ListBox(benchmark::State& state) {
  Workload& w = *TheWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = ListFrame(w);
  state.counters["records"] = records;
}
void BM_PlainTree(benchmark::State& state) {
  Workload& w = *TheWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = PlainTreeFrame(w);
  state.counters["records"] = records;
}
void BM_TreeCtrl(benchmark::State& state) {
  Workload& w = *TheWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = TreeFrame(w);
  state.counters["records"] = records;
}

BENCHMARK(BM_PlainList)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_ListBox)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_PlainTree)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_TreeCtrl)->Unit(benchmark::kMicrosecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  // Repetitions of the four take turns, so that the load of a busy machine
  // falls on both sides of a pair alike; flags given later win.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  Workload* w = TheWorkload();
  if (w == nullptr)
    return 1;
  // Both sides of each pair write the same number of records.
  std::printf("records per frame: list %u, plain list %u; tree %u (of %d lines), plain tree %u\n", ListFrame(*w),
              PlainListFrame(*w), TreeFrame(*w), w->tree->GetLineCount(), PlainTreeFrame(*w));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_PlainList", "BM_ListBox"); ratio > 0)
    std::printf("list ratio: %.2f\n", ratio);
  if (const double ratio = reporter.Ratio("BM_PlainTree", "BM_TreeCtrl"); ratio > 0)
    std::printf("tree ratio: %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
