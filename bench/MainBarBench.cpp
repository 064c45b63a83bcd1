// A frame of the HUD's main bar: GameMainBar::UpDatedataM and DrawM (the
// 30-tile strip under the bar, the HP and MP gauges set from the local
// player) and the two gauges drawn, on a recording canvas at 1024 x 768.
// The baseline draws the same 30 tiles and the same parts of the two
// gauges' pictures straight with the same canvas calls.
// Prints the microseconds per frame of each and "ratio: X" = baseline time
// / bar time (higher is better).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/WindowMessage.h"
#include "tools/GameWindowLayouts.h"
#include "tools/GuiImagesWriter.h"

namespace {

namespace fs = std::filesystem;

// Builds one GUI scene in a temporary program folder and times two ways of recording the same
// picture on its canvas. main writes the layout and sets the folder, then the first benchmark to
// run builds the shared Workload: packs, loader, canvas, GUI, player and bar, in that order. Both
// benchmarks take values, positions and picture ids from it, so a changed layout or player moves
// both sides alike.
constexpr int32_t kW = 1024, kH = 768;

// Lives until the process ends, since nothing deletes it. hp and mp point to children of bar,
// which is itself created under the desktop window.
struct Workload {
  std::unique_ptr<ResourceLoaderManagerCL> loader;
  std::unique_ptr<DXCanvas> canvas;
  GameSence scene;
  RDSmartPtr<CPlayerSelf> self;
  GameMainBar* bar = nullptr;
  RDWnd2DImageCL* hp = nullptr;
  RDWnd2DImageCL* mp = nullptr;
};

// The layout and the window pictures in the program folder's packs.
Workload* Build(const std::string& programFolder) {
  auto* w = new Workload;
  const std::string packs = programFolder + "\\packs";
  // A null result, from here or from a throwing bar constructor, makes both benchmarks skip with
  // an error.
  if (!GameTools::WriteGuiImageFolder(packs, GameTools::GameWindowImages()))
    return nullptr;
  PackDataGetBridge::Instance()->InitFolders(packs, nullptr);
  w->loader = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(w->loader.get());
  InstallTextureSupport();
  w->canvas = std::make_unique<DXCanvas>(nullptr, 0, kW, kH, 0, 0);
  w->canvas->Init(0);
  w->canvas->SetCullEnabled(0);
  w->canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  RDGetUIManager()->SetCanvas(w->canvas.get());
  RDPostMessageGUI(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(kW, kH));
  GameSence::SetInstance(&w->scene);
  w->self = RDSmartPtr<CPlayerSelf>(w->scene.NewPlayerSelf());
  w->scene.SetPlayerSelf(w->self.get());
  // A reference into the player's own record, so the bar and the baseline work from the same
  // values. HP comes to 150 / 200 = 0.75 and MP to 30 / 60 = 0.5; the maxima must stay above zero
  // because the baseline divides by them.
  SRoleProp& p = w->self->GetProperty()->GetProp();
  p.attributes[2] = 150; // HP of 200, MP of 60, weight over its limit
  p.attributes[3] = 200;
  p.attributes[4] = 30;
  p.attributes[5] = 60;
  p.attributes[20] = 60;
  p.attributes[21] = 50;
  try {
    w->bar = new GameMainBar("GameMainBar", RDGetDeskTop());
  } catch (...) {
    return nullptr;
  }
  w->bar->SetPosM(0, kH - w->bar->GetSizeM().height);
  RDGuiUpDatedataM();
  w->hp = dynamic_cast<RDWnd2DImageCL*>(w->bar->TryFindChildM("PlayerHP"));
  w->mp = dynamic_cast<RDWnd2DImageCL*>(w->bar->TryFindChildM("PlayerMP"));
  return w;
}

std::string g_programFolder;

Workload* TheWorkload() {
  // Built on the first call and kept, null included, so a failed build is not tried again.
  // g_programFolder must be set before that call.
  static Workload* const w = Build(g_programFolder);
  return w;
}

void BM_MainBarFrame(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (w == nullptr || w->hp == nullptr) {
    state.SkipWithError("the bar could not be made");
    return;
  }
  DXCanvas* canvas = w->canvas.get();
  for (auto _ : state) {
    w->bar->UpDatedataM();
    w->bar->DrawM(canvas);
    w->hp->DrawM(canvas);
    w->mp->DrawM(canvas);
    // Drops the frame's commands, so that the buffer does not grow with the iteration count; the
    // baseline pays for the same reset.
    canvas->GetCommandBufferManager()->CurrentBuffer()->Reset();
  }
}

void BM_StraightFrame(benchmark::State& state) {
  Workload* w = TheWorkload();
  if (w == nullptr || w->hp == nullptr) {
    state.SkipWithError("the bar could not be made");
    return;
  }
  DXCanvas& canvas = *w->canvas;
  const SRoleProp& p = w->self->GetProperty()->GetProp();
  for (auto _ : state) {
    // Tiles stand 16 pixels apart, from x = 269 to 269 + 16 * 29 = 733.
    for (int32_t i = 0; i < 30; ++i)
      canvas.DrawImage(269 + 16 * i, 63, GameMainBar::kStripTile, 0);
    canvas.SpriteFlush();
    for (auto [gauge, value, maximum] :
         {std::tuple{w->hp, p.attributes[2], p.attributes[3]}, std::tuple{w->mp, p.attributes[4], p.attributes[5]}}) {
      const RDSize size = gauge->GetSizeM();
      // The empty share is cut off the picture's top and the drawing position moves down by as
      // much, so the lower edge stays put. HP at 0.75 with a height of 50 gives 0.25 * 50 = 12.5,
      // truncated to 12.
      const int32_t top = int32_t((1.0f - float(value) / float(maximum)) * float(size.height));
      const CanvasRect part{top, 0, size.height, size.width};
      const RDPoint at = gauge->GetPosM();
      canvas.DrawImageRect(at.x, at.y + top, &part, gauge->GetImageID());
    }
    canvas.GetCommandBufferManager()->CurrentBuffer()->Reset();
  }
}

// The reporter keeps median rows, which the library makes only from two or more repetitions.
BENCHMARK(BM_MainBarFrame)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_StraightFrame)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("main-bar-bench-" + std::to_string(getpid()));
  fs::create_directories(folder / "GUILayout");
  const std::string programFolder = Os::FromSystemPath(folder.string());
  std::string unknown;
  if (!GameTools::WriteGameWindowLayouts(programFolder + "\\GUILayout", {"GameMainBar"}, &unknown)) {
    std::printf("the layout could not be written\n");
    return 1;
  }
  SetProgramFolder(programFolder);
  g_programFolder = programFolder;
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  const double bar = reporter.Time("BM_MainBarFrame"), straight = reporter.Time("BM_StraightFrame");
  // Times arrive in nanoseconds, the library's default unit.
  std::printf("bar frame: %.3f us, straight frame: %.3f us\n", bar / 1000.0, straight / 1000.0);
  if (const double ratio = reporter.Ratio("BM_StraightFrame", "BM_MainBarFrame"); ratio > 0)
    std::printf("ratio: %.2f\n", ratio);
  GameSence::SetInstance(nullptr);
  SetProgramFolder(std::string());
  // With an error code remove_all reports a failed cleanup without throwing, so the exit code
  // still tells how the benchmarks went.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return reporter.AnyFailed() ? 1 : 0;
}
