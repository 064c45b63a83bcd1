// The rich edit's two hot paths, each against the plain work under it, on a
// recording canvas whose font advances 6 pixels per ASCII byte and 12 per
// double-byte character (measuring is cheap, so the toolkit's own share
// shows fully):
//   layout: 1,000 chat lines of markup (a channel in a colour, a name, 60 to
//     120 characters of mixed GB2312 and ASCII text with an item link)
//     appended to a 300-pixel rich edit that keeps 100 lines, against
//     cutting the same plain texts into the same pieces with RDCutString
//     and measuring the links, as a loop of direct calls;
//   drawing: a full rich edit (101 lines) drawn per frame, against a loop
//     issuing the same SelectFont, DrawText and DrawLine calls at the same
//     positions.
// Prints "layout ratio: X" and "drawing ratio: X" = baseline time / rich edit
// time (higher is better for the rich edit): the median over rounds in which
// the two are timed in turn, so that a change of load on the shared machine
// hits both alike; the best-run ratios of the benchmark table follow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BestTimeReporter.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/RDCutString.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "tests/GUI/CanvasTestSupport.h"

namespace {

constexpr int32_t kWidth = 300;
constexpr int kLines = 1000;

class BenchCanvas : public DXCanvas {
public:
  BenchCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
  CommandBuffer& Buffer() { return *GetCommandBufferManager()->CurrentBuffer(); }
};

// One chat line: its markup, and its runs as the layout meets them (plain
// texts wrap, links are single pieces).
struct Run {
  std::string text;
  bool link = false;
};
struct ChatLine {
  std::string markup;
  std::vector<Run> runs;
};

// A canvas call of the rich edit's drawing, as its record says.
struct Call {
  uint32_t op = 0;
  std::string text;
  int32_t a = 0, b = 0, c = 0, d = 0;
  uint32_t colour = 0;
};

struct Workload {
  std::unique_ptr<BenchCanvas> canvas;
  std::vector<ChatLine> lines;
  std::unique_ptr<RDWnd2DRichEditCL> full; // drawn per frame
  std::vector<Call> calls;
};

// Deterministic text: GB2312 words and ASCII words, `chars` characters.
std::string Words(uint32_t& seed, int chars) {
  static const char* const kHan[] = {"我们", "今天", "一起", "去打", "怪物", "可以", "吗", "好的", "谢谢", "朋友"};
  static const char* const kAscii[] = {"ok ", "lol ", "go ", "boss ", "x2 ", "?? ", "gg "};
  std::string out;
  int n = 0;
  while (n < chars) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 3 == 0) {
      const std::string w = kAscii[(seed >> 8) % 7];
      out += w;
      n += int(w.size());
    } else {
      const std::string w = kHan[(seed >> 8) % 10];
      out += w;
      n += int(w.size() / 2);
    }
  }
  return out;
}

std::vector<ChatLine> MakeLines() {
  std::vector<ChatLine> lines;
  uint32_t seed = 7;
  for (int i = 0; i < kLines; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int chars = 60 + int((seed >> 16) % 61) - 16; // the channel, name and link add about 16
    const std::string channel = "[世界]";
    const std::string name = "玩家" + std::to_string(i % 97) + ": ";
    const std::string first = Words(seed, chars / 2);
    const std::string item = "[屠龙宝刀]";
    const std::string second = Words(seed, chars - chars / 2);
    ChatLine line;
    line.markup = "#COLORCOLOR_GOLD#" + channel + "#COLOREND#" + name + first + "#ITEMLINK<STR:" + item +
                  ",OWERGUID:" + std::to_string(1000 + i) + ",ITEMGUID:" + std::to_string(90000 + i) + "># " + second +
                  "\n";
    line.runs = {{channel, false}, {name + first, false}, {item, true}, {" " + second, false}};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Call> CallsOf(const CommandBuffer& buffer) {
  std::vector<Call> calls;
  CommandReader reader(buffer);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  while (reader.Next(&op, &p, &n)) {
    Call c;
    c.op = op;
    if (op == kOpSelectFont) {
      c.text = reinterpret_cast<const char*>(p);
    } else if (op == kOpDrawText) {
      c.text.assign(reinterpret_cast<const char*>(p + 36), ReadU32(p));
      c.a = ReadI32(p + 4);
      c.b = ReadI32(p + 8);
      c.colour = ReadU32(p + 32);
    } else if (op == kOpDrawLine) {
      c.a = ReadI32(p);
      c.b = ReadI32(p + 4);
      c.c = ReadI32(p + 8);
      c.d = ReadI32(p + 12);
      c.colour = ReadU32(p + 16);
    } else {
      continue;
    }
    calls.push_back(std::move(c));
  }
  return calls;
}

Workload& GetWorkload() {
  static Workload* const w = [] {
    auto* work = new Workload();
    work->canvas = std::make_unique<BenchCanvas>();
    RDGetUIManager()->SetCanvas(work->canvas.get());
    work->lines = MakeLines();
    work->full = std::make_unique<RDWnd2DRichEditCL>("full", nullptr, 0, 0, kWidth, 600, 0, 0);
    for (int i = 0; i < 2; ++i)
      for (const ChatLine& line : work->lines)
        work->full->AppendString(line.markup.c_str());
    work->canvas->Buffer().Reset();
    work->full->RenderM(work->canvas.get());
    work->calls = CallsOf(work->canvas->Buffer());
    work->canvas->Buffer().Reset();
    return work;
  }();
  return *w;
}

// The rich edit's layout of every chat line; the pieces it made.
int64_t LayoutFrame(Workload& w, int32_t maxLines) {
  RDWnd2DRichEditCL rich("layout", nullptr, 0, 0, kWidth, 600, 0, 0);
  rich.SetMaxLines(maxLines);
  for (const ChatLine& line : w.lines)
    rich.AppendString(line.markup.c_str());
  return rich.GetTextItemCount();
}

// The same texts cut into the same pieces by direct calls; the pieces.
int64_t CutFrame(Workload& w) {
  IRDFont* font = w.canvas->FindFont("system");
  int64_t pieces = 0;
  std::string head, next, rest;
  for (const ChatLine& line : w.lines) {
    int32_t penX = 0;
    for (const Run& run : line.runs) {
      if (run.link) {
        const int32_t width = font->GetTextWidth(run.text.c_str());
        if (penX + width > kWidth && penX > 0)
          penX = 0;
        penX += width + 2;
        ++pieces;
        continue;
      }
      rest = run.text;
      for (;;) {
        RDCutString(font, rest.c_str(), kWidth - penX, head, next);
        if (!head.empty()) {
          penX += font->GetTextWidth(head.c_str());
          ++pieces;
        } else {
          penX = kWidth;
        }
        if (next.empty())
          break;
        penX = 0;
        rest.swap(next);
      }
    }
  }
  return pieces;
}

uint32_t DrawFrame(Workload& w) {
  CommandBuffer& buffer = w.canvas->Buffer();
  buffer.Reset();
  w.full->RenderM(w.canvas.get());
  return buffer.count;
}

uint32_t RawFrame(Workload& w) {
  CommandBuffer& buffer = w.canvas->Buffer();
  buffer.Reset();
  BenchCanvas& canvas = *w.canvas;
  for (const Call& c : w.calls) {
    switch (c.op) {
    case kOpSelectFont: canvas.SelectFont(c.text.c_str()); break;
    case kOpDrawText: canvas.DrawText(c.a, c.b, c.text.c_str(), c.colour); break;
    default: canvas.DrawLine(c.a, c.b, c.c, c.d, c.colour); break;
    }
  }
  return buffer.count;
}

void BM_CutBaseline(benchmark::State& state) {
  Workload& w = GetWorkload();
  int64_t pieces = 0;
  for (auto _ : state)
    pieces = CutFrame(w);
  state.counters["pieces"] = double(pieces);
}

void BM_RichEditLayout(benchmark::State& state) {
  Workload& w = GetWorkload();
  int64_t items = 0;
  for (auto _ : state)
    items = LayoutFrame(w, RDWnd2DRichEditCL::kDefaultMaxLines);
  state.counters["items kept"] = double(items);
}

void BM_RawDraw(benchmark::State& state) {
  Workload& w = GetWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = RawFrame(w);
  state.counters["records"] = records;
}

void BM_RichEditDraw(benchmark::State& state) {
  Workload& w = GetWorkload();
  uint32_t records = 0;
  for (auto _ : state)
    records = DrawFrame(w);
  state.counters["records"] = records;
}

// Baseline and project timed in turns, `batch` calls each, the order
// swapped every round; the median of the rounds' ratios.
template <class Baseline, class Project>
double PairedRatio(Baseline baseline, Project project, int rounds, int batch) {
  using Clock = std::chrono::steady_clock;
  auto time = [batch](auto& work) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < batch; ++i)
      benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    double b = 0, p = 0;
    if (r % 2 == 0) {
      b = time(baseline);
      p = time(project);
    } else {
      p = time(project);
      b = time(baseline);
    }
    if (p > 0)
      ratios.push_back(b / p);
  }
  if (ratios.empty())
    return 0;
  std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

BENCHMARK(BM_CutBaseline)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_RichEditLayout)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_RawDraw)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_RichEditDraw)->Unit(benchmark::kMicrosecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
  BestTimeReporter reporter;
  benchmark::Initialize(&argc, argv);
  Workload& w = GetWorkload();
  // The same pieces on both sides: the rich edit keeping every line makes
  // as many as the direct calls cut.
  std::printf("pieces: rich edit %lld, direct calls %lld\n", static_cast<long long>(LayoutFrame(w, 1 << 20)),
              static_cast<long long>(CutFrame(w)));
  std::printf("drawn: %d lines, %d pieces; records per frame: rich edit %u, plain loop %u\n", w.full->GetLineCount(),
              w.full->GetTextItemCount(), DrawFrame(w), RawFrame(w));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double layout = PairedRatio([&w] { return CutFrame(w); },
                                    [&w] { return LayoutFrame(w, RDWnd2DRichEditCL::kDefaultMaxLines); }, 41, 1);
  const double drawing = PairedRatio([&w] { return RawFrame(w); }, [&w] { return DrawFrame(w); }, 101, 200);
  std::printf("layout ratio: %.2f (best runs: %.2f)\n", layout, reporter.Ratio("BM_CutBaseline", "BM_RichEditLayout"));
  std::printf("drawing ratio: %.2f (best runs: %.2f)\n", drawing, reporter.Ratio("BM_RawDraw", "BM_RichEditDraw"));
  benchmark::Shutdown();
  return 0;
}
