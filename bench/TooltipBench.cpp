// Building an item tooltip from its description, as a refresh timer does
// several times a second while the tooltip shows: a title, a separator, a
// picture beside a wrapped text, six stat lines and a price (15 elements),
// on a recording canvas with a fixed-width "system" font. The toolkit's
// build (GUITip::BuildContent: owner hook, event 1100, bridge calls, the
// description read, rows, measuring, layout) against a baseline that reads
// the same description and appends the same items at positions known in
// advance. Prints "ratio: X" = baseline time / toolkit time (the share of
// the work that is not layout; higher is better).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/TipDescriptionReader.h"
#include "MedianReporter.h"
#include "tests/GUI/CanvasTestSupport.h"

namespace {

const std::string kDescription =
    "[{\"type\":\"all\",\"width\":220},"
    "{\"type\":\"text\",\"info\":\"宝剑 +7\\n\",\"color\":4294956800},"
    "{\"type\":\"line\"},{\"type\":\"text\",\"info\":\"\\n\"},"
    "{\"type\":\"img\",\"imgid\":1900110036,\"width\":36,\"height\":36},{\"type\":\"set\",\"offx\":6},"
    "{\"type\":\"text\",\"autoline\":1,\"align\":1,\"info\":\"攻击 120-180，耐久 50/50，需要等级 30，职业 剑士\\n\"},"
    "{\"type\":\"text\",\"info\":\"力量 +12\\n敏捷 +8\\n体质 +5\\n\",\"color\":4278255360},"
    "{\"type\":\"text\",\"info\":\"暴击 3%\\n命中 +20\\n闪避 +4\\n\"},"
    "{\"type\":\"text\",\"info\":\"售价 1200\",\"color\":4286644096}]";

class BenchBridge : public GameGUIDataBridge {
public:
  void ParseTipString(const std::string& description, std::list<TipElement>& elements) override {
    ReadTipDescription(description, elements);
  }
};

struct Workload {
  BenchBridge bridge;
  std::unique_ptr<DXCanvasCL> canvas;
  std::vector<TipItem> items; // the toolkit's result, for the baseline
  Workload() {
    RDSetGUIDataBridge(&bridge);
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    canvas = std::make_unique<DXCanvasCL>(nullptr, 0, 1024, 768, 0, 0);
    canvas->Init(0);
    canvas->LoadFonts();
    SetCanvasFontLoader(nullptr);
    std::unique_ptr<GUITip> tip(new GUITip(nullptr));
    tip->SetStaticInfo(kDescription);
    tip->BuildContent(canvas.get());
    items = tip->GetItems();
  }
};

Workload& GetWorkload() {
  static Workload w;
  return w;
}

void BM_ReadAndAppend(benchmark::State& state) {
  Workload& w = GetWorkload();
  std::unique_ptr<GUITipBase> tip(new GUITipBase(nullptr));
  std::list<TipElement> elements;
  for (auto _ : state) {
    tip->ClearItems();
    ReadTipDescription(kDescription, elements);
    for (const TipItem& i : w.items) {
      if (i.kind == TipItem::kText)
        tip->AddText(i.text, i.x, i.y, i.colour, i.font);
      else if (i.kind == TipItem::kLine)
        tip->AddLine(i.x, i.y, i.length, 1, i.colour);
      else
        tip->AddImage(i.imageId, i.x, i.y, i.colour, i.gray, i.width, i.height);
    }
    benchmark::DoNotOptimize(tip->GetItems().size());
  }
  state.counters["items"] = double(tip->GetItems().size());
}

void BM_BuildContent(benchmark::State& state) {
  Workload& w = GetWorkload();
  std::unique_ptr<GUITip> tip(new GUITip(nullptr));
  tip->SetStaticInfo(kDescription);
  for (auto _ : state) {
    tip->BuildContent(w.canvas.get());
    benchmark::DoNotOptimize(tip->GetItems().size());
  }
  state.counters["items"] = double(tip->GetItems().size());
}

BENCHMARK(BM_ReadAndAppend)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_BuildContent)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  benchmark::Initialize(&argc, argv);
  std::printf("items per build: %zu\n", GetWorkload().items.size());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_ReadAndAppend", "BM_BuildContent"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  benchmark::Shutdown();
  RDSetGUIDataBridge(nullptr);
  return 0;
}
