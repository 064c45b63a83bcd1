// A web box being resized by a drag: each step makes both backgrounds of an
// 800 x 600 box (tile 16; the placeholder skins) anew, against the least
// such a picture costs with Cairo: one repeating pattern fill per tile kind
// (corners, edges, inner fill) over one picture, for both looks. Prints
// "ratio: X" = Cairo time / project time and the milliseconds per step.
#include "BenchSmoke.h"
#include "BestTimeReporter.h"
#include "Game/Web/CGdiPlusBmp.h"
#include "Game/Web/CImageResMgr.h"
#include "Game/Web/GWebBox.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Os/SystemPath.h"
#include "tools/webboxskin/WebBoxSkinWriter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

struct Skins {
  fs::path root;
  std::unique_ptr<CImageResMgr> store;
  bool ok = false;
  Skins() {
    root = fs::temp_directory_path() / ("WebBoxSkinBench-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    std::string error;
    const std::string program = Os::FromSystemPath(root.string());
    ok = GameTools::WriteWebBoxSkin(program, 0, "", &error);
    store = std::make_unique<CImageResMgr>(program);
    ok = ok && store->LoadBkImages();
    GWebBox::SetSkinStore(store.get());
  }
  ~Skins() {
    GWebBox::SetSkinStore(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Skins& GetSkins() {
  static Skins skins;
  return skins;
}

// One pattern fill of a tile over a rectangle.
void PatternFill(cairo_t* cr, const CGdiPlusBmp* tile, double x, double y, double w, double h) {
  cairo_set_source_surface(cr, tile->Image()->Surface(), x, y);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void BM_CairoPatternFills(benchmark::State& state) {
  Skins& skins = GetSkins();
  if (!skins.ok)
    state.SkipWithError("no skins");
  const CImageResMgr& s = *skins.store;
  auto part = [&](int p) { return s.Image(0, p); };
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  int step = 0;
  for (auto _ : state) {
    const int w = 800 + (step++ & 1), h = 600, e = 16;
    for (int look = 0; look < 2; ++look) {
      cairo_t* cr = cairo_create(picture);
      PatternFill(cr, part(CImageResMgr::kC), e, e, w - 2 * e, h - 2 * e);
      PatternFill(cr, part(look ? CImageResMgr::kT : CImageResMgr::kTH), e, 0, w - 2 * e, e);
      PatternFill(cr, part(CImageResMgr::kB), e, h - e, w - 2 * e, e);
      PatternFill(cr, part(CImageResMgr::kL), 0, e, e, h - 2 * e);
      PatternFill(cr, part(CImageResMgr::kR), w - e, e, e, h - 2 * e);
      PatternFill(cr, part(look ? CImageResMgr::kLT : CImageResMgr::kLTH), 0, 0, e, e);
      PatternFill(cr, part(look ? CImageResMgr::kRT : CImageResMgr::kRTH), w - e, 0, e, e);
      PatternFill(cr, part(CImageResMgr::kLB), 0, h - e, e, e);
      PatternFill(cr, part(CImageResMgr::kRB), w - e, h - e, e, e);
      cairo_destroy(cr);
    }
    cairo_surface_flush(picture);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(picture));
  }
  cairo_surface_destroy(picture);
}

void BM_WebBoxBackgrounds(benchmark::State& state) {
  Skins& skins = GetSkins();
  if (!skins.ok)
    state.SkipWithError("no skins");
  WebBoxParam param;
  param.name = "Shop window";
  GWebBox box(1, param, true);
  int step = 0;
  for (auto _ : state) {
    // A drag's resize step: a new size, both looks made anew.
    box.OnSize(800 + (step++ & 1), 600);
    benchmark::DoNotOptimize(box.Background(false));
  }
  if (!box.Background(true))
    state.SkipWithError("no background");
}

BENCHMARK(BM_CairoPatternFills)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(BM_WebBoxBackgrounds)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BM_CairoPatternFills", "BM_WebBoxBackgrounds");
  if (ratio > 0) {
    std::printf("ms per resize step: %.3f\n", reporter.Time("BM_WebBoxBackgrounds") / 1e6);
    std::printf("ratio: %.2f\n", ratio);
  }
  benchmark::Shutdown();
  return reporter.AnyFailed() ? 1 : 0;
}
