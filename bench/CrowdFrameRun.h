#pragma once
// The crowd's frame measured on a game folder (CrowdScene.h): the scene of
// `map` with the local player and 100 roles in view fed their scripted
// notifications, one frame being GameSence::Render with every update,
// recorded on the game thread and replayed by the draw thread. Baseline:
// the same frame's image and glyph draws (ids, positions, texts and the
// state changes between them, taken from its recorded commands) issued
// straight at the canvas one by one: each image and text a draw of its own,
// whole, from its own texture (the device's texture pages and leaving out
// of what cannot show turned off). The same draws issued straight at the
// canvas as they came (batched as the canvas does) are measured beside.
//
// Prints, as medians of five runs: the whole frame (recorded and replayed)
// of each in ms, the ratio of the one-by-one baseline to the scene (the
// goal is 3 or more) and of the straight draws to the scene, the scene's
// frame against the 16.7 ms of a frame at 60 frames a second, the
// recording alone, an empty frame (what clearing and presenting cost on
// this machine), the frame's image and glyph counts, and the render
// device's counters of one frame of each (draw calls, texture binds, state
// changes, pixels filled). The folder is removed at the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "GameBaseLib/PartFrameIndex.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tools/CrowdScene.h"

#include "BenchSmoke.h"
#include "CapturingCanvas.h"

namespace CrowdFrame {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 1024, kH = 768;
constexpr double kBudgetMs = 1000.0 / 60.0;
const int kRuns = BenchSmokeRun() ? 1 : 5;
const int kFramesPerRun = BenchSmokeRun() ? 2 : 60;
const int kWarmFrames = BenchSmokeRun() ? 30 : 300;

uint32_t g_crowdTick = 1000000;
uint32_t CrowdTick() { return g_crowdTick; }

// The characters of a GB2312 text (a lead byte and its trail count once).
size_t CrowdCharacters(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (uint8_t(text[i]) >= 0x80 && i + 1 < text.size())
      ++i;
  return n;
}

void NextStep() {
  g_crowdTick += 17;
  SetLogicClock(g_crowdTick);
  IncrementLogicFrame();
}

struct FrameTime {
  double record = 0, whole = 0; // seconds
};

// One frame: the draw thread idle first, then recorded, handed over and
// replayed; the recording and the whole frame timed.
template <class Body>
FrameTime TimedFrame(CapturingCanvas& canvas, int& submitted, Body body) {
  while (canvas.executed.load() < submitted)
    Os::SleepMs(0);
  const auto t0 = Clock::now();
  canvas.BeginFrame(1, 0xFF000000u);
  canvas.SpriteBegin();
  body();
  canvas.SpriteEnd();
  canvas.EndFrame();
  const auto t1 = Clock::now();
  canvas.CommandBufferFlush();
  ++submitted;
  while (canvas.executed.load() < submitted)
    std::this_thread::yield();
  const auto t2 = Clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t0).count()};
}

// The device's counts of one frame (body), with the filled pixels counted.
template <class Body>
Gfx::Device::FrameCounters CountedFrame(CapturingCanvas& canvas, int& submitted, Body body) {
  Gfx::Device* device = canvas.Device().GetDevice();
  if (!device)
    return {};
  device->SetFillCounting(true);
  TimedFrame(canvas, submitted, body);
  device->SetFillCounting(false);
  return device->LastFrameCounters();
}

void PrintCounters(const char* what, const Gfx::Device::FrameCounters& c) {
  std::printf(
      "counters, %s: %llu draw calls, %llu texture binds, %llu state changes, %llu pixels filled (%.2f "
      "screens)\n",
      what, (unsigned long long)c.drawCalls, (unsigned long long)c.textureBinds, (unsigned long long)c.stateChanges,
      (unsigned long long)c.pixelsFilled, double(c.pixelsFilled) / (double(kW) * kH));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace CrowdFrame

inline int RunCrowdFrame(const std::filesystem::path& dir, const char* map, const GameTools::CrowdScene::Setup& setup) {
  using namespace CrowdFrame;
  const std::string folder = Os::FromSystemPath(dir.string());
  SetProgramFolder(folder);
  Os::SetTickSource(&CrowdTick);
  SetLogicClock(g_crowdTick);

  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(folder + "\\db");
  CDBManager::Instance()->LoadAll();
  ClientEnvCL::Instance().InitOverrideDirs();
  AvatarDrawOrder::LoadActionTable(folder + "\\resource2\\AvatarPartData.xml");

  ReadPackInfo index;
  PackDataGetBridge bridge(&index);
  bridge.InitFolders(folder + "\\resource2", nullptr);
  ResourceLoaderManagerCL loader(64u << 20, 4u << 20, &bridge);
  loader.SetPackMode(1);
  TextureEnvironment::SetLoader(&loader);
  TextureEnvironment::SetBridge(&bridge);
  InstallTextureSupport();
  UniformAvatarSettings settings;
  InstallAvatarServices({&settings, nullptr});
  FontSettings::Instance().Clear();
  InstallFontSupport();

  auto window = Wnd::MainWindow::Create({"crowd", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<CapturingCanvas>(window.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  const std::shared_ptr<PackBucketView> view = index.GetIndexView();
  if (!view) {
    std::fprintf(stderr, "the pictures cannot be read\n");
    return 1;
  }
  canvas->InstallImageTable(MakeImageTable(*view));
  PartFrameIndex::FollowPackUpdates(*canvas);

  auto scene = std::make_unique<GameSence>();
  GameSence::SetInstance(scene.get());
  scene->SetCanvas(canvas.get());
  scene->SetViewOffset(0, -1);
  scene->LoadMap(map);
  if (!scene->GetTerrain() || !GameTools::CrowdScene::Populate(*scene, canvas.get(), setup)) {
    std::fprintf(stderr, "the crowd could not be made\n");
    return 1;
  }
  const int32_t camX = GameTools::CrowdScene::kSelfX * 64 + 32;
  const int32_t camY = GameTools::CrowdScene::kSelfY * 32 + 16 + 32;
  ViewCamera::Instance().MoveTo(camX, camY, 1);
  ICanvas* plain = canvas.get();
  uint32_t frameNumber = 0;
  auto sceneFrame = [&] {
    plain->SetOrigin(kW / 2 - camX, kH / 2 - camY);
    scene->Render(camX, camY);
    plain->SetOrigin(0, 0);
  };

  int submitted = canvas->executed.load();
  // Until every picture is in and the crowd is on its way.
  for (int i = 0; i < kWarmFrames; ++i) {
    NextStep();
    GameTools::CrowdScene::Feed(*scene, frameNumber++, setup);
    TimedFrame(*canvas, submitted, sceneFrame);
  }
  NextStep();
  GameTools::CrowdScene::Feed(*scene, frameNumber++, setup);
  canvas->capture = true;
  TimedFrame(*canvas, submitted, sceneFrame);
  canvas->capture = false;
  const std::vector<CanvasOp> ops = std::move(canvas->captured);
  size_t images = 0, glyphs = 0;
  for (const CanvasOp& op : ops) {
    images += op.kind == CanvasOp::Draw || op.kind == CanvasOp::Rect;
    glyphs += op.kind == CanvasOp::Text ? op.units.size() : 0;
    glyphs += op.kind == CanvasOp::NarrowText ? CrowdCharacters(op.narrow) : 0;
  }
  auto direct = [&] { ReplayCanvasOps(plain, ops); };
  auto oneByOne = [&] { ReplayCanvasOps(plain, ops, true); };
  // The device's savings are set between frames, while the draw thread
  // waits for the next.
  Gfx::Device* device = canvas->Device().GetDevice();
  auto savings = [&](bool on) {
    if (device)
      device->SetFrameSavings(on);
  };
  NextStep();
  GameTools::CrowdScene::Feed(*scene, frameNumber++, setup);
  const Gfx::Device::FrameCounters sceneCounts = CountedFrame(*canvas, submitted, sceneFrame);
  NextStep();
  const Gfx::Device::FrameCounters directCounts = CountedFrame(*canvas, submitted, direct);
  savings(false);
  NextStep();
  const Gfx::Device::FrameCounters oneByOneCounts = CountedFrame(*canvas, submitted, oneByOne);
  savings(true);

  // What the canvas costs with nothing drawn: clearing and presenting the
  // frame, for reading the budget line.
  std::vector<double> emptyWhole;
  for (int run = 0; run < kRuns; ++run) {
    double whole = 0;
    for (int i = 0; i < kFramesPerRun; ++i) {
      NextStep();
      whole += TimedFrame(*canvas, submitted, [] {}).whole;
    }
    emptyWhole.push_back(whole / kFramesPerRun * 1e3);
  }
  std::vector<double> sceneWhole, sceneRecord, directWhole, directRecord, oneWhole;
  for (int run = 0; run < kRuns; ++run) {
    FrameTime s, d, o;
    for (int i = 0; i < kFramesPerRun; ++i) {
      NextStep();
      GameTools::CrowdScene::Feed(*scene, frameNumber++, setup);
      const FrameTime t = TimedFrame(*canvas, submitted, sceneFrame);
      s.record += t.record;
      s.whole += t.whole;
    }
    for (int i = 0; i < kFramesPerRun; ++i) {
      NextStep();
      const FrameTime t = TimedFrame(*canvas, submitted, direct);
      d.record += t.record;
      d.whole += t.whole;
    }
    savings(false);
    for (int i = 0; i < kFramesPerRun; ++i) {
      NextStep();
      o.whole += TimedFrame(*canvas, submitted, oneByOne).whole;
    }
    savings(true);
    oneWhole.push_back(o.whole / kFramesPerRun * 1e3);
    sceneWhole.push_back(s.whole / kFramesPerRun * 1e3);
    sceneRecord.push_back(s.record / kFramesPerRun * 1e3);
    directWhole.push_back(d.whole / kFramesPerRun * 1e3);
    directRecord.push_back(d.record / kFramesPerRun * 1e3);
  }

  scene->ClearAll();
  scene->SetPlayerSelf(nullptr);
  scene.reset();
  canvas.reset();
  window.reset();
  SetCanvasFontLoader(nullptr);
  FontSettings::Instance().Clear();
  InstallAvatarServices({});
  TextureEnvironment::SetLoader(nullptr);
  TextureEnvironment::SetBridge(nullptr);
  Wnd::ClearMessageBoxSink();
  Os::SetTickSource(nullptr);
  std::filesystem::remove_all(dir);

  const double sceneMs = Median(sceneWhole), directMs = Median(directWhole), oneMs = Median(oneWhole);
  std::printf("one frame: %zu images, %zu glyphs, %zu canvas calls; %d players and %d monsters\n", images, glyphs,
              ops.size(), GameTools::CrowdScene::kPlayers, GameTools::CrowdScene::kMonsters);
  PrintCounters("scene", sceneCounts);
  PrintCounters("straight", directCounts);
  PrintCounters("one by one", oneByOneCounts);
  std::printf(
      "whole frame, recorded and replayed (median of %d runs of %d frames): one by one %.3f ms, straight "
      "%.3f ms, scene %.3f ms\n",
      kRuns, kFramesPerRun, oneMs, directMs, sceneMs);
  std::printf("recording alone: straight %.3f ms, scene %.3f ms\n", Median(directRecord), Median(sceneRecord));
  std::printf("scene frame against a frame at 60 frames a second: %.3f of %.2f ms (%s)\n", sceneMs, kBudgetMs,
              sceneMs <= kBudgetMs ? "within" : "over");
  std::printf("an empty frame (clear and present alone): %.3f ms\n", Median(emptyWhole));
  std::printf("ratio of the straight draws to the scene (same run): %.2f\n", sceneMs > 0 ? directMs / sceneMs : 0.0);
  std::printf("ratio: %.2f\n", sceneMs > 0 ? oneMs / sceneMs : 0.0);
  return 0;
}
