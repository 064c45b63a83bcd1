// Text drawing with cached glyphs against image drawing, through the whole
// canvas: a frame of 2,000 CJK glyphs (50 texts of 40 characters, every
// glyph already on its page) recorded on the game thread and replayed by
// the draw thread, against a frame of 2,000 image draws by id of a pack
// image as large as a glyph's quad, recorded and replayed the same way. Frames of both kinds
// alternate in rounds; the best round of each counts.
//
// Also the same 2,000 glyphs as 100 texts of 20 characters against the same
// image frames: every text ends with an order mark of the sprite rather than
// a flush, so consecutive short texts are drawn in one batch ("short texts
// ... ratio", text frames per second / image frames per second).
//
// Also measured: the first-time cost of a glyph, rasterised by FreeType and
// written into its page (rendering copy) or only measured (game copy).
//
// Prints frames per second of both, the per-glyph and per-image cost, the
// first-time costs and "ratio: X" = image frame time / text frame time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/FTFontCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MainWindow.h"
#include "tools/ImageRecordWriter.h"

#include "ImagePackFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kW = 800, kH = 600;
constexpr int kTexts = 50, kCharsPerText = 40, kGlyphs = kTexts * kCharsPerText;
constexpr uint32_t kImageId = 100000001u, kSide = 16;
constexpr int kFrames = 10;
constexpr int kRounds = 6;

class CountingCanvas : public DXCanvas {
public:
  CountingCanvas(Wnd::MainWindow* window) : DXCanvas(window, 0, kW, kH, 0, 1) {}
  ~CountingCanvas() override {
    if (GetDrawThread())
      GetDrawThread()->Stop(kWaitInfinite);
  }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvas::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  std::atomic<int> executed{0};
};

// GB2312 characters of the first level, in code order from `first`.
std::string Hanzi(int count, int first) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    const int row = 0xB0 + i / 94, col = 0xA1 + i % 94;
    out += char(row);
    out += char(col);
  }
  return out;
}

struct Placement {
  int32_t x, y;
};

std::vector<Placement> Spread(int count, int32_t w, int32_t h) {
  std::vector<Placement> out;
  uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back({int32_t((seed >> 8) % uint32_t(kW - w)), int32_t((seed >> 16) % uint32_t(kH - h))});
  }
  return out;
}

template <class Record>
double Round(CountingCanvas& canvas, Record record) {
  int submitted = canvas.executed.load();
  auto frame = [&] {
    SetLogicClock(GetLogicClock() + 20);
    canvas.BeginFrame(1, 0xFF000000u);
    canvas.SpriteBegin();
    record();
    canvas.SpriteEnd();
    canvas.EndFrame();
    while (canvas.executed.load() < submitted - 1)
      Os::SleepMs(1);
    canvas.CommandBufferFlush();
    ++submitted;
  };
  for (int i = 0; i < 3; ++i)
    frame(); // warm: glyphs and textures made
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i)
    frame();
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  return kFrames / std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds per glyph made for the first time.
double FirstTime(const std::vector<uint8_t>& face, bool metricsOnly, const std::string& text) {
  FTFontCL font(nullptr, false, metricsOnly);
  font.Create(nullptr, "first", face.data(), uint32_t(face.size()), 0, 16, 0, nullptr, false);
  const auto start = Clock::now();
  font.PrepareText(text.c_str());
  return std::chrono::duration<double>(Clock::now() - start).count() * 1e9 / double(text.size() / 2);
}

} // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::string faceFile = Gfx::FindSystemFontFile("wqy-microhei.ttc");
  if (faceFile.empty()) {
    std::fprintf(stderr, "no CJK font file\n");
    return 1;
  }
  const std::vector<uint8_t> face = Os::ReadWholeFile(faceFile).value_or(std::vector<uint8_t>());
  const std::string hanzi = Hanzi(kCharsPerText, 0);
  // The largest font whose glyph quads (advance + 1 wide, cell high) fit
  // the 16 x 16 image, so that both frames cover about the same pixels.
  int32_t fontHeight = 16;
  uint32_t quadW = 0, quadH = 0;
  for (; fontHeight > 8; --fontHeight) {
    FTFontCL probe(nullptr, false, true);
    probe.Create(nullptr, "probe", face.data(), uint32_t(face.size()), 0, fontHeight, 0, nullptr, false);
    probe.PrepareText(hanzi.c_str());
    const auto* b = reinterpret_cast<const uint8_t*>(hanzi.data());
    quadW = quadH = 0;
    for (size_t i = 0; i + 1 < hanzi.size(); i += 2) {
      const auto& g = probe.Glyph(uint16_t(b[i] * 256 + b[i + 1]));
      quadW = std::max(quadW, g.advance + 1u);
      quadH = std::max(quadH, uint32_t(g.cellHeight));
    }
    if (quadW <= kSide && quadH <= kSide)
      break;
  }
  const std::filesystem::path dir = std::filesystem::current_path() / "font_bench_packs";
  GameTools::Picture picture;
  picture.width = picture.height = uint16_t(kSide);
  picture.argb.assign(size_t(kSide) * kSide, 0xFFFFFFFFu);
  if (!InstallImagePackFolder(
          dir, {GameTools::MakeTiledImage(kImageId, picture, 26, 4, GameTools::BlockCompression::Deflate)}))
    return 1;
  ResourceLoaderManagerCL loader(8u << 20, 1u << 20, PackDataGetBridge::Instance());
  TextureEnvironment::SetLoader(&loader);
  InstallTextureSupport();
  InstallFontSupport();
  FontSetting setting;
  setting.FontUseName = "system";
  setting.FontName = "wqy-microhei.ttc";
  setting.FontType = 1;
  setting.FontHeight = fontHeight;
  FontSettings::Instance().Add(setting);

  auto window = Wnd::MainWindow::Create({"fonts", kW, kH, false, true});
  if (!window)
    return 1;
  auto canvas = std::make_unique<CountingCanvas>(window.get());
  canvas->Init(0);
  canvas->InstallImageTable(MakeImageTable(*ReadPackInfo::Instance()->GetIndexView()));

  const std::vector<Placement> texts = Spread(kTexts, kCharsPerText * 16, 16);
  const std::vector<Placement> images = Spread(kGlyphs, int32_t(kSide), int32_t(kSide));
  auto textFrame = [&] {
    canvas->SelectFont("system");
    for (const Placement& p : texts)
      canvas->DrawText(p.x, p.y, hanzi.c_str(), 0xFFFFFFFFu);
  };
  const std::string shortText = hanzi.substr(0, 40);
  const std::vector<Placement> shortTexts = Spread(2 * kTexts, 20 * 16, 16);
  auto shortTextFrame = [&] {
    canvas->SelectFont("system");
    for (const Placement& p : shortTexts)
      canvas->DrawText(p.x, p.y, shortText.c_str(), 0xFFFFFFFFu);
  };
  auto imageFrame = [&] {
    for (const Placement& p : images)
      canvas->DrawImage(p.x, p.y, kImageId, 0);
  };
  double textFps = 0, imageFps = 0, shortFps = 0;
  for (int round = 0, rounds = BenchSmokeRun() ? 1 : kRounds; round < rounds; ++round) {
    imageFps = std::max(imageFps, Round(*canvas, imageFrame));
    textFps = std::max(textFps, Round(*canvas, textFrame));
    shortFps = std::max(shortFps, Round(*canvas, shortTextFrame));
  }
  canvas.reset();
  window.reset();
  TextureEnvironment::SetLoader(nullptr);
  std::filesystem::remove_all(dir);

  const std::string many = Hanzi(3000, 100);
  const double renderNs = FirstTime(face, false, many);
  const double measureNs = FirstTime(face, true, many);

  std::printf("text frames (%d cached glyphs, font height %d, quads up to %ux%u): %.1f frames/s, %.0f ns per glyph\n",
              kGlyphs, fontHeight, quadW, quadH, textFps, 1e9 / textFps / kGlyphs);
  std::printf("image frames (%d draws of %ux%u): %.1f frames/s, %.0f ns per image\n", kGlyphs, kSide, kSide, imageFps,
              1e9 / imageFps / kGlyphs);
  std::printf("short texts (%d of 20 characters): %.1f frames/s, %.0f ns per glyph, ratio %.2f\n", 2 * kTexts, shortFps,
              1e9 / shortFps / kGlyphs, shortFps / imageFps);
  std::printf("first-time glyph: %.0f ns rasterised into its page, %.0f ns measured only\n", renderNs, measureNs);
  std::printf("ratio: %.2f\n", textFps > 0 && imageFps > 0 ? textFps / imageFps : 0.0);
  return 0;
}
