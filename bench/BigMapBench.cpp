// The big map's view of one frame (its picture, a 200-point walking path,
// 50 NPC marks, 20 zones, 10 team marks, the own mark and 20 exit labels)
// on the game's canvas (the game
// started in the shell's game folder, the current map a 512 x 512-cell map
// whose picture is a 2048 x 2048 image), against the same calls issued
// straight into a render target of the view's size (taken from the view's
// own records, as the draw thread receives them). Both record; the view
// also hands its buffer over, as the game does.
// Prints "ratio: X" = straight drawing time / view time, goal >= 0.7, the
// milliseconds per view and those of choosing and measuring the map
// (UpdateBigMapUI) on the current map and on another one.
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
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Texture/InfoTexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "Game/Seams/BigMapRequest.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GlobalObjects.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "ShellBenchSupport.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"
#include "tools/MapDescription.h"
#include "tools/ShellFolder.h"
#include "tools/ShellWorld.h"

namespace {

namespace fs = std::filesystem;

// Starts the whole game once, offscreen, and compares the big map's drawing with a replay of its
// own calls. TheBigMapRun builds the folder, tables, scene, team and window, then
// CaptureBigMapCalls decodes one recorded view into a list of BigMapCall. BM_StraightViewDraw
// issues that list into a target of its own, while BM_BigMapView lets the window draw itself. The
// benchmarks share this one run and the canvas's current command buffer, which they reset so that
// records do not pile up. A null canvas in the run marks a failed start and makes each benchmark
// report an error.
constexpr uint32_t kBigPicture = 1990888101u;
constexpr int32_t kBigPictureSize = 2048;
constexpr int32_t kWideCells = 512;

// The game's clock for this program. It moves only when the replaced sleep function adds to it, so
// real time passing during a measurement does not change what the game sees. It is atomic because
// the game runs more than one thread.
std::atomic<uint32_t> g_bigMapTick{1000000};
uint32_t BigMapTick() { return g_bigMapTick.load(); }

// The game's canvas with the map's picture and the marks as known images
// (their sizes are all the recording needs).
class BigMapBenchCanvas : public CountingCanvasCL {
public:
  using CountingCanvasCL::CountingCanvasCL;
  // Answers the five known ids with a new texture that has only an id and a square size; other ids
  // go to the base canvas.
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    int32_t size = 0;
    switch (id) {
    case kBigPicture: size = kBigPictureSize; break;
    case BigMapWindow::kOwnMarkImage: size = 9; break;
    case BigMapWindow::kTeamMarkImage: size = 7; break;
    case BigMapWindow::kPathEndImage: size = 11; break;
    case BigMapWindow::kPathDotImage: size = 3; break;
    default: return CountingCanvasCL::GetImageTexture(id);
    }
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(uint32_t(size));
    texture->SetHeight(uint32_t(size));
    return RDSmartPtr<ITexture>(texture);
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
    // The callback runs with this lock held, so it must not call InspectNextTarget or
    // WaitInspected. The lock also makes what the callback wrote visible to the thread that
    // returns from WaitInspected.
    std::lock_guard lock(inspectLock_);
    if (inspect_ && buffer.target == inspectTarget_) {
      inspect_(buffer);
      // Clearing the callback makes the inspection happen once and is also the signal that
      // WaitInspected waits for.
      inspect_ = nullptr;
      inspected_.notify_all();
    }
  }
  // Arm this before the view is drawn, or its buffer may pass by uninspected.
  void InspectNextTarget(uint32_t target, std::function<void(const CommandBuffer&)> inspect) {
    std::lock_guard lock(inspectLock_);
    inspectTarget_ = target;
    inspect_ = std::move(inspect);
  }
  // Game thread: false when no target buffer was replayed in `limit`.
  bool WaitInspected(std::chrono::milliseconds limit) {
    std::unique_lock lock(inspectLock_);
    // The predicate is tested first, so an inspection that is already finished returns true at
    // once, as does a call with nothing armed.
    return inspected_.wait_for(lock, limit, [this] { return !inspect_; });
  }

private:
  std::mutex inspectLock_;
  std::condition_variable inspected_;
  uint32_t inspectTarget_ = 0;
  std::function<void(const CommandBuffer&)> inspect_;
};

// One call of the view's drawing, as its record gives it.
struct BigMapCall {
  uint32_t op = 0;
  // The fields are shared between the operations: fx and fy hold an image position, a sprite
  // centre or a scale, and a to d hold a rectangle, or just a and b a text position.
  uint32_t id = 0, colour = 0;
  int32_t a = 0, b = 0, c = 0, d = 0;
  float fx = 0, fy = 0;
  std::vector<uint16_t> units;
  std::string text;
};

struct BigMapRun {
  fs::path folder;
  std::unique_ptr<GlobalObjects> globals;
  // Not owned here: the canvas belongs to the unique_ptr handed to GameMain. It is set back to
  // null when a later step of the setup fails.
  BigMapBenchCanvas* canvas = nullptr;
  BigMapWindow* map = nullptr;
  RDSmartPtr<CPlayerSelf> self;
  std::vector<BigMapCall> calls;
  std::unique_ptr<RenderTargetImage> target;
  std::unique_ptr<CMonsterNPCDataMgr> placements;
};

template <size_t N>
void PutBenchText(char (&field)[N], const char* text) {
  // Clears the whole field and copies at most N - 1 bytes, so the text always ends in a zero and a
  // longer one is cut.
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

template <class R, class Fill>
void AddBenchRow(TableId id, Fill fill) {
  // The record is built as zeroed raw bytes, so fields that fill does not set are 0 or empty text.
  // Insert takes over the buffer.
  auto bytes = std::make_unique<uint8_t[]>(sizeof(R));
  std::memset(bytes.get(), 0, sizeof(R));
  fill(*reinterpret_cast<R*>(bytes.get()));
  CreateTable(id);
  GetTable(id)->Insert(std::move(bytes));
}

// The wide map's row, its 20 zones and a team of 10 on it.
void AddWideMap() {
  // Two rows with the same picture: "wide" becomes the loaded map, and "wide2" serves as the other
  // map in BM_UpdateBigMapUIOther.
  for (const char* key : {"wide", "wide2"})
    AddBenchRow<MapRecord>(TableId::Map, [key](MapRecord& m) {
      m.Id = 900;
      PutBenchText(m.KeyName, key);
      PutBenchText(m.Logic, key);
      PutBenchText(m.Name, "Wide");
      m.MiniMap = int32_t(kBigPicture);
    });
  const TableId kinds[] = {TableId::SafeRegion, TableId::StallRegion, TableId::ReliveRegion};
  // The index modulo 3 spreads the zones over the tables: 7 safe, 7 stall and 6 relive regions.
  // The last one starts at cell (380, 390), still inside the 512 cells.
  for (int32_t i = 0; i < 20; ++i)
    AddBenchRow<RegionRecord>(kinds[i % 3], [i](RegionRecord& r) {
      PutBenchText(r.KeyName, "wide");
      r.left = 20 * i;
      r.top = 10 + 20 * i;
      r.width = 12;
      r.height = 9;
    });
  // The region manager is reset and loaded again only now, after the zone rows have been added.
  CRegionDataMgr::GetInstance()->ResetForTest();
  CRegionDataMgr::GetInstance()->Load();
  // 50 NPCs standing on it and 20 exit labels.
  for (int32_t i = 0; i < 50; ++i) {
    // The key name joins the two rows of one NPC: the Npc row gives its names, the NpcGen row its
    // map and cell.
    const std::string key = "benchnpc" + std::to_string(i);
    AddBenchRow<NpcRecord>(TableId::Npc, [&](NpcRecord& n) {
      n.Id = uint16_t(700 + i);
      PutBenchText(n.Name, ("N" + std::to_string(i)).c_str());
      PutBenchText(n.Subname, ("S" + std::to_string(i)).c_str());
      PutBenchText(n.KeyName, key.c_str());
    });
    AddBenchRow<NpcGenRecord>(TableId::NpcGen, [&](NpcGenRecord& g) {
      PutBenchText(g.KeyName, key.c_str());
      PutBenchText(g.map_name, "wide");
      g.x = 10 * i;
      g.y = 500 - 9 * i;
      g.AddToMap = 1;
    });
  }
  for (int32_t i = 0; i < 20; ++i)
    AddBenchRow<MapiconRecord>(TableId::Mapicon, [i](MapiconRecord& m) {
      PutBenchText(m.KeyName, "wide");
      PutBenchText(m.JumpName, ("Road" + std::to_string(i)).c_str());
      m.MapX = 25 * i;
      m.MapY = 20 + 22 * i;
    });
}

void GiveWideTeam(uint64_t selfId) {
  TeamInfo team{};
  team.teamId = 9;
  team.leaderId = selfId;
  // Appends at memberCount and raises it, so the player is member 0 and the team has 11 entries.
  // The last of the ten others, i = 9, stands at (390, 130), so the unsigned coordinates do not
  // wrap.
  const auto put = [&team](uint64_t id, uint16_t x, uint16_t y) {
    TeamMemberInfo& info = team.members[team.memberCount++];
    info.playerId = id;
    PutBenchText(info.name, ("t" + std::to_string(id)).c_str());
    PutBenchText(info.mapName, "wide");
    info.x = x;
    info.y = y;
  };
  put(selfId, 100, 100);
  for (uint16_t i = 0; i < 10; ++i)
    put(500 + i, uint16_t(30 + 40 * i), uint16_t(400 - 30 * i));
  CTeamDataMgr::GetInstance()->OnTeamInfo(team);
}

CommandBuffer& CurrentOf(BigMapRun& b) { return *b.canvas->GetCommandBufferManager()->CurrentBuffer(); }

// The view's own records (its target buffer, as the draw thread gets it)
// become the straight drawing's calls; false when none arrived.
bool CaptureBigMapCalls(BigMapRun& b) {
  // The callback may run on the draw thread or on this one, depending on who takes the buffer from
  // the queue first.
  b.canvas->InspectNextTarget(b.map->GetViewImage()->GetId(), [&b](const CommandBuffer& buffer) {
    CommandReader reader(buffer);
    uint32_t op = 0, n = 0;
    const uint8_t* p = nullptr;
    // Reads the i-th 4-byte word of the record; memcpy avoids relying on the alignment of the
    // data.
    const auto word = [&p](size_t i) {
      uint32_t v = 0;
      std::memcpy(&v, p + 4 * i, 4);
      return v;
    };
    const auto real = [&p](size_t i) {
      float v = 0;
      std::memcpy(&v, p + 4 * i, 4);
      return v;
    };
    while (reader.Next(&op, &p, &n)) {
      BigMapCall call;
      call.op = op;
      if (op == kOpDrawImage) {
        call.id = word(0);
        call.fx = real(1);
        call.fy = real(2);
        call.colour = word(4);
      } else if (op == kOpFillRect) {
        call.a = int32_t(word(0));
        call.b = int32_t(word(1));
        call.c = int32_t(word(2));
        call.d = int32_t(word(3));
        call.colour = word(4);
      } else if (op == kOpSetSpriteCenter) {
        call.fx = real(0);
        call.fy = real(1);
      } else if (op == kOpSetTransform) {
        // Words 0 and 5 are the first two diagonal entries of a 4 x 4 matrix, the x and y scale,
        // which the straight drawing passes to SetScale.
        call.fx = real(0);
        call.fy = real(5);
      } else if (op == kOpDrawText) {
        call.a = int32_t(word(1));
        call.b = int32_t(word(2));
        call.colour = word(8);
        // Nine words (36 bytes) come before the characters; word 0 is the length, as the text is
        // not taken to end in a zero.
        call.text.assign(reinterpret_cast<const char*>(p + 36), word(0));
      } else if (op == kOpDrawTextWide) {
        call.a = int32_t(word(1));
        call.b = int32_t(word(2));
        call.colour = word(8);
        const auto* units = reinterpret_cast<const uint16_t*>(p + 36);
        call.units.assign(units, units + word(0));
        // Adds the terminating zero, so the character count is units.size() - 1 from here on.
        call.units.push_back(0);
      } else if (op != kOpSpriteFlush) {
        // Records of other kinds are left out of the list. A sprite flush has no arguments to read
        // and is stored with its op alone.
        continue;
      }
      b.calls.push_back(std::move(call));
    }
  });
  b.map->RenderView();
  CommandBufferManager* manager = b.canvas->GetCommandBufferManager();
  // Takes the target buffers still queued and inspects them here without replaying them. If the
  // draw thread was quicker, its ExecuteBuffer does the inspection and the wait below covers that
  // case.
  while (CommandBuffer* queued = manager->PopTarget()) {
    b.canvas->Inspect(*queued);
    manager->ReturnTarget(queued);
  }
  const bool captured = b.canvas->WaitInspected(std::chrono::seconds(60));
  CurrentOf(b).Reset();
  // An empty list counts as a failure, since the baseline would then time nothing.
  return captured && !b.calls.empty();
}

BigMapRun& TheBigMapRun() {
  static BigMapRun run = [] {
    BigMapRun b;
    // The last argument 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    b.folder = fs::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "BigMapBench-game";
    std::error_code ec;
    // Removes what an earlier run may have left; errors are ignored because the folder need not
    // exist.
    fs::remove_all(b.folder, ec);
    GameTools::ShellFolderOptions options;
    options.world = true;
    GameTools::WriteShellFolder(b.folder.string(), options);
    SetProgramFolder(Os::FromSystemPath(b.folder.string()));
    for (const char* name : {"wide.map", "wide2.map"})
      GameTools::WriteMapFile("size 512 512\n", Os::FromSystemPath((b.folder / "map" / name).string()));
    InstallCanvasSupport();
    RDLogCL::Instance();
    // Swallows message boxes, so that none can hold up an unattended run.
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    Os::SetTickSource(&BigMapTick);
    b.globals = std::make_unique<GlobalObjects>();
    GameMain::GetInstance()->SetCanvasFactoryForTest([&b](Wnd::MainWindow* window, int w, int h) {
      auto canvas = std::make_unique<BigMapBenchCanvas>(window, w > 0 ? w : 1024, h > 0 ? h : 768);
      // The plain pointer is kept before ownership moves to the game. It stays null if the start
      // never asks for a canvas, which the check after StartGameClient catches.
      b.canvas = canvas.get();
      return std::unique_ptr<DXCanvasCL>(std::move(canvas));
    });
    if (!StartGameClient() || b.canvas == nullptr) {
      b.canvas = nullptr;
      return b;
    }
    // Sleeping moves the fake clock forward by the same time instead of waiting.
    MainWindowGlobals().sleep = [](uint32_t ms) { g_bigMapTick += ms; };
    AddWideMap();
    // Loaded after AddWideMap has added the NPC rows. The run keeps the store alive because the
    // window is given only a pointer to it.
    b.placements = std::make_unique<CMonsterNPCDataMgr>();
    b.placements->Load();
    BigMapWindow::SetPlacementStore(b.placements.get());
    GameSence& scene = *GameSence::Instance();
    scene.LoadMap("wide");
    b.self = RDSmartPtr<CPlayerSelf>(scene.NewPlayerSelf());
    scene.SetPlayerSelf(b.self.get());
    SRoleProp record;
    // The same id 1 is used for SetPlayerSelfID and GiveWideTeam below, and cell (100, 100)
    // matches the player's entry in the team.
    record.roleId = 1;
    record.SetName("self", SRoleProp::kNameSize);
    record.sex = 1;
    record.appearCellX = 100;
    record.appearCellY = 100;
    record.appearDirection = 4;
    scene.OnPlayerAppear(RDSmartPtr<CPlayer>(b.self.get()), record);
    scene.SetPlayerSelfID(1);
    GiveWideTeam(1);
    // A path of 200 cells winding away from the player.
    for (int32_t i = 0; i < 200; ++i)
      b.self->GetPathRecord()->points.push_back({float(101 + i), float(100 + (i / 20) * 3), 0});
    try {
      b.map = new BigMapWindow("BigMapWindow");
    } catch (...) {
      b.map = nullptr;
    }
    // Without a terrain the map did not load, and the benchmark on the current map would have no
    // size to take from it.
    if (b.map == nullptr || scene.GetTerrain() == nullptr) {
      b.canvas = nullptr;
      return b;
    }
    b.map->UpdateBigMapUI(nullptr);
    // Raises the event on the boxes of the three zone kinds; a box that is not found is skipped.
    for (const char* box : {"SafeCB", "StallCB", "ReliveCB"})
      if (auto* check = dynamic_cast<RDWnd2DBaseCL*>(b.map->TryFindChildM(box)))
        check->RaiseEventM(1002, EventDataD(check, 0, 1, 1));
    b.map->UpDatedataM();
    if (b.map->GetViewImage() == nullptr) {
      b.canvas = nullptr;
      return b;
    }
    // The baseline's own target has the view's size, so both sides record for the same area.
    b.target = std::make_unique<RenderTargetImage>(0);
    b.target->Create(b.canvas, BigMapWindow::kViewWidth, BigMapWindow::kViewHeight, 1);
    // Comes last, because it needs the finished window and its view image, whose id selects the
    // buffer to inspect.
    if (!CaptureBigMapCalls(b))
      b.canvas = nullptr;
    return b;
  }();
  return run;
}

void BM_StraightViewDraw(benchmark::State& state) {
  BigMapRun& b = TheBigMapRun();
  if (!b.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  DXCanvas* canvas = b.canvas;
  for (auto _ : state) {
    // Empties the current buffer each round, so that the records of earlier rounds do not make it
    // grow.
    CurrentOf(b).Reset();
    b.target->BeginRender(nullptr, 0);
    canvas->SetOrigin(0, 0);
    for (const BigMapCall& c : b.calls)
      switch (c.op) {
      case kOpDrawImage: canvas->DrawImageEx(int32_t(c.fx), int32_t(c.fy), c.id, c.colour, 0); break;
      case kOpFillRect: canvas->FillRect(c.a, c.b, c.c, c.d, c.colour); break;
      case kOpSetSpriteCenter: canvas->SetSpriteCenter(c.fx, c.fy, 0.0f); break;
      case kOpSetTransform: canvas->SetScale(c.fx, c.fy); break;
      case kOpDrawText: canvas->DrawText(c.a, c.b, c.text.c_str(), c.colour); break;
      case kOpDrawTextWide:
        // The byte size includes the terminating zero and the character count does not: two
        // characters are stored as 3 units, giving 6 bytes and a count of 2.
        canvas->DrawTextWide(int32_t(c.units.size() * 2), int32_t(c.units.size() - 1), c.a, c.b, c.units.data(),
                             c.colour);
        break;
      default: canvas->SpriteFlush(); break;
      }
    b.target->EndRender();
  }
  state.counters["calls"] = double(b.calls.size());
  CurrentOf(b).Reset();
}

void BM_BigMapView(benchmark::State& state) {
  BigMapRun& b = TheBigMapRun();
  if (!b.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    CurrentOf(b).Reset();
    b.map->RenderView();
  }
  CurrentOf(b).Reset();
}

// The current map (its size from the loaded terrain), and another map of
// the same size (its size from its file's header).
void RunUpdateBigMapUI(benchmark::State& state, const BigMapRequest* request) {
  BigMapRun& b = TheBigMapRun();
  if (!b.canvas) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state)
    b.map->UpdateBigMapUI(request);
  // Goes back to the current map, so that a benchmark running afterwards does not find the window
  // on "wide2".
  b.map->UpdateBigMapUI(nullptr);
  CurrentOf(b).Reset();
}
void BM_UpdateBigMapUICurrent(benchmark::State& state) { RunUpdateBigMapUI(state, nullptr); }
void BM_UpdateBigMapUIOther(benchmark::State& state) {
  const BigMapRequest other{"", "wide2"};
  RunUpdateBigMapUI(state, &other);
}

// The reporter skips the aggregate rows and keeps the quickest of the three repetitions.
BENCHMARK(BM_StraightViewDraw)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(0.5))
    ->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_BigMapView)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_UpdateBigMapUICurrent)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(0.5))
    ->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_UpdateBigMapUIOther)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(0.5))
    ->Repetitions(BenchRepetitions(3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A ratio is printed only when it is above 0.
  if (const double ratio = reporter.Ratio("BM_StraightViewDraw", "BM_BigMapView"); ratio > 0)
    std::printf("ratio: %.2f (straight drawing time / big map view time)\n", ratio);
  // The benchmarks' unit is the microsecond.
  if (const double us = reporter.Time("BM_BigMapView"); us > 0)
    std::printf("view: %.3f ms per redraw against the 17 ms step\n", us / 1000.0);
  if (const double us = reporter.Time("BM_UpdateBigMapUICurrent"); us > 0)
    std::printf("UpdateBigMapUI: %.3f ms on the current map of 512 x 512 cells\n", us / 1000.0);
  if (const double us = reporter.Time("BM_UpdateBigMapUIOther"); us > 0)
    std::printf("UpdateBigMapUI: %.3f ms on another map of 512 x 512 cells (its file's header)\n", us / 1000.0);
  // _Exit below need not flush the standard streams, so the printed figures are written out here.
  std::fflush(stdout);
  benchmark::Shutdown();
  // The game's threads are still running: end as the game does.
  GameMain::GetInstance()->Shutdown();
  GameMain::GetInstance()->ReleaseCanvas();
  std::error_code ec;
  fs::remove_all(TheBigMapRun().folder, ec);
  // Leaves without running static destructors, so the shared run's game objects are not torn down
  // after the game has shut down. A failed benchmark still gives exit code 1.
  std::_Exit(reporter.AnyFailed() ? 1 : 0);
}
