// The scene's frame pass on a crowded town: a 256 x 256 map with objects on
// every second cell, ground effect items and moving objects, 100 players of
// six parts (AvatarBench's crowd) and 20 monsters, half of them walking, as
// GameSence::Render records it on the game thread at 1024 x 768. Baseline:
// the same visible draws of one frame (pictures, positions, colours, flushes,
// blend pushes and pops, origin changes) made straight at the canvas.
//
// Prints the recording time per frame of both (ms), their ratio (baseline /
// scene) timed right after the previous frame's replay, as a frame of the
// game meets it (cold caches), and for a second recording pass of the same
// frame (warm caches), and the frames per second of both with the replay.
// The best of several rounds counts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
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
#include "GameBaseLib/Terrain/TerrainMapRecords.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MapDescription.h"
#include "tools/MpkWriter.h"
#include "tools/TableCommands.h"

#include "BenchSmoke.h"
#include "CapturingCanvas.h"
#include "ImagePackFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 1024, kH = 768;
constexpr int kPlayers = 100, kMonsters = 20;
constexpr int kParts = 6;
// Part numbers run without a gap from kFirstPart to kMoverPart, 5101 to 5108, because main makes
// the pictures of players, monsters and movers in one loop over that range.
constexpr uint32_t kFirstPart = 5101; // the six parts of every player
constexpr uint32_t kMonsterPart = 5107;
constexpr uint32_t kMoverPart = 5108;
constexpr int kFrames = 8;
constexpr int kMapSide = 256;
constexpr int32_t kCentre = 128; // the local player's cell
constexpr uint32_t kGround = 100000001, kGround2 = 100000002, kObject = 100000003, kEffect = 100000004;
// Outside a smoke run, one Run records 3 + 20 + 20 + 20 = 63 frames.
const int kRoundFrames = BenchSmokeRun() ? 2 : 20;
const int kRounds = BenchSmokeRun() ? 1 : 7;

// The program's own tick, which main installs as the tick source. It moves by 17 per recorded
// frame, so the scene's time depends on the number of frames and not on how fast the machine
// records them.
uint32_t g_benchTick = 1000000;
uint32_t BenchTick() { return g_benchTick; }

// Makes a w x h picture that is 0 everywhere except in one filled rectangle. Right and bottom are
// exclusive: kObject's 8 to 56 fills columns 8 to 55. Nothing clips the rectangle, so it must lie
// inside the picture.
GameTools::Picture Block(int w, int h, uint32_t colour, int left, int top, int right, int bottom) {
  GameTools::Picture p;
  p.width = uint16_t(w);
  p.height = uint16_t(h);
  p.argb.assign(size_t(w) * size_t(h), 0);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      p.argb[size_t(y) * size_t(w) + size_t(x)] = colour;
  return p;
}

// Records one frame and hands it to the draw thread, as AvatarBench does:
// with `idle` the draw thread has finished every earlier frame first; with
// `warm` the body runs once untimed before the timed pass.
template <class Body>
double RecordFrame(CapturingCanvas& canvas, int& submitted, bool idle, Body body, bool warm = false) {
  // Without `idle` one earlier frame may still be waiting for the draw thread: with submitted at 5
  // the loop ends once executed reaches 4, with `idle` only at 5.
  while (canvas.executed.load() < submitted - (idle ? 0 : 1))
    Os::SleepMs(1);
  // The clocks move before the timer starts and once per frame, so the two passes of a warm frame
  // see the same moment.
  g_benchTick += 17;
  SetLogicClock(g_benchTick);
  IncrementLogicFrame();
  auto t0 = Clock::now();
  canvas.BeginFrame(1, 0xFF000000u);
  canvas.SpriteBegin();
  // Restarting the timer leaves the first pass, BeginFrame and SpriteBegin out of a warm time. The
  // frame then holds its drawing twice.
  if (warm) {
    body();
    t0 = Clock::now();
  }
  body();
  canvas.SpriteEnd();
  canvas.EndFrame();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  // The time is already taken, so handing the frame over is not part of it. `submitted` grows by
  // one per flush, and the waits compare it with `executed`.
  canvas.CommandBufferFlush();
  ++submitted;
  return seconds;
}

// Results of one Run: cold and warm are mean recording seconds per frame, fps is frames per second
// with the replay included.
struct Round {
  double cold = 0, warm = 0, fps = 0;
};

// Measures one body in three series after three untimed frames: cold and warm recording, each
// frame waiting for the draw thread first, then throughput, where recording and replay may
// overlap.
template <class Body>
Round Run(CapturingCanvas& canvas, Body body) {
  int submitted = canvas.executed.load();
  for (int i = 0; i < 3; ++i)
    RecordFrame(canvas, submitted, false, body);
  double cold = 0, warm = 0;
  for (int i = 0; i < kRoundFrames; ++i)
    cold += RecordFrame(canvas, submitted, true, body);
  for (int i = 0; i < kRoundFrames; ++i)
    warm += RecordFrame(canvas, submitted, true, body, true);
  // The frames of the warm series must be replayed before the throughput clock starts, or their
  // replay would count in it.
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const auto start = Clock::now();
  for (int i = 0; i < kRoundFrames; ++i)
    RecordFrame(canvas, submitted, false, body);
  // Waiting for the last replay before reading the clock makes fps cover drawing as well as
  // recording.
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {cold / kRoundFrames, warm / kRoundFrames, kRoundFrames / seconds};
}

// Builds the text that main turns into town.map: a line per cell, then effects and movers, whose
// positions are in pixels at 64 x 32 per cell. The effects form two rows of twenty, as i / 20 is 0
// or 1: i = 25 lies in cell (123, 136), at pixel (7872, 4352).
std::string MapDescription() {
  std::string d = "size " + std::to_string(kMapSide) + " " + std::to_string(kMapSide) + "\n";
  d.reserve(size_t(kMapSide) * kMapSide * 48);
  for (int y = 0; y < kMapSide; ++y)
    for (int x = 0; x < kMapSide; ++x) {
      d += "cell " + std::to_string(x) + " " + std::to_string(y) + " l1=" + std::to_string(kGround) +
           " l3=" + std::to_string(kGround2);
      // A chequerboard: cells (0, 0) and (1, 1) get an object, (0, 1) does not.
      if ((x + y) % 2 == 0)
        d += " obj=" + std::to_string(kObject) + " yoff=64";
      d += "\n";
    }
  // Effect items around the centre, and movers crossing it.
  for (int i = 0; i < 40; ++i)
    d += "effect " + std::to_string((kCentre - 10 + i % 20) * 64) + " " +
         std::to_string((kCentre - 12 + i / 20 * 20) * 32) + " " + std::to_string(kEffect) + " 3 0\n";
  // Eight movers, three rows apart from row 118 to row 139, each going from column 120 to 136. For
  // i = 2 that is y = 124 * 32 = 3968, x from 7680 to 8704.
  for (int i = 0; i < 8; ++i) {
    const int y = (kCentre - 10 + i * 3) * 32;
    d += "mover m" + std::to_string(i) + " part=" + std::to_string(kMoverPart) +
         " stand-ms=100 move-ms=100 speed=1000 move=1000,0 stand=0,0 points=" + std::to_string((kCentre - 8) * 64) +
         "," + std::to_string(y) + ",0;" + std::to_string((kCentre + 8) * 64) + "," + std::to_string(y) + ",4000\n";
  }
  return d;
}

} // namespace

// Writes a small game folder, loads it through the game's own classes, fills the scene, captures
// one frame of it as the baseline and then times both in turn. Returns 1 when a checked step of
// the setup fails.
int main() {
  // The final 0 keeps a driver already set in the environment. This has to come before the window
  // is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "scene_bench";
  // The early returns below leave the folder behind, so a run starts by removing what an earlier
  // one may have left.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "map");
  const std::string folder = Os::FromSystemPath(dir.string());
  SetProgramFolder(folder);
  Os::SetTickSource(&BenchTick);
  SetLogicClock(g_benchTick);

  // Pictures: ground, objects, effect, the players' six parts, the
  // monsters' body, the movers.
  std::vector<GameTools::ImageRecordData> images;
  auto add = [&images](uint32_t id, const GameTools::Picture& p) {
    images.push_back(GameTools::MakeTiledImage(id, p, 21, 5, GameTools::BlockCompression::Deflate));
  };
  add(kGround, Block(128, 128, 0xFF305030u, 0, 0, 128, 128));
  add(kGround2, Block(64, 32, 0xFF304030u, 0, 0, 64, 32));
  add(kObject, Block(64, 64, 0xFF808080u, 8, 0, 56, 64));
  add(kEffect, Block(64, 32, 0xFF602000u, 0, 0, 64, 32));
  std::string actions = "<AvatarParts>\n";
  for (uint32_t part = kFirstPart; part <= kMoverPart; ++part) {
    actions += "<P ID=\"" + std::to_string(part * 10) + "\" Action=\"0\" FrameNumber=\"" + std::to_string(kFrames) +
               "\"/>\n<P ID=\"" + std::to_string(part * 10) + "\" Action=\"2\" FrameNumber=\"" +
               std::to_string(kFrames) + "\"/>\n";
    // Gives the parts squares of different sizes, so that stacked parts do not simply cover each
    // other: 5101 % 6 = 1 gives an inset of 7 and a 50 x 50 square, 5106 gives 4 and 56 x 56.
    const int inset = 4 + int(part % 6) * 3;
    // Only actions 0 and 2 get pictures, matching the action table. The id packs its fields in
    // decimal: part 5101, action 2, d 3, f 5 is 510102305. The shift leaves 24 bits of colour, so
    // the alpha stays 0xFF.
    for (uint32_t action : {0u, 2u})
      for (uint32_t d = 0; d < 8; ++d)
        for (uint32_t f = 0; f < uint32_t(kFrames); ++f)
          add(part * 100000u + action * 1000u + d * 100u + f,
              Block(64, 64, 0xFF000000u | (part * 0x9E3779B1u >> 8), inset, inset, 64 - inset, 64 - inset));
  }
  actions += "</AvatarParts>\n";
  if (!InstallImagePackFolder(dir / "resource2", images))
    return 1;
  // The table is loaded only if it could be written, and `||` keeps that order.
  const std::string actionFile = folder + "\\resource2\\AvatarPartData.xml";
  if (!GameTools::MpkWriter::WriteFile(actionFile, std::vector<uint8_t>(actions.begin(), actions.end())) ||
      !AvatarDrawOrder::LoadActionTable(actionFile)) {
    std::fprintf(stderr, "could not write the action table\n");
    return 1;
  }
  // Names and numbers here are used again below: "town" in LoadMap, monster Id 1 as monsterId, and
  // the speed 440 as runSpeed.
  try {
    GameTools::WriteMapFile(MapDescription(), folder + "\\map\\town.map");
    GameTools::WriteTableFiles(R"({"Map": [{"Id": 1, "KeyName": "town", "Logic": "town", "Name": "Town"}],)"
                               R"( "Monster": [{"Id": 1, "Name": "Wolf", "KeyName": "wolf", "Model": )" +
                                   std::to_string(kMonsterPart) +
                                   R"(, "MoveSpeed": 440, "BodySize": 100, "Direction": 8, "StandSound": "0",)"
                                   R"( "AttackSound": "0", "DamageSound": "0", "DieSound": "0", "Dig": "0"}]})",
                               (dir / "db").string(), "xml");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not write the game folder: %s\n", e.what());
    return 1;
  }
  // Messages are dropped from here on, so that an unattended run does not stop at a box.
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(folder + "\\db");
  CDBManager::Instance()->LoadAll();
  ClientEnvCL::Instance().InitOverrideDirs();

  // TextureEnvironment is given the address of this local, and the avatar services that of
  // `settings`. Both are taken back before main returns.
  ResourceLoaderManagerCL loader(64u << 20, 4u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  UniformAvatarSettings settings;
  InstallAvatarServices({&settings, nullptr});
  auto window = Wnd::MainWindow::Create({"scene", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<CapturingCanvas>(window.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  PartFrameIndex::FollowPackUpdates(*canvas);

  auto scene = std::make_unique<GameSence>();
  GameSence::SetInstance(scene.get());
  scene->SetCanvas(canvas.get());
  scene->SetViewOffset(0, -1);
  scene->LoadMap("town");
  // Whether the map loaded is judged by the terrain being there.
  if (!scene->GetTerrain()) {
    std::fprintf(stderr, "the map did not load\n");
    return 1;
  }
  // Makes the appearance record of one player. The six looks take the six consecutive parts, 5101
  // to 5106, and the direction cycles with the id.
  auto record = [](uint64_t id, int x, int y) {
    SRoleProp r;
    r.roleId = id;
    r.sex = 1;
    r.bodyLook = uint16_t(kFirstPart);
    r.hairLook = kFirstPart + 1;
    r.wingLook = uint16_t(kFirstPart + 2);
    r.weaponLook = uint16_t(kFirstPart + 3);
    r.mountLook = uint16_t(kFirstPart + 4);
    r.shadowLook = uint16_t(kFirstPart + 5);
    r.appearCellX = uint16_t(x);
    r.appearCellY = uint16_t(y);
    r.appearDirection = uint8_t(id % 8);
    return r;
  };
  // The local player is created here and passed to OnPlayerAppear, while the crowd's calls pass an
  // empty pointer. Its id 1 must be the same in the record and in SetPlayerSelfID.
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(canvas.get())));
  scene->SetPlayerSelf(self.get());
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), record(1, kCentre, kCentre));
  scene->SetPlayerSelfID(1);
  // The fixed seed places the crowd alike on every run. The shift drops the low bits, which repeat
  // after short periods in such a generator. next(15) gives 0 to 14, so columns run from 121 to
  // 135.
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  // The crowd fills the view around the local player (16 x 24 cells).
  for (int i = 0; i < kPlayers - 1; ++i)
    scene->OnPlayerAppear({}, record(uint64_t(2 + i), kCentre - 7 + next(15), kCentre - 10 + next(22)));
  for (int i = 0; i < kMonsters; ++i) {
    MonsterAppearRecord m;
    // The high bits keep monster ids apart from the players' ids, 1 to 100.
    m.id = (uint64_t(2) << 60) | uint64_t(1 + i);
    m.monsterId = 1;
    m.cellX = uint16_t(kCentre - 7 + next(15));
    m.cellY = uint16_t(kCentre - 10 + next(22));
    m.direction = uint8_t(i % 8);
    m.runSpeed = 440;
    scene->OnMonsterAppear(m);
  }
  // Half of the monsters walk a long line across the view.
  std::vector<RDSmartPtr<CMonster>> walkers;
  for (const RDSmartPtr<CMonster>& m : scene->GetMonsterList())
    if (walkers.size() < size_t(kMonsters / 2))
      walkers.push_back(m);
  for (const RDSmartPtr<CMonster>& m : walkers) {
    int x = 0, y = 0;
    m->GetGrid(x, y);
    RoleMoveTrack* track = m->GetMoveTrack();
    // The track starts at the middle of the monster's own cell, hence half a cell, 32 and 16, is
    // added.
    track->AddGridPoint(x * 64 + 32, y * 32 + 16);
    // The line must end on the map. From columns 121 to 135, x + 200 lies beyond 255, so the walk
    // goes left: from column 125 to column 5, at x = 352.
    track->AddGridPoint((x + 200 < kMapSide ? x + 200 : x - 120) * 64 + 32, y * 32 + 16);
    track->ComputeDurations(false);
    m->SetState(kStateRun);
    if (AvatarCL* a = m->Avatar())
      a->SetAction(2);
  }
  float sx = 0, sy = 0;
  self->GetPos(sx, sy);
  const int32_t camX = int32_t(sx), camY = int32_t(sy) + 32;
  ViewCamera::Instance().MoveTo(camX, camY, 1);
  ICanvas* plain = canvas.get();
  auto frame = [&] {
    // Moves the camera's point to the middle of the screen, (512, 384). The origin is put back
    // afterwards, so that the next pass starts from 0, 0.
    plain->SetOrigin(kW / 2 - camX, kH / 2 - camY);
    scene->Render(camX, camY);
    plain->SetOrigin(0, 0);
  };
  int submitted = canvas->executed.load();
  // 3 * 8 * 8 = 192 untimed frames give pictures time to load and animations time to run before a
  // frame is captured.
  for (int i = 0; i < 3 * kFrames * 8; ++i)
    RecordFrame(*canvas, submitted, false, frame);
  // Capturing is on for a single frame and off again before the timing, so its cost is in neither
  // side.
  canvas->capture = true;
  RecordFrame(*canvas, submitted, false, frame);
  canvas->capture = false;
  // The baseline is the frame's pictures, flushes, blend states and
  // origins: its texts and scaling are left out.
  std::vector<CanvasOp> ops = canvas->captured;
  // The kept calls stay in their recorded order, which flushes, pushes, pops and origins depend
  // on.
  std::erase_if(ops, [](const CanvasOp& op) {
    return op.kind != CanvasOp::Draw && op.kind != CanvasOp::Flush && op.kind != CanvasOp::Push &&
           op.kind != CanvasOp::Pop && op.kind != CanvasOp::Origin;
  });
  size_t draws = 0;
  for (const CanvasOp& op : ops)
    draws += op.kind == CanvasOp::Draw;
  auto direct = [&] { ReplayCanvasOps(plain, ops); };

  // The starting values lose to any measured round. Each figure is picked on its own, so the best
  // cold and warm times may come from different rounds.
  Round bestScene{1e300, 1e300, 0}, bestDirect{1e300, 1e300, 0};
  for (int round = 0; round < kRounds; ++round) {
    // Both sides run in every round, so that a slow spell of the machine does not fall on one of
    // them alone.
    const Round d = Run(*canvas, direct);
    const Round s = Run(*canvas, frame);
    bestDirect.cold = std::min(bestDirect.cold, d.cold);
    bestDirect.warm = std::min(bestDirect.warm, d.warm);
    bestDirect.fps = std::max(bestDirect.fps, d.fps);
    bestScene.cold = std::min(bestScene.cold, s.cold);
    bestScene.warm = std::min(bestScene.warm, s.warm);
    bestScene.fps = std::max(bestScene.fps, s.fps);
  }
  // Roles are released before the scene, and the scene before the canvas they were made with.
  // Services and loader go last, once nothing here draws any more; the window outlives the canvas
  // until main returns.
  scene->ClearAll();
  scene->SetPlayerSelf(nullptr);
  walkers.clear();
  self.Reset();
  scene.reset();
  canvas.reset();
  InstallAvatarServices({});
  TextureEnvironment::SetLoader(nullptr);
  Wnd::ClearMessageBoxSink();
  Os::SetTickSource(nullptr);
  std::filesystem::remove_all(dir);
  std::printf("one frame: %zu pictures, %zu canvas calls, %d players and %d monsters\n", draws, ops.size(), kPlayers,
              kMonsters);
  std::printf("direct draws:  %.3f ms recording per frame, %.1f frames/s replayed\n", bestDirect.cold * 1e3,
              bestDirect.fps);
  std::printf("scene Render:  %.3f ms recording per frame, %.1f frames/s replayed\n", bestScene.cold * 1e3,
              bestScene.fps);
  std::printf("second pass of a frame (caches warm): direct %.3f ms, scene %.3f ms, ratio %.2f\n",
              bestDirect.warm * 1e3, bestScene.warm * 1e3, bestScene.warm > 0 ? bestDirect.warm / bestScene.warm : 0.0);
  // Uses the cold times: 0.5 ms for the direct draws against 1 ms for the scene prints 0.50, and
  // 1.00 means the scene costs no more than its bare draws.
  std::printf("ratio: %.2f\n", bestScene.cold > 0 ? bestDirect.cold / bestScene.cold : 0.0);
  return 0;
}
