/*
 * Gathers the process's render counters and turns them into overlay text. Draws, logic steps and
 * frames build up in live counters; RollOver turns them into snapshots, and the overlay reads
 * those, so its figures hold steady between roll-overs. Surfaces, cache size and pool counts are
 * read live.
 */
#include "Core/Texture/RenderStatistics.h"

#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Texture/TextureTilePool.h"

RenderStatistics& GetRenderStatistics() noexcept {
  static RenderStatistics statistics;
  return statistics;
}

void RenderStatistics::RollOver() noexcept {
  // Copied, not cleared: ClearDrawCounts empties the live counts, so a roll-over between that call
  // and the next draws would store zeros.
  for (int32_t g = 0; g < kGroups; ++g)
    lastDrawCounts[size_t(g)].store(drawCounts[size_t(g)].load(std::memory_order_relaxed), std::memory_order_relaxed);
  // The exchange reads and zeroes in one step, so an increment from another thread lands in this
  // period or the next and is not lost.
  logicFps.store(logicSteps.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
  renderFps.store(frames.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
}

void RenderStatistics::DrawOverlayLines(const LineSink& sink, const TextureTilePool* pool) {
  if (!overlayShown)
    return;
  constexpr int32_t kX = 10;
  constexpr uint32_t kColour = 0xFFFFFF00u;
  char text[128];
  // With two groups drawn, their lines stand at 120 and 131, the total at 142, Logic FPS at 173,
  // and the pool table starts at 247.
  int32_t y = 120;
  int32_t total = 0;
  for (int32_t group = 0; group < kGroups; ++group) {
    const int32_t n = lastDrawCounts[size_t(group)].load(std::memory_order_relaxed);
    if (n == 0)
      continue;
    std::snprintf(text, sizeof text, "%d Render Count: %d", group, n);
    sink(kX, y, text, kColour);
    total += n;
    y += 11;
  }
  std::snprintf(text, sizeof text, "Total Render Count: %d", total);
  sink(kX, y, text, kColour);
  std::snprintf(text, sizeof text, "Logic FPS: %d", logicFps.load());
  sink(kX, y + 31, text, kColour);
  std::snprintf(text, sizeof text, "Render FPS: %d", renderFps.load());
  sink(kX, y + 42, text, kColour);
  std::snprintf(text, sizeof text, "Surface Number: %d", surfaces.load());
  sink(kX, y + 53, text, kColour);
  std::snprintf(text, sizeof text, "Cache List Size: %d", cacheListSize.load());
  sink(kX, y + 64, text, kColour);
  if (pool) {
    // Display order of the classes and their labels.
    static const struct {
      int32_t cls;
      const char* label;
    } kLines[TextureTilePool::kClassCount] = {{16, "64256"}, {0, "128128"}, {1, "12864"}, {2, "12832"},  {3, "12816"},
                                              {4, "64128"},  {5, "6464"},   {6, "6432"},  {7, "6416"},   {8, "32128"},
                                              {9, "3264"},   {10, "3232"},  {11, "3216"}, {12, "16128"}, {13, "1664"},
                                              {14, "1632"},  {15, "1616"}};
    int32_t lineY = y + 105;
    for (const auto& line : kLines) {
      const int32_t alloc = pool->AllocCount(line.cls);
      const int32_t left = pool->FreeCount(line.cls);
      // Count is what the pool has handed out: 10 allocated with 3 free shows Count 7, Left 3.
      std::snprintf(text, sizeof text, "%s Count: %d, Left: %d, Alloc: %d", line.label, alloc - left, left, alloc);
      sink(kX, lineY, text, kColour);
      lineY += 11;
    }
  }
  // Reached only while the overlay is shown; while it is hidden the look-up count keeps growing.
  lookups = 0;
}

void RenderStatistics::DrawOverlay(ICanvas& canvas, const TextureTilePool* pool) {
  if (!overlayShown)
    return;
  DrawOverlayLines(
      [&canvas](int32_t x, int32_t y, const char* text, uint32_t colour) { canvas.DrawText(x, y, text, colour); },
      pool);
  canvas.SpriteFlush();
}
