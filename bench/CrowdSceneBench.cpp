// A crowded town's frame: the scene fixture at 1024 x 768 with 100 roles in
// view (80 other players and 20 monsters, CrowdScene.h) fed its scripted
// notifications, so that players walk on queued moves and are hit, and
// every player shows its name plate. One frame is GameSence::Render with every update,
// recorded on the game thread (the crowd level's avatar layout) and
// replayed by the draw thread. Baseline: the same frame's image and glyph
// draws (ids, positions, texts and the state changes between them, taken
// from its recorded commands) issued straight at the canvas and replayed.
//
// Prints, as medians of five runs: the whole frame (recorded and replayed)
// of both in ms, their ratio (baseline / scene; the goal is 0.8 or more),
// the scene's frame against a third of the 17 ms logic step (5.67 ms), the
// recording alone, an empty frame (what clearing and presenting cost on this
// machine), and the frame's image and glyph counts.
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
#include "tools/SceneFixture.h"

#include "BenchSmoke.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 1024, kH = 768;
constexpr double kBudgetMs = 17.0 / 3.0;
const int kRuns = BenchSmokeRun() ? 1 : 5;
const int kFramesPerRun = BenchSmokeRun() ? 2 : 60;
const int kWarmFrames = BenchSmokeRun() ? 30 : 300;

uint32_t g_crowdTick = 1000000;
uint32_t CrowdTick() { return g_crowdTick; }

// One canvas call of a frame, replayed by the baseline.
struct Op {
  enum Kind { Draw, Rect, Text, NarrowText, Flush, Push, Pop, Origin, Scale, Centre } kind;
  int32_t x = 0, y = 0;
  uint32_t id = 0, value = 0;
  CanvasRect rect{};
  float fx = 0, fy = 0;
  std::vector<uint16_t> units;
  int32_t bytes = 0;
  std::string narrow;
};

// The characters of a GB2312 text (a lead byte and its trail count once).
size_t CrowdCharacters(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i, ++n)
    if (uint8_t(text[i]) >= 0x80 && i + 1 < text.size())
      ++i;
  return n;
}

class CrowdCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  ~CrowdCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override {
    if (capture && texture)
      captured.push_back({Op::Draw, x, y, texture->GetId(), colour});
    return DXCanvasCL::DrawTexture(x, y, std::move(texture), colour, frame);
  }
  bool DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) override {
    if (capture && source) {
      Op op{Op::Rect, x, y, id};
      op.rect = *source;
      captured.push_back(op);
    }
    return DXCanvasCL::DrawImageRect(x, y, source, id);
  }
  void DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                    uint32_t colour) override {
    if (capture && text && units > 0) {
      Op op{Op::Text, x, y, 0, colour};
      op.units.assign(text, text + units);
      op.bytes = byteLength;
      captured.push_back(std::move(op));
    }
    DXCanvasCL::DrawTextWide(byteLength, units, x, y, text, colour);
  }
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    if (capture && text) {
      Op op{Op::NarrowText, x, y, 0, colour};
      op.narrow = text;
      captured.push_back(std::move(op));
    }
    DXCanvasCL::DrawText(x, y, text, colour);
  }
  void SpriteFlush() override {
    if (capture)
      captured.push_back({Op::Flush});
    DXCanvasCL::SpriteFlush();
  }
  void PushRenderState(uint32_t state, uint32_t value) override {
    if (capture)
      captured.push_back({Op::Push, 0, 0, state, value});
    DXCanvasCL::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    if (capture)
      captured.push_back({Op::Pop, 0, 0, state});
    DXCanvasCL::PopRenderState(state);
  }
  void SetOrigin(int32_t x, int32_t y) override {
    if (capture)
      captured.push_back({Op::Origin, x, y});
    DXCanvasCL::SetOrigin(x, y);
  }
  void SetScale(float sx, float sy) override {
    if (capture) {
      Op op{Op::Scale};
      op.fx = sx;
      op.fy = sy;
      captured.push_back(op);
    }
    DXCanvasCL::SetScale(sx, sy);
  }
  void SetSpriteCenter(float x, float y, float z) override {
    if (capture) {
      Op op{Op::Centre};
      op.fx = x;
      op.fy = y;
      captured.push_back(op);
    }
    DXCanvasCL::SetSpriteCenter(x, y, z);
  }
  std::atomic<int> executed{0};
  bool capture = false;
  std::vector<Op> captured;
};

class CrowdSettings : public IAvatarSettingSource {
public:
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override { return key == 0 ? &list_ : nullptr; }

private:
  std::vector<int32_t> list_ = std::vector<int32_t>(25, 120);
};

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
FrameTime TimedFrame(CrowdCanvas& canvas, int& submitted, Body body) {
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "crowd_bench";
  std::filesystem::remove_all(dir);
  try {
    GameTools::WriteSceneFixture(dir.string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the game folder: %s\n", e.what());
    return 1;
  }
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
  CrowdSettings settings;
  InstallAvatarServices({&settings, nullptr});
  FontSettings::Instance().Clear();
  InstallFontSupport();

  auto window = Wnd::MainWindow::Create({"crowd", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<CrowdCanvas>(window.get(), 0, kW, kH, 0, 1);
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
  scene->LoadMap("town");
  if (!scene->GetTerrain() || !GameTools::CrowdScene::Populate(*scene, canvas.get())) {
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
    GameTools::CrowdScene::Feed(*scene, frameNumber++);
    TimedFrame(*canvas, submitted, sceneFrame);
  }
  NextStep();
  GameTools::CrowdScene::Feed(*scene, frameNumber++);
  canvas->capture = true;
  TimedFrame(*canvas, submitted, sceneFrame);
  canvas->capture = false;
  const std::vector<Op> ops = std::move(canvas->captured);
  size_t images = 0, glyphs = 0;
  for (const Op& op : ops) {
    images += op.kind == Op::Draw || op.kind == Op::Rect;
    glyphs += op.kind == Op::Text ? op.units.size() : 0;
    glyphs += op.kind == Op::NarrowText ? CrowdCharacters(op.narrow) : 0;
  }
  auto direct = [&] {
    for (const Op& op : ops) {
      switch (op.kind) {
      case Op::Draw: plain->DrawImageEx(op.x, op.y, op.id, op.value, 0); break;
      case Op::Rect: plain->DrawImageRect(op.x, op.y, &op.rect, op.id); break;
      case Op::Text:
        plain->DrawTextWide(op.bytes, int32_t(op.units.size()), op.x, op.y, op.units.data(), op.value);
        break;
      case Op::Flush: plain->SpriteFlush(); break;
      case Op::Push: plain->PushRenderState(op.id, op.value); break;
      case Op::Pop: plain->PopRenderState(op.id); break;
      case Op::Origin: plain->SetOrigin(op.x, op.y); break;
      case Op::Scale: plain->SetScale(op.fx, op.fy); break;
      case Op::Centre: plain->SetSpriteCenter(op.fx, op.fy, 0.0f); break;
      }
    }
  };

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
  std::vector<double> sceneWhole, sceneRecord, directWhole, directRecord;
  for (int run = 0; run < kRuns; ++run) {
    FrameTime s, d;
    for (int i = 0; i < kFramesPerRun; ++i) {
      NextStep();
      GameTools::CrowdScene::Feed(*scene, frameNumber++);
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

  const double sceneMs = Median(sceneWhole), directMs = Median(directWhole);
  std::printf("one frame: %zu images, %zu glyphs, %zu canvas calls; %d players and %d monsters\n", images, glyphs,
              ops.size(), GameTools::CrowdScene::kPlayers, GameTools::CrowdScene::kMonsters);
  std::printf("whole frame, recorded and replayed (median of %d runs of %d frames): direct %.3f ms, scene %.3f ms\n",
              kRuns, kFramesPerRun, directMs, sceneMs);
  std::printf("recording alone: direct %.3f ms, scene %.3f ms\n", Median(directRecord), Median(sceneRecord));
  std::printf("scene frame against a third of the logic step: %.3f of %.2f ms (%s)\n", sceneMs, kBudgetMs,
              sceneMs <= kBudgetMs ? "within" : "over");
  std::printf("an empty frame (clear and present alone): %.3f ms\n", Median(emptyWhole));
  std::printf("ratio: %.2f\n", sceneMs > 0 ? directMs / sceneMs : 0.0);
  return 0;
}
