// A frame of a window tree of 500 controls (buttons with and without
// captions, image controls in every draw mode, framed images, check boxes
// and scroll bars, in 20 nested 2D windows) on a recording canvas over the
// toolkit's fixed pack images: RDGuiUpDatedataM, one routed WM_MOUSEMOVE
// and RDGuiRender. The baseline is a plain loop over the same 500 screen
// rectangles that does the same point-in-rectangle test and issues the same
// canvas calls (image draws by id and by texture, texts, flushes, render
// states, shader switches), taken once from each control's own drawing.
// Prints "ratio: X" = baseline time / toolkit time (the toolkit's share of
// the plain loop's frames per second; higher is better).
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
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "tests/GUI/CanvasTestSupport.h"
#include "tools/GuiImagesWriter.h"

namespace {

namespace ids = GameTools::GuiImageIds;

constexpr int32_t kW = 1024, kH = 768;
// The tree is built as kGroups / 2 panels of two groups each, so kGroups has to stay even: 10
// panels x 2 groups x 25 controls = 500.
constexpr int32_t kGroups = 20, kPerGroup = 25;

// One canvas call of a control's drawing, as its record says.
struct Call {
  // The op decides which of the other fields carry a value. CallsOf fills them and Issue reads
  // them back, so a change to one of the two switches needs the same change in the other.
  uint32_t op = 0;
  uint32_t id = 0;
  int32_t x = 0, y = 0;
  // Braced values go in the order top, left, bottom, right, while the records store left before
  // top; CallsOf swaps them.
  CanvasRect rect;
  uint32_t colour = 0;
  // A render state and its value for a push, the state alone for a pop; for a text, a holds the
  // last argument of DrawTextRect.
  uint32_t a = 0, b = 0;
  float f[3] = {};
  std::string text;
};

// The rectangle is in screen coordinates and serves only the hit test in PlainFrame; the calls
// carry their own positions.
struct Control {
  CanvasRect screen;
  std::vector<Call> calls;
};

struct Workload {
  std::unique_ptr<ResourceLoaderManagerCL> loader;
  std::unique_ptr<DXCanvas> canvas;
  std::vector<Control> controls;
  // The two mouse positions; a frame picks one by its lowest bit, so they alternate.
  int32_t pointX[2] = {}, pointY[2] = {};
  uint32_t clock = 100000;
};

// Decodes the records in the buffer into calls that outlive it: texts are copied into strings,
// because the caller resets the buffer for the next control.
std::vector<Call> CallsOf(const CommandBuffer& buffer) {
  std::vector<Call> calls;
  CommandReader reader(buffer);
  uint32_t op = 0, n = 0;
  const uint8_t* p = nullptr;
  // The three readers take an index in 4-byte words and hold p by reference, so after each Next
  // they read the new record's payload.
  auto word = [&p](size_t i) { return ReadU32(p + 4 * i); };
  auto integer = [&p](size_t i) { return ReadI32(p + 4 * i); };
  auto real = [&p](size_t i) { return ReadF32(p + 4 * i); };
  while (reader.Next(&op, &p, &n)) {
    Call c;
    c.op = op;
    switch (op) {
    case kOpDrawImage: c.id = word(0), c.x = int32_t(real(1)), c.y = int32_t(real(2)), c.colour = word(4); break;
    case kOpDrawImagePart:
      // Words 1 to 4 are left, top, right, bottom, hence the swapped indices.
      c.id = word(0), c.rect = {integer(2), integer(1), integer(4), integer(3)};
      c.x = int32_t(real(5)), c.y = int32_t(real(6)), c.colour = word(8);
      break;
    case kOpDrawText:
      // Only the size of the rectangle is kept, since the position travels in x and y. Words 3 to
      // 6 of 10, 20, 50, 36 become top 0, left 0, bottom 16, right 40.
      c.x = integer(1), c.y = integer(2), c.rect = {0, 0, integer(6) - integer(4), integer(5) - integer(3)};
      // The text starts at byte 36, straight after the nine words 0 to 8.
      c.a = word(7), c.colour = word(8), c.text = reinterpret_cast<const char*>(p + 36);
      break;
    case kOpFillRect: c.rect = {integer(1), integer(0), integer(3), integer(2)}, c.colour = word(4); break;
    case kOpPushRenderState: c.a = word(0), c.b = word(1); break;
    case kOpPopRenderState: c.a = word(0); break;
    case kOpSetShaderFloat: c.f[0] = real(0), c.text = reinterpret_cast<const char*>(p + 4); break;
    // Elements 0 and 5 are the first two on the diagonal of a 4 x 4 matrix, the x and y scale that
    // Issue hands to SetScale.
    case kOpSetTransform: c.f[0] = real(0), c.f[1] = real(5); break;
    case kOpSetSpriteCenter: c.f[0] = real(0), c.f[1] = real(1), c.f[2] = real(2); break;
    case kOpSpriteFlush:
    case kOpSetPixelShader: break;
    // This continues the while loop and so jumps over the push_back: an op without a case leaves
    // no call, and the baseline would then write fewer records than the toolkit. The counts
    // printed by main show such a gap.
    default: continue;
    }
    calls.push_back(std::move(c));
  }
  return calls;
}

// The baseline's drawing of one control: the same canvas calls.
void Issue(DXCanvas& canvas, const std::vector<Call>& calls) {
  // The recorded order has to be kept, because state changes, flushes and draws act on one
  // another.
  for (const Call& c : calls) {
    switch (c.op) {
    case kOpDrawImage: canvas.DrawImageEx(c.x, c.y, c.id, c.colour, 0); break;
    // The record names the image by id, so the texture is looked up again for each call, as part
    // of the baseline's cost.
    case kOpDrawImagePart: canvas.DrawTextureRect(c.x, c.y, &c.rect, canvas.GetTexture(c.id), c.colour); break;
    case kOpDrawText: canvas.DrawTextRect(c.x, c.y, &c.rect, c.text.c_str(), c.colour, c.a); break;
    case kOpFillRect: canvas.FillRectYX(c.rect.top, c.rect.left, c.rect.bottom, c.rect.right, c.colour); break;
    case kOpPushRenderState: canvas.PushRenderState(c.a, c.b); break;
    case kOpPopRenderState: canvas.PopRenderState(c.a); break;
    case kOpSetShaderFloat: canvas.SetShaderFloat(c.text.c_str(), c.f[0]); break;
    case kOpSetPixelShader: canvas.SetPixelShader(nullptr); break;
    case kOpSetTransform: canvas.SetScale(c.f[0], c.f[1]); break;
    case kOpSetSpriteCenter: canvas.SetSpriteCenter(c.f[0], c.f[1], c.f[2]); break;
    case kOpSpriteFlush: canvas.SpriteFlush(); break;
    default: break;
    }
  }
}

// One of the 25 controls of a group, by its place in the group.
RDWnd2DBaseCL* MakeControl(RDWnd2DBaseCL* parent, int32_t i) {
  const std::string name = "c" + std::to_string(i);
  // A grid of five columns, 40 apart, with rows 38 apart: control 13 is in column 3, row 2, at
  // (120, 76).
  const int32_t x = (i % 5) * 40, y = (i / 5) * 38;
  const uint32_t f = ids::kFrame;
  switch (i) {
  case 0:
  case 1:
  case 2: {
    auto* b = new RDWnd2DButtonCL(name, parent, ids::kButton, x, y, 0, 0, 0);
    b->SetTextM("OK");
    return b;
  }
  case 3:
  case 4:
  case 5: return new RDWnd2DButtonCL(name, parent, ids::kButtonSparse, x, y, 0, 0, 0);
  case 6: {
    auto* b = new RDWnd2DButtonCL(name, parent, ids::kButton, x, y, 0, 0, 0);
    b->SetShine(1);
    return b;
  }
  case 7:
  case 8: return new RDWnd2DImageCL(name, parent, ids::kSlot, -1, x, y, 0, 0, 0);
  case 9: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kSlot, -1, x, y, 0, 0, 0);
    im->SetShowRate(0, 1, 0.5f, 1);
    return im;
  }
  case 10: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kCheckBox, -1, x, y, 0, 0, 0);
    im->SetFitSize(1);
    im->SetSizeM(32, 32);
    return im;
  }
  case 11: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kButton, -1, x, y, 0, 0, 0);
    im->SetGray(true);
    return im;
  }
  case 12: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kButton, -1, x, y, 0, 0, 0);
    im->SetAddBlend(1);
    return im;
  }
  case 13:
  case 14: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kButton, -1, x, y, 0, 0, 0);
    im->SetAnimateEnable(true, 100);
    return im;
  }
  case 15:
  case 16: {
    auto* im = new RDWnd2DImageCL(name, parent, ids::kTreeIcon, -1, x, y, 0, 0, 0);
    im->SetTileMode();
    im->SetSizeM(36, 30);
    return im;
  }
  case 17:
  case 18:
  case 19: {
    auto* im = new RDWnd2DImageCL(name, parent, 0, -1, x, y, 40, 36, 0);
    // Each of the nine frame images f + 0 to f + 8 is used once; the parameter order differs from
    // the order of the ids.
    im->SetAroundImage(f + 4, f + 6, f + 5, f + 7, f + 8, f + 0, f + 1, f + 2, f + 3);
    return im;
  }
  case 20:
  case 21:
  case 22: {
    auto* c = new RDWnd2DCheckCL(name, parent, ids::kCheckBox, "on", x, y, 0);
    // Only control 21 is odd, so one box of the three is checked.
    c->SetCheckM(i & 1);
    return c;
  }
  // Controls 23 and 24; the last constructor argument is true only for 23, so the two bars differ.
  default: {
    auto* s = new RDWnd2DScrollBarVCL(name, parent, ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb,
                                      ids::kScrollTrack, x, y, 120, 0, i == 23);
    s->MoveTo(30);
    return s;
  }
  }
}

// The steps depend on each other: the images are written before the bridge opens their folder, the
// loader and font callback are set before the canvas loads its fonts, and the manager has its
// canvas and size before any window is made.
Workload* BuildWorkload() {
  auto* w = new Workload;
  const std::filesystem::path dir = std::filesystem::current_path() / "gui_controls_bench_packs";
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
  w->canvas->SetCullEnabled(0); // no screen to cull against: every control records
  w->canvas->LoadFonts();
  w->canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  SetLogicClock(w->clock);
  RDUIManagerCL* manager = RDGetUIManager();
  manager->SetCanvas(w->canvas.get());
  RDPostMessageGUI(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(kW, kH));

  // 10 panels of two groups each; each group holds 25 controls.
  std::vector<RDWnd2DBaseCL*> controls;
  for (int32_t p = 0; p < kGroups / 2; ++p) {
    auto* panel = new RDWnd2DBaseCL("panel" + std::to_string(p), RDGetDeskTop(), 0);
    // Two columns and five rows: panel 5 is in column 1, row 2, at (510, 305).
    panel->SetPosM((p % 2) * 500 + 10, (p / 2) * 150 + 5);
    panel->SetSizeM(480, 145);
    for (int32_t g = 0; g < 2; ++g) {
      auto* group = new RDWnd2DBaseCL("group" + std::to_string(g), panel, 0);
      group->SetPosM(g * 240, 0);
      group->SetSizeM(235, 145);
      for (int32_t i = 0; i < kPerGroup; ++i)
        controls.push_back(MakeControl(group, i));
    }
  }
  // The tree is brought up to date before the recording below, because the baseline keeps what
  // each control draws at that moment and is never recorded again.
  RDGuiUpDatedataM();
  RDGuiUpDatedataM();

  // Each control's own drawing, once, gives the baseline its calls.
  CommandBuffer* buffer = w->canvas->GetCommandBufferManager()->CurrentBuffer();
  for (RDWnd2DBaseCL* c : controls) {
    auto* parent = static_cast<RDWnd2DBaseCL*>(c->GetParentM());
    const RDPoint origin = parent->GetPosInScreenM(0, 0);
    // Emptied for each control, so that CallsOf sees the records of this one alone.
    buffer->Reset();
    // RenderM is called directly here, without the walk down from the desktop, so the parent's
    // screen position is set as the origin by hand. For group 1 of panel 5 that is (750, 305).
    w->canvas->SetOrigin(origin.x, origin.y);
    c->RenderM(w->canvas.get());
    w->canvas->SetOrigin(0, 0);
    const RDPoint at = c->GetPosInScreenM(0, 0);
    const RDSize size = c->GetSizeM();
    w->controls.push_back({{at.y, at.x, at.y + size.height, at.x + size.width}, CallsOf(*buffer)});
  }
  buffer->Reset();
  // The mouse moves between a button of the first group and bare ground.
  w->pointX[0] = 10 + 5;
  w->pointY[0] = 5 + 5;
  // The panels end at x = 510 + 480 = 990 and y = 605 + 145 = 750, so (1000, 760) misses all ten.
  w->pointX[1] = 1000;
  w->pointY[1] = 760;
  return w;
}

// Built once, before any timing; null when the images cannot be written.
Workload* TheWorkload() {
  // The static remembers a null result too, so a failed build is not tried again. The workload is
  // not deleted and lives until the process ends.
  static Workload* const w = BuildWorkload();
  return w;
}
// Dereferences without a check: main has to test TheWorkload for null first.
Workload& GetWorkload() { return *TheWorkload(); }

// Time advances first, then come the update, the mouse message and the drawing. The buffer is
// reset just before RDGuiRender, so the returned count covers the drawing only.
uint32_t ToolkitFrame(Workload& w, int frame) {
  w.clock += 17;
  SetLogicClock(w.clock);
  RDGuiUpDatedataM();
  RDPostMessageGUI(nullptr, Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(w.pointX[frame & 1], w.pointY[frame & 1]));
  CommandBuffer* buffer = w.canvas->GetCommandBufferManager()->CurrentBuffer();
  buffer->Reset();
  RDGuiRender(w.canvas.get());
  return uint32_t(buffer->count);
}

// Tests each rectangle, with right and bottom excluded (left 10, right 50 holds 10 to 49), then
// replays the calls into the emptied buffer. Hits add up in the caller's variable, across frames.
uint32_t PlainFrame(Workload& w, int frame, int32_t* hits) {
  const int32_t px = w.pointX[frame & 1], py = w.pointY[frame & 1];
  for (const Control& c : w.controls)
    *hits += px >= c.screen.left && px < c.screen.right && py >= c.screen.top && py < c.screen.bottom ? 1 : 0;
  CommandBuffer* buffer = w.canvas->GetCommandBufferManager()->CurrentBuffer();
  buffer->Reset();
  for (const Control& c : w.controls)
    Issue(*w.canvas, c.calls);
  return uint32_t(buffer->count);
}

void BM_PlainLoop(benchmark::State& state) {
  Workload& w = GetWorkload();
  int frame = 0;
  int32_t hits = 0;
  uint32_t records = 0;
  for (auto _ : state)
    records = PlainFrame(w, frame++, &hits);
  // Uses the sum of the hits, so that the compiler cannot drop the rectangle tests as dead code.
  benchmark::DoNotOptimize(hits);
  state.counters["records"] = records;
}

void BM_ToolkitFrame(benchmark::State& state) {
  Workload& w = GetWorkload();
  int frame = 0;
  uint32_t records = 0;
  for (auto _ : state)
    records = ToolkitFrame(w, frame++);
  state.counters["records"] = records;
}

// The function names are also the keys main passes to Ratio; rename them in both places.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ToolkitFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  MedianReporter reporter;
  benchmark::Initialize(&argc, argv);
  // Builds the tree before the benchmarks run, which keeps the set-up out of the timings.
  if (TheWorkload() == nullptr)
    return 1;
  std::printf("controls: %zu\n", GetWorkload().controls.size());
  // Both frames write the same records (the same canvas calls).
  int32_t hits = 0;
  // Both take frame 0 and so the same mouse position; the toolkit's frame runs first.
  const uint32_t toolkit = ToolkitFrame(GetWorkload(), 0), plain = PlainFrame(GetWorkload(), 0, &hits);
  std::printf("records per frame: toolkit %u, plain loop %u\n", toolkit, plain);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Baseline time over toolkit time: 100 us against 200 us prints 0.50. Nothing is printed unless
  // the ratio is above zero.
  if (const double ratio = reporter.Ratio("BM_PlainLoop", "BM_ToolkitFrame"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
