// The mini map's off-screen redraw with 500 roles around the player (200
// monsters, 200 other players, 100 NPCs with two-line names) on the game's
// canvas (the game started in the shell's game folder with its world, the
// map "town" loaded; the map's small picture a 2048 x 2048 image), against
// the same picture part, 3 x 3 fills and name glyphs issued straight into a
// render target of the same size (taken from the redraw's own records, as
// the draw thread receives them). Both record; the redraw also hands its
// buffer over as the game does.
// Prints "ratio: X" = straight drawing time / redraw time, goal >= 0.8, and
// the milliseconds per redraw against the 17 ms logic step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Texture/InfoTexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GlobalObjects.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "ShellBenchSupport.h"
#include "tools/ShellFolder.h"
#include "tools/ShellWorld.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPicture = 1990888001u;
constexpr int32_t kPictureSize = 2048;

std::atomic<uint32_t> g_benchTick{1000000};
uint32_t BenchTick() { return g_benchTick.load(); }

// The game's canvas with the map's picture as a known image (its size is
// all the recording needs).
class MiniMapCanvas : public CountingCanvasCL {
public:
  using CountingCanvasCL::CountingCanvasCL;
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    if (id != kPicture)
      return CountingCanvasCL::GetImageTexture(id);
    if (!picture_) {
      picture_ = new InfoTexture(PackRecord{}, this);
      picture_->SetId(kPicture);
      picture_->SetWidth(kPictureSize);
      picture_->SetHeight(kPictureSize);
    }
    return picture_;
  }
  // Draw thread: the next render target buffer goes to `inspect` before it
  // is replayed.
  void ExecuteBuffer(CommandBuffer* buffer) override {
    if (buffer->target != 0)
      Inspect(*buffer);
    CountingCanvasCL::ExecuteBuffer(buffer);
  }
  // Either thread: a target buffer taken from the queue.
  void Inspect(const CommandBuffer& buffer) {
    std::lock_guard lock(inspectLock_);
    if (inspect_) {
      inspect_(buffer);
      inspect_ = nullptr;
      inspected_.notify_all();
    }
  }
  void InspectNextTarget(std::function<void(const CommandBuffer&)> inspect) {
    std::lock_guard lock(inspectLock_);
    inspect_ = std::move(inspect);
  }
  // Game thread: false when no target buffer was replayed in `limit`.
  bool WaitInspected(std::chrono::milliseconds limit) {
    std::unique_lock lock(inspectLock_);
    return inspected_.wait_for(lock, limit, [this] { return !inspect_; });
  }

private:
  RDSmartPtr<ITexture> picture_;
  std::mutex inspectLock_;
  std::condition_variable inspected_;
  std::function<void(const CommandBuffer&)> inspect_;
};

struct Bench {
  fs::path folder;
  std::unique_ptr<GlobalObjects> globals;
  MiniMapCanvas* canvas = nullptr;
  LittleMap* map = nullptr;
  RDSmartPtr<CPlayerSelf> self;
  // What the redraw issued, for the straight drawing.
  struct Fill {
    int32_t l, t, r, b;
    uint32_t colour;
  };
  struct Text {
    int32_t x, y;
    uint32_t colour;
    std::vector<uint16_t> units;
  };
  CanvasRect source{};
  std::vector<Fill> fills;
  std::vector<Text> texts;
  std::unique_ptr<RenderTargetImage> target;
};

SRoleProp PlayerRecord(uint64_t id, int32_t cellX, int32_t cellY) {
  SRoleProp record;
  record.roleId = id;
  record.SetName(("p" + std::to_string(id)).c_str(), SRoleProp::kNameSize);
  record.sex = 1;
  record.appearCellX = uint16_t(cellX);
  record.appearCellY = uint16_t(cellY);
  record.appearDirection = 4;
  return record;
}

void Populate(GameSence& scene) {
  using Ids = GameTools::ShellWorldIds;
  uint32_t r = 7;
  const auto cell = [&r](int32_t size) {
    r = r * 1103515245u + 12345u;
    return int32_t(1 + (r >> 16) % uint32_t(size - 2));
  };
  for (uint64_t i = 0; i < 200; ++i) {
    MonsterAppearRecord m;
    m.id = (uint64_t(2) << 60) | (i + 1);
    m.monsterId = Ids::kWolf;
    m.cellX = uint16_t(cell(Ids::kMapWidth));
    m.cellY = uint16_t(cell(Ids::kMapHeight));
    scene.OnMonsterAppear(m);
  }
  for (uint64_t i = 0; i < 200; ++i)
    scene.OnPlayerAppear({}, PlayerRecord(100 + i, cell(Ids::kMapWidth), cell(Ids::kMapHeight)));
  for (uint64_t i = 0; i < 100; ++i) {
    NpcAppearRecord n;
    n.id = (uint64_t(3) << 60) | (i + 1);
    n.name = "村长" + std::to_string(i) + "\\n任务";
    n.npcId = Ids::kElder;
    n.cellX = uint16_t(cell(Ids::kMapWidth));
    n.cellY = uint16_t(cell(Ids::kMapHeight));
    scene.OnNPCAppear(n);
  }
}

CommandBuffer& Current(Bench& b) { return *b.canvas->GetCommandBufferManager()->CurrentBuffer(); }

// The redraw's own records (its target buffer, as the draw thread gets it)
// become the straight drawing's calls; false when none arrived.
bool CaptureCalls(Bench& b) {
  b.canvas->InspectNextTarget([&b](const CommandBuffer& buffer) {
    CommandReader reader(buffer);
    uint32_t op = 0, n = 0;
    const uint8_t* p = nullptr;
    const auto word = [&p](size_t i) {
      uint32_t v = 0;
      std::memcpy(&v, p + 4 * i, 4);
      return v;
    };
    while (reader.Next(&op, &p, &n)) {
      if (op == kOpFillRect) {
        b.fills.push_back({int32_t(word(0)), int32_t(word(1)), int32_t(word(2)), int32_t(word(3)), word(4)});
      } else if (op == kOpDrawImagePart) {
        b.source = {int32_t(word(2)), int32_t(word(1)), int32_t(word(4)), int32_t(word(3))};
      } else if (op == kOpDrawTextWide) {
        Bench::Text t{int32_t(word(1)), int32_t(word(2)), word(8), {}};
        const auto* units = reinterpret_cast<const uint16_t*>(p + 36);
        t.units.assign(units, units + word(0));
        t.units.push_back(0);
        b.texts.push_back(std::move(t));
      }
    }
  });
  b.map->Redraw();
  // While the loading screen is up the draw thread replays no target: the
  // buffer still waits in the queue then.
  CommandBufferManager* manager = b.canvas->GetCommandBufferManager();
  if (CommandBuffer* queued = manager->PopTarget()) {
    b.canvas->Inspect(*queued);
    manager->ReturnTarget(queued);
  }
  const bool captured = b.canvas->WaitInspected(std::chrono::seconds(60));
  Current(b).Reset();
  return captured && !b.fills.empty();
}

Bench& TheBench() {
  static Bench bench = [] {
    Bench b;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    b.folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "MiniMapBench-game";
    std::error_code ec;
    fs::remove_all(b.folder, ec);
    GameTools::ShellFolderOptions options;
    options.world = true;
    GameTools::WriteShellFolder(b.folder.string(), options);
    SetProgramFolder(Os::FromSystemPath(b.folder.string()));
    InstallCanvasSupport();
    RDLogCL::Instance();
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    Os::SetTickSource(&BenchTick);
    b.globals = std::make_unique<GlobalObjects>();
    GameMain::GetInstance()->SetCanvasFactoryForTest([&b](Wnd::MainWindow* window, int w, int h) {
      auto canvas = std::make_unique<MiniMapCanvas>(window, w > 0 ? w : 1024, h > 0 ? h : 768);
      b.canvas = canvas.get();
      return std::unique_ptr<DXCanvasCL>(std::move(canvas));
    });
    if (!StartGameClient() || b.canvas == nullptr) {
      b.canvas = nullptr;
      return b;
    }
    MainWindowGlobals().sleep = [](uint32_t ms) { g_benchTick += ms; };
    GameSence& scene = *GameSence::Instance();
    scene.LoadMap("town");
    b.self = RDSmartPtr<CPlayerSelf>(scene.NewPlayerSelf());
    scene.SetPlayerSelf(b.self.get());
    scene.OnPlayerAppear(RDSmartPtr<CPlayer>(b.self.get()),
                         PlayerRecord(1, GameTools::ShellWorldIds::kEntryX, GameTools::ShellWorldIds::kEntryY));
    scene.SetPlayerSelfID(1);
    Populate(scene);
    ClientEnvCL::Instance().miniMapImageId = kPicture;
    // The fonts load off the game thread: the NPC names need one.
    const auto fontDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (b.canvas->FindFont("system") == nullptr && std::chrono::steady_clock::now() < fontDeadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    b.canvas->SelectFont("system");
    // Without a font the names are left out of both sides alike.
    if (b.canvas->GetCurrentFont() == nullptr)
      std::fprintf(stderr, "MiniMapBench: the canvas has no font; NPC names are not drawn\n");
    try {
      b.map = new LittleMap("MiniMapBench", RDGetDeskTop());
    } catch (...) {
      b.map = nullptr;
    }
    if (b.map == nullptr || b.map->GetMapImage() == nullptr || scene.GetTerrain() == nullptr) {
      b.canvas = nullptr;
      return b;
    }
    b.target = std::make_unique<RenderTargetImage>(0);
    b.target->Create(b.canvas, LittleMap::kViewWidth, LittleMap::kViewHeight, 1);
    if (!CaptureCalls(b))
      b.canvas = nullptr;
    return b;
  }();
  return bench;
}

void BM_StraightDraw(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  RDSmartPtr<ITexture> picture = b.canvas->GetTexture(kPicture);
  for (auto _ : state) {
    Current(b).Reset();
    b.target->BeginRender(nullptr, 0);
    b.canvas->SetOrigin(0, 0);
    b.canvas->DrawTextureRect(0, 0, &b.source, picture, 0xFFFFFFFFu);
    for (const Bench::Fill& f : b.fills)
      b.canvas->FillRect(f.l, f.t, f.r, f.b, f.colour);
    for (const Bench::Text& t : b.texts)
      b.canvas->DrawTextWide(int32_t(t.units.size() * 2), int32_t(t.units.size() - 1), t.x, t.y, t.units.data(),
                             t.colour);
    b.canvas->SpriteFlush();
    b.target->EndRender();
  }
  state.counters["fills"] = double(b.fills.size());
  state.counters["texts"] = double(b.texts.size());
  Current(b).Reset();
}

void BM_MiniMapRedraw(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    Current(b).Reset();
    b.map->Redraw();
  }
  Current(b).Reset();
}

BENCHMARK(BM_StraightDraw)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_MiniMapRedraw)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(0.5))
    ->Repetitions(BenchRepetitions(3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const double ratio = reporter.Ratio("BM_StraightDraw", "BM_MiniMapRedraw"); ratio > 0)
    std::printf("ratio: %.2f (straight drawing time / mini map redraw time)\n", ratio);
  // The benchmarks' unit is the microsecond.
  if (const double us = reporter.Time("BM_MiniMapRedraw"); us > 0)
    std::printf("redraw: %.3f ms against the 17 ms step\n", us / 1000.0);
  std::fflush(stdout);
  benchmark::Shutdown();
  // The game's threads are still running: end as the game does.
  GameMain::GetInstance()->Shutdown();
  GameMain::GetInstance()->ReleaseCanvas();
  std::error_code ec;
  fs::remove_all(TheBench().folder, ec);
  std::_Exit(reporter.AnyFailed() ? 1 : 0);
}
