#pragma once
// The render statistics of the process (draws per image group, logic and
// render frames per second, texture look-ups, surfaces, cache size) and the
// overlay that shows them. Plain counters written without locking by the
// game and the draw thread: they are for display only.
#include <array>
#include <cstdint>
#include <functional>

class ICanvas;
class TextureTilePool;

struct RenderStatistics {
  static constexpr int32_t kGroups = 100;

  std::array<int32_t, kGroups> drawCounts{};
  std::array<int32_t, kGroups> lastDrawCounts{};
  bool overlayShown = false;
  int32_t logicSteps = 0;
  int32_t logicFps = 0;
  int32_t lookups = 0;
  int32_t frames = 0;
  int32_t renderFps = 0;
  int32_t surfaces = 0;
  int32_t cacheListSize = 0;

  void CountDraw(uint32_t group) noexcept {
    if (group < uint32_t(kGroups))
      ++drawCounts[group];
  }
  void CountLogicStep() noexcept { ++logicSteps; }
  void ToggleOverlay() noexcept { overlayShown = !overlayShown; }
  // Once a second: the frame's draw counts and the per-second rates.
  void RollOver() noexcept;
  // End of every frame: the draw counts describe one frame.
  void ClearDrawCounts() noexcept { drawCounts.fill(0); }

  // One text line of the overlay at (x, y) in `colour`.
  using LineSink = std::function<void(int32_t x, int32_t y, const char* text, uint32_t colour)>;
  // The overlay's lines (nothing when it is hidden); `pool` may be null.
  // Resets the look-up count.
  void DrawOverlayLines(const LineSink& sink, const TextureTilePool* pool);
  // The overlay drawn as text on the canvas, then a sprite flush.
  void DrawOverlay(ICanvas& canvas, const TextureTilePool* pool);
};

// The record of the process.
RenderStatistics& GetRenderStatistics() noexcept;
