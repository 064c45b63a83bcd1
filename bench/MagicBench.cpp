// 100 live magic effects of 10 templates (loops, straight flights, homing on
// roles; blend types 0 to 4; sort types 0, 5, 6 and 7) among 40 role
// stand-ins on a map, pictures from a pack. One of the ten is a ring (create
// style 1) of effects that play once, each starting a short periodic
// sub-magic while it lives and a successor when it ends; a ring is cast
// every 700 ms, so a frame also lays out rings and makes and ends
// sub-magics and successors (about a dozen effects of theirs live at a
// time, in place of the ten effects of the other templates).
// Every 17 ms frame the game thread records what the scene asks of the
// effect manager: the ground pass, the rows of the role manager with the
// sorted effects among the roles (RoleManagerCL::DrawRow), the top pass,
// then SetCrowdLevel and Update; the canvas's draw thread replays the frame.
// Filling the rows with the roles is the scene's own work and is not timed.
// Baseline: the canvas calls those effects end up recording, made by hand
// from a list noted in one frame (per picture the blend pushes, the
// position transform and scale set, DrawImageEx with the picture id,
// position and colour, a flush, the scale restored, the pops).
//
// Prints the game thread's recording time per frame of both, their ratio
// (baseline time / manager time), and the frames per second of both with
// the draw thread's replay (CanvasFrameRounds.h says how frames are timed).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MapDescription.h"

#include "BenchSmoke.h"
#include "CanvasFrameRounds.h"
#include "ImagePackFolder.h"

namespace {

constexpr int32_t kW = 1024, kH = 768;
constexpr int kTemplates = 10;
constexpr int kEffectsPerTemplate = 10;
// The ring template, its periodic sub-magic and its successor; pictures of
// the two after the ten templates'.
constexpr int kRing = 9;
constexpr int kSpark = 10, kFade = 11, kPictureSets = 12;
constexpr int32_t kSparkId = 1000 + kSpark, kFadeId = 1000 + kFade;
constexpr uint32_t kRingEvery = 700; // ms between ring casts
constexpr int kSteadyEffects = (kTemplates - 1) * kEffectsPerTemplate;
constexpr int kRoles = 40;
constexpr int kFrames = 8;
constexpr int kSide = 64;
constexpr uint32_t kFirstPicture = 100000000; // pack 10000
// The camera's centre; the view is kW x kH around it, on a 32 x 32 map.
constexpr int32_t kCameraX = 1024, kCameraY = 512;
const int kRoundFrames = BenchSmokeRun() ? 2 : 20;
const int kRounds = BenchSmokeRun() ? 1 : 15;

GameTools::Picture EffectPicture(uint32_t seed) {
  GameTools::Picture p;
  p.width = p.height = kSide;
  p.argb.assign(kSide * kSide, 0);
  const int inset = 6 + int(seed % 5) * 3;
  for (int y = inset; y < kSide - inset; ++y)
    for (int x = inset; x < kSide - inset; ++x)
      p.argb[size_t(y) * kSide + size_t(x)] = 0xC0000000u | (seed * 0x9E3779B1u >> 8);
  return p;
}

// A canvas call the effects make, as noted in one frame.
struct CanvasOp {
  enum Kind { Push, Pop, Scale, Transform, Draw, Flush } kind;
  int32_t x = 0, y = 0;
  uint32_t a = 0, b = 0; // picture id and colour; state and value
  float sx = 1, sy = 1;
};

class MagicBenchCanvas : public FrameBenchCanvas {
public:
  using FrameBenchCanvas::FrameBenchCanvas;
  void PushRenderState(uint32_t state, uint32_t value) override {
    if (capture)
      ops.push_back({CanvasOp::Push, 0, 0, state, value});
    FrameBenchCanvas::PushRenderState(state, value);
  }
  void PopRenderState(uint32_t state) override {
    if (capture)
      ops.push_back({CanvasOp::Pop, 0, 0, state});
    FrameBenchCanvas::PopRenderState(state);
  }
  void SetScale(float sx, float sy) override {
    if (capture)
      ops.push_back({CanvasOp::Scale, 0, 0, 0, 0, sx, sy});
    FrameBenchCanvas::SetScale(sx, sy);
  }
  void SetScaleEnabled(int32_t on) override {
    if (capture)
      ops.push_back({CanvasOp::Transform, 0, 0, uint32_t(on)});
    FrameBenchCanvas::SetScaleEnabled(on);
  }
  bool DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) override {
    if (capture)
      ops.push_back({CanvasOp::Draw, x, y, id, colour});
    return FrameBenchCanvas::DrawImageEx(x, y, id, colour, frame);
  }
  void SpriteFlush() override {
    if (capture)
      ops.push_back({CanvasOp::Flush});
    FrameBenchCanvas::SpriteFlush();
  }
  bool capture = false;
  std::vector<CanvasOp> ops;
};

// A monster standing still: drawn by nobody, sorted into its row.
class BenchRole : public AttacAbleObject {
public:
  BenchRole(uint64_t id, float x, float y) : id_(id), x_(x), y_(y) {}
  void GetPos(float& x, float& y) override {
    x = x_;
    y = y_;
  }
  int IsRole() override { return 1; }
  int GetRoleType() override { return kRoleTypeMonster; }
  uint64_t GetID() override { return id_; }

private:
  uint64_t id_;
  float x_, y_;
};

// The scene, keeping its roles by id and by cell as a scene would.
class BenchScene : public IGameSence {
public:
  bool HasPlayerSelf() override { return false; }
  ITerrain* GetTerrain() override { return terrain.get(); }
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t cellX, int32_t cellY) override {
    const auto it = byCell.find(CellKey(cellX, cellY));
    return it == byCell.end() ? RDSmartPtr<AttacAbleObject>() : RDSmartPtr<AttacAbleObject>(it->second);
  }
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t id) override {
    const auto it = byId.find(id);
    return it == byId.end() ? RDSmartPtr<AttacAbleObject>() : RDSmartPtr<AttacAbleObject>(it->second);
  }
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override { return {}; }
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject&) override { return {}; }
  void AttachMagicBehind(AttacAbleObject&, int32_t) override {}
  void AttachMagicInFront(AttacAbleObject&, int32_t) override {}
  RoleManagerCL* GetRoleManager() override { return &rows; }

  void Add(const RDSmartPtr<BenchRole>& role) {
    roles.push_back(role);
    float x = 0, y = 0;
    role->GetPos(x, y);
    byId[role->GetID()] = role.get();
    byCell[CellKey(int32_t(x) / 64, int32_t(y) / 32)] = role.get();
  }
  static uint64_t CellKey(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }

  std::unique_ptr<TerrainCL> terrain;
  std::vector<RDSmartPtr<BenchRole>> roles;
  std::map<uint64_t, BenchRole*> byId;
  std::map<uint64_t, BenchRole*> byCell;
  RoleManagerCL rows;
};

// Template t: pictures kFirstPicture + t x 1000 (+ direction x 100 + frame).
CMagicTemplateCL BenchTemplate(int t) {
  struct Kind {
    int32_t move, sort, blend, directions;
  } kinds[kPictureSets] = {
      {0, 7, 0, 1}, {0, 7, 1, 1}, {0, 0, 2, 1}, {0, 5, 3, 1}, {0, 6, 4, 1}, {3, 6, 1, 8},
      {3, 0, 0, 8}, {4, 5, 2, 8}, {4, 6, 4, 8}, {0, 0, 3, 1}, {0, 6, 1, 1}, {0, 7, 2, 1},
  };
  const Kind& k = kinds[t];
  CMagicTemplateCL tpl;
  tpl.m_MagicID = 1000 + t;
  tpl.m_AniID = int32_t(kFirstPicture) + t * 1000;
  tpl.m_AniDirction = k.directions;
  tpl.m_FramePerDir = kFrames;
  tpl.m_AniSpeed = 60 + t * 10;
  tpl.m_MoveType = k.move;
  // Flights crawl, so that every effect lives through the whole run.
  tpl.m_Speed = k.move == 3 ? 30000 : 1500;
  tpl.m_AniSortType = k.sort;
  tpl.m_AniBlendType = k.blend;
  tpl.m_AniColor = int32_t(0xFFC0E0FFu);
  if (t == kRing) {
    tpl.m_AniXScale = 150;
    tpl.m_AniYScale = 80;
    tpl.m_DrawOffsets[0] = "4|-6";
    // Four effects around the target, each on its point, playing 1200 ms
    // once, a spark every 400 ms where it stands.
    tpl.m_CreateStyle = 1;
    tpl.m_CreateParam = "1";
    tpl.m_SourcePosition = 1;
    tpl.m_AniType = 2;
    tpl.m_AniSpeed = 150;
    tpl.m_SubMagicIDs = {kSparkId};
    tpl.m_CreateOccasions = {10};
    tpl.m_TimeOfCreateOccasions = {400};
    tpl.m_CreateInPlaces = {true};
    tpl.BuildSubMagicList();
  }
  if (t == kSpark || t == kFade) {
    tpl.m_AniType = 2; // 8 frames of 30 ms once
    tpl.m_AniSpeed = 30;
  }
  return tpl;
}

} // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "magic_bench";
  std::filesystem::remove_all(dir);
  std::vector<GameTools::ImageRecordData> images;
  for (int t = 0; t < kPictureSets; ++t)
    for (uint32_t d = 0; d < 8; ++d)
      for (uint32_t f = 0; f < uint32_t(kFrames); ++f) {
        const uint32_t id = kFirstPicture + uint32_t(t) * 1000u + d * 100u + f;
        images.push_back(GameTools::MakeTiledImage(id, EffectPicture(id), 21, 5, GameTools::BlockCompression::Deflate));
      }
  if (!InstallImagePackFolder(dir / "resource2", images))
    return 1;
  // Templates come from this folder (none), then from memory.
  SetProgramFolder(Os::FromSystemPath(dir.string()));
  CMagicTemplateManagerCL::EnsureLoaded(true);
  for (int t = 0; t < kPictureSets; ++t)
    CMagicTemplateManagerCL::Instance().AddTemplate(BenchTemplate(t));

  ResourceLoaderManagerCL loader(32u << 20, 4u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  auto window = Wnd::MainWindow::Create({"magic", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<MagicBenchCanvas>(window.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));

  BenchScene scene;
  const std::string map = Os::FromSystemPath((dir / "bench.map").string());
  GameTools::WriteMapFile("size 32 32\n", map);
  scene.terrain = std::make_unique<TerrainCL>(canvas.get());
  if (!scene.terrain->Read(map)) {
    std::fprintf(stderr, "could not read the map\n");
    return 1;
  }
  InstallGameSence(&scene);
  ViewCamera::Instance().MoveTo(kCameraX, kCameraY, 1);
  // Scene pixels to view pixels.
  canvas->SetOrigin(kW / 2 - kCameraX, kH / 2 - kCameraY);

  uint32_t seed = 12345;
  const auto inView = [&seed](int32_t margin, int32_t& x, int32_t& y) {
    seed = seed * 1103515245u + 12345u;
    x = kCameraX - kW / 2 + margin + int32_t((seed >> 8) % uint32_t(kW - 2 * margin));
    seed = seed * 1103515245u + 12345u;
    y = kCameraY - kH / 2 + margin + int32_t((seed >> 8) % uint32_t(kH - 2 * margin));
  };
  for (int i = 0; i < kRoles; ++i) {
    int32_t x = 0, y = 0;
    inView(64, x, y);
    scene.Add(RDSmartPtr<BenchRole>(new BenchRole((2ull << 60) | uint64_t(i + 1), float(x), float(y))));
  }
  CMagicManagerCL& magics = CMagicManagerCL::Instance();
  for (int t = 0; t < kTemplates; ++t)
    for (int i = 0; i < kEffectsPerTemplate && t != kRing; ++i) {
      MagicRequest request;
      request.m_Canvas = canvas.get();
      request.m_MagicID = 1000 + t;
      Point from, to;
      inView(96, from.x, from.y);
      inView(96, to.x, to.y);
      request.m_Points = {from, to};
      request.m_Roles.resize(2);
      if (t == 7 || t == 8)
        request.m_Roles[1] = RDSmartPtr<AttacAbleObject>(scene.roles[size_t(i * 4 + t - 7)].get());
      if (magics.CreateMagic(request) <= 0) {
        std::fprintf(stderr, "effect %d of template %d was not made\n", i, t);
        return 1;
      }
    }

  // A ring whose effects start the fade when they end.
  uint32_t nextRing = Os::GetTickCount();
  const auto castRing = [&] {
    const uint32_t now = Os::GetTickCount();
    if (int32_t(now - nextRing) < 0)
      return;
    nextRing = now + kRingEvery;
    MagicRequest request;
    request.m_Magic = magics.NewMagic(0);
    request.m_Magic->SetNextMagicID(kFadeId);
    request.m_Canvas = canvas.get();
    request.m_MagicID = 1000 + kRing;
    Point from, to;
    inView(96, from.x, from.y);
    inView(96, to.x, to.y);
    request.m_Points = {from, to};
    request.m_Roles.resize(2);
    magics.CreateMagic(request);
  };
  const auto countOf = [&magics](int32_t first, int32_t last) {
    size_t n = 0;
    for (const auto& [id, magic] : magics.GetLiveMagics())
      n += magic && magic->GetMagicID() >= first && magic->GetMagicID() <= last ? 1 : 0;
    return n;
  };

  const int32_t originX = (kCameraX - kW / 2) / 64, originY = (kCameraY - kH / 2) / 32;
  const int32_t columns = kW / 64 + 1, rows = kH / 32 + 1;
  // The scene's own part of a frame, not timed: the rows of the visible
  // cells hold the roles (and, after the frame, nothing).
  auto sceneRows = [&] {
    scene.rows.ClearRows();
    scene.rows.CreateRoleMap(originX, originY, columns, rows);
    for (const auto& role : scene.roles)
      scene.rows.AddRole(RoleManagerCL::ItemHandle(role.get()));
  };
  // What the scene asks of the effects in a frame, in its order: the
  // ground pass, the sorted effects into the rows and the rows drawn, the
  // top pass, then the crowd level and the update.
  auto frame = [&] {
    magics.RenderGround();
    magics.RenderSorted();
    for (int32_t y = originY; y <= originY + rows; ++y)
      scene.rows.DrawRow(y);
    magics.RenderTop();
    castRing();
    magics.SetCrowdLevel(1);
    magics.Update();
  };
  // Warm: every picture made and cached, rings cast and ended until as many
  // live as end (a ring plays 1200 ms); then one frame's canvas calls.
  int submitted = canvas->executed.load();
  bool sparks = false, fades = false;
  // On a busy machine a frame can take long enough that 1600 ms hold only a
  // few of them: warm on until a sub-magic and a successor were seen, for at
  // most half a minute.
  for (const uint32_t warmStart = Os::GetTickCount();;) {
    const uint32_t warmed = Os::GetTickCount() - warmStart;
    if (warmed >= 30000 || (warmed >= 1600 && sparks && fades))
      break;
    RecordBenchFrame(*canvas, submitted, false, frame, false, sceneRows);
    sparks = sparks || countOf(kSparkId, kSparkId) > 0;
    fades = fades || countOf(kFadeId, kFadeId) > 0;
  }
  size_t drawable = 0;
  for (const auto& [id, magic] : magics.GetLiveMagics())
    drawable += magic && magic->GetState() != 3 && magic->GetState() != 4 ? 1 : 0;
  canvas->capture = true;
  RecordBenchFrame(*canvas, submitted, false, frame, false, sceneRows);
  canvas->capture = false;
  const std::vector<CanvasOp> ops = canvas->ops;
  const size_t draws =
      size_t(std::count_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.kind == CanvasOp::Draw; }));
  if (!sparks || !fades || draws != drawable || draws <= size_t(kSteadyEffects) ||
      countOf(1000, 1000 + kRing - 1) != size_t(kSteadyEffects)) {
    std::fprintf(stderr, "%zu effects drawn of %zu (%zu steady), sub-magics %s, successors %s\n", draws, drawable,
                 countOf(1000, 1000 + kRing - 1), sparks ? "seen" : "never seen", fades ? "seen" : "never seen");
    return 1;
  }
  ICanvas* plain = canvas.get();
  auto byHand = [&] {
    for (const CanvasOp& op : ops) {
      switch (op.kind) {
      case CanvasOp::Push: plain->PushRenderState(op.a, op.b); break;
      case CanvasOp::Pop: plain->PopRenderState(op.a); break;
      case CanvasOp::Scale: plain->SetScale(op.sx, op.sy); break;
      case CanvasOp::Transform: plain->SetScaleEnabled(int32_t(op.a)); break;
      case CanvasOp::Draw: plain->DrawImageEx(op.x, op.y, op.a, op.b, 0); break;
      case CanvasOp::Flush: plain->SpriteFlush(); break;
      }
    }
  };

  FrameRound bestMagic{1e300, 0, 1e300}, bestHand{1e300, 0, 1e300};
  for (int round = 0; round < kRounds; ++round) {
    const FrameRound h = RunBenchFrames(*canvas, kRoundFrames, byHand);
    const FrameRound m = RunBenchFrames(*canvas, kRoundFrames, frame, sceneRows);
    bestHand.recordPerFrame = std::min(bestHand.recordPerFrame, h.recordPerFrame);
    bestHand.framesPerSecond = std::max(bestHand.framesPerSecond, h.framesPerSecond);
    bestHand.warmRecordPerFrame = std::min(bestHand.warmRecordPerFrame, h.warmRecordPerFrame);
    bestMagic.recordPerFrame = std::min(bestMagic.recordPerFrame, m.recordPerFrame);
    bestMagic.framesPerSecond = std::max(bestMagic.framesPerSecond, m.framesPerSecond);
    bestMagic.warmRecordPerFrame = std::min(bestMagic.warmRecordPerFrame, m.warmRecordPerFrame);
  }
  const size_t live = countOf(1000, 1000 + kRing - 1);
  magics.Clear();
  InstallGameSence(nullptr);
  scene.terrain.reset();
  canvas.reset();
  TextureEnvironment::SetLoader(nullptr);
  SetProgramFolder(std::string());
  std::filesystem::remove_all(dir);
  if (live != size_t(kSteadyEffects)) {
    std::fprintf(stderr, "only %zu of the %d lasting effects lived through the run\n", live, kSteadyEffects);
    return 1;
  }
  std::printf("a frame drew %zu effects, %zu of them of rings, their sub-magics and successors\n", draws,
              draws - size_t(kSteadyEffects));
  std::printf(
      "by hand (pushes, scale, DrawImageEx, flush, pops): %.1f us recording per frame, %.1f frames/s replayed\n",
      bestHand.recordPerFrame * 1e6, bestHand.framesPerSecond);
  std::printf("effect manager (passes, rows, update):            %.1f us recording per frame, %.1f frames/s replayed\n",
              bestMagic.recordPerFrame * 1e6, bestMagic.framesPerSecond);
  std::printf("second pass of a frame (caches warm): by hand %.1f us, effects %.1f us, ratio %.2f\n",
              bestHand.warmRecordPerFrame * 1e6, bestMagic.warmRecordPerFrame * 1e6,
              bestMagic.warmRecordPerFrame > 0 ? bestHand.warmRecordPerFrame / bestMagic.warmRecordPerFrame : 0.0);
  std::printf("ratio: %.2f\n", bestMagic.recordPerFrame > 0 ? bestHand.recordPerFrame / bestMagic.recordPerFrame : 0.0);
  return 0;
}
