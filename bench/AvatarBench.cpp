// 100 avatars of six parts each (pictures from a pack, warm caches), as the
// scene draws them: every frame each avatar's UpdateFrame and Draw are
// recorded on the game thread, and the canvas's draw thread replays the
// frame. Baseline: the same 600 pictures at the same places drawn straight
// with DrawImageEx, each followed by SpriteFlush (what the avatars end up
// recording, without choosing frames, orders and pictures).
//
// Prints the game thread's recording time per frame of both, their ratio
// (baseline time / avatar time), and the frames per second of both with
// the draw thread's replay. The recording is timed while the draw thread is
// idle; the best of several rounds counts (other work on the machine only
// slows a round). The ratio is taken as a frame of the game meets it: right
// after the replay of the previous frame, which leaves little of the
// avatars' memory in the game thread's caches. A second figure times a
// second recording pass of the same frame, with those caches warm.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarServices.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"

#include "BenchSmoke.h"
#include "CanvasFrameRounds.h"
#include "ImagePackFolder.h"

namespace {

constexpr int32_t kW = 1024, kH = 768;
constexpr int kAvatars = 100;
constexpr int kParts = 6;
constexpr uint32_t kFirstPart = 5101; // avatar image classes
constexpr int kFrames = 8;            // frames of the stand action
constexpr int kSide = 64;
// The best round counts: other work on the machine only slows a round. A
// smoke run measures one short round.
const int kRoundFrames = BenchSmokeRun() ? 2 : 20;
const int kRounds = BenchSmokeRun() ? 1 : 7;

GameTools::Picture Picture(uint32_t part, uint32_t seed) {
  GameTools::Picture p;
  p.width = p.height = kSide;
  p.argb.assign(kSide * kSide, 0);
  // An opaque block that differs per part, transparent around it.
  const int inset = 4 + int(part % 6) * 3;
  for (int y = inset; y < kSide - inset; ++y)
    for (int x = inset; x < kSide - inset; ++x)
      p.argb[size_t(y) * kSide + size_t(x)] = 0xFF000000u | (seed * 0x9E3779B1u >> 8);
  return p;
}

struct Placed {
  int32_t x, y;
  uint32_t id;
};

class BenchCanvas : public FrameBenchCanvas {
public:
  using FrameBenchCanvas::FrameBenchCanvas;
  // While capturing, every picture drawn is noted (both sides pass here).
  bool DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) override {
    if (capture && texture)
      captured.push_back({x, y, texture->GetId()});
    return FrameBenchCanvas::DrawTexture(x, y, std::move(texture), colour, frame);
  }
  bool capture = false;
  std::vector<Placed> captured;
};

class StandSettings : public IAvatarSettingSource {
public:
  const std::vector<int32_t>* GetAvatarSetting(int32_t key) override { return key == 0 ? &list_ : nullptr; }

private:
  std::vector<int32_t> list_ = std::vector<int32_t>(25, 120);
};

struct Scene {
  std::vector<RDSmartPtr<AvatarCL>> avatars;
  std::vector<std::pair<int32_t, int32_t>> feet;
};

} // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path dir = std::filesystem::current_path() / "avatar_bench";
  std::filesystem::remove_all(dir);
  std::vector<GameTools::ImageRecordData> images;
  std::string actions = "<AvatarParts>\n";
  for (uint32_t part = kFirstPart; part < kFirstPart + kParts; ++part) {
    actions +=
        "<P ID=\"" + std::to_string(part * 10) + "\" Action=\"0\" FrameNumber=\"" + std::to_string(kFrames) + "\"/>\n";
    for (uint32_t d = 0; d < 8; ++d)
      for (uint32_t f = 0; f < uint32_t(kFrames); ++f)
        images.push_back(GameTools::MakeTiledImage(part * 100000u + d * 100u + f, Picture(part, d * 100 + f), 21, 5,
                                                   GameTools::BlockCompression::Deflate));
  }
  actions += "</AvatarParts>\n";
  if (!InstallImagePackFolder(dir / "resource2", images))
    return 1;
  const std::string actionFile = Os::FromSystemPath((dir / "AvatarPartData.xml").string());
  if (!GameTools::MpkWriter::WriteFile(actionFile, std::vector<uint8_t>(actions.begin(), actions.end())) ||
      !AvatarDrawOrder::LoadActionTable(actionFile)) {
    std::fprintf(stderr, "could not write the action table\n");
    return 1;
  }
  ResourceLoaderManagerCL loader(32u << 20, 4u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  StandSettings settings;
  InstallAvatarServices({&settings, nullptr});

  auto window = Wnd::MainWindow::Create({"avatars", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<BenchCanvas>(window.get(), 0, kW, kH, 0, 1);
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));
  PartFrameIndex::FollowPackUpdates(*canvas);

  AvatarDrawOrder order;
  Scene scene;
  uint32_t seed = 12345;
  for (int i = 0; i < kAvatars; ++i) {
    RDSmartPtr<AvatarCL> a(new AvatarCL(canvas.get(), &order));
    for (int slot = 0; slot < kParts; ++slot)
      a->SetPart(slot, int32_t(kFirstPart) + slot, 0);
    a->SetDir(i % 8);
    seed = seed * 1103515245u + 12345u;
    scene.feet.push_back({32 + int32_t((seed >> 8) % (kW - 64)), 32 + int32_t((seed >> 16) % (kH - 64))});
    scene.avatars.push_back(a);
  }
  auto avatars = [&] {
    for (size_t i = 0; i < scene.avatars.size(); ++i) {
      scene.avatars[i]->UpdateFrame();
      scene.avatars[i]->Draw(scene.feet[i].first, scene.feet[i].second, 1, 0xFFFFFFFFu);
    }
  };
  // Warm: every picture made and cached; then one frame's pictures noted.
  int submitted = canvas->executed.load();
  for (int i = 0; i < 2 * kFrames * 8; ++i)
    RecordBenchFrame(*canvas, submitted, false, avatars);
  canvas->capture = true;
  RecordBenchFrame(*canvas, submitted, false, avatars);
  canvas->capture = false;
  const std::vector<Placed> pictures = canvas->captured;
  if (pictures.size() != size_t(kAvatars * kParts)) {
    std::fprintf(stderr, "an avatar frame drew %zu pictures, not %d\n", pictures.size(), kAvatars * kParts);
    return 1;
  }
  ICanvas* plain = canvas.get();
  auto direct = [&] {
    for (const Placed& p : pictures) {
      plain->DrawImageEx(p.x, p.y, p.id, 0xFFFFFFFFu, 0);
      plain->SpriteFlush();
    }
  };

  FrameRound bestAvatar{1e300, 0, 1e300}, bestDirect{1e300, 0, 1e300};
  for (int round = 0; round < kRounds; ++round) {
    const FrameRound d = RunBenchFrames(*canvas, kRoundFrames, direct);
    const FrameRound a = RunBenchFrames(*canvas, kRoundFrames, avatars);
    bestDirect.recordPerFrame = std::min(bestDirect.recordPerFrame, d.recordPerFrame);
    bestDirect.framesPerSecond = std::max(bestDirect.framesPerSecond, d.framesPerSecond);
    bestAvatar.recordPerFrame = std::min(bestAvatar.recordPerFrame, a.recordPerFrame);
    bestAvatar.framesPerSecond = std::max(bestAvatar.framesPerSecond, a.framesPerSecond);
    bestDirect.warmRecordPerFrame = std::min(bestDirect.warmRecordPerFrame, d.warmRecordPerFrame);
    bestAvatar.warmRecordPerFrame = std::min(bestAvatar.warmRecordPerFrame, a.warmRecordPerFrame);
  }
  canvas.reset();
  InstallAvatarServices({});
  TextureEnvironment::SetLoader(nullptr);
  std::filesystem::remove_all(dir);
  std::printf("direct DrawImageEx + SpriteFlush: %.1f us recording per frame, %.1f frames/s replayed\n",
              bestDirect.recordPerFrame * 1e6, bestDirect.framesPerSecond);
  std::printf("avatars UpdateFrame + Draw:       %.1f us recording per frame, %.1f frames/s replayed\n",
              bestAvatar.recordPerFrame * 1e6, bestAvatar.framesPerSecond);
  // The second pass of a frame: what is left of the gap once the avatars'
  // and parts' own memory is back in the caches.
  std::printf("second pass of a frame (caches warm): direct %.1f us, avatars %.1f us, ratio %.2f\n",
              bestDirect.warmRecordPerFrame * 1e6, bestAvatar.warmRecordPerFrame * 1e6,
              bestAvatar.warmRecordPerFrame > 0 ? bestDirect.warmRecordPerFrame / bestAvatar.warmRecordPerFrame : 0.0);
  std::printf("ratio: %.2f\n",
              bestAvatar.recordPerFrame > 0 ? bestDirect.recordPerFrame / bestAvatar.recordPerFrame : 0.0);
  return 0;
}
