#pragma once
// The render statistics of the process (draws per image group, logic and
// render frames per second, texture look-ups, surfaces, cache size) and the
// overlay that shows them. Counters written by the game and the draw thread
// without ordering (relaxed atomics): they are for display only.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class ICanvas;
class TextureTilePool;

struct RenderStatistics {
  static constexpr int32_t kGroups = 100;

  using Counter = std::atomic<int32_t>;
  std::array<Counter, kGroups> drawCounts{};
  std::array<Counter, kGroups> lastDrawCounts{};
  std::atomic<bool> overlayShown{false};
  Counter logicSteps{0};
  Counter logicFps{0};
  Counter lookups{0};
  Counter frames{0};
  Counter renderFps{0};
  Counter surfaces{0};
  Counter cacheListSize{0};

  void CountDraw(uint32_t group) noexcept {
    if (group < uint32_t(kGroups))
      drawCounts[group].fetch_add(1, std::memory_order_relaxed);
  }
  void CountLookup() noexcept { lookups.fetch_add(1, std::memory_order_relaxed); }
  void CountLogicStep() noexcept { logicSteps.fetch_add(1, std::memory_order_relaxed); }
  void ToggleOverlay() noexcept { overlayShown = !overlayShown.load(); }
  // Once a second: the frame's draw counts and the per-second rates.
  void RollOver() noexcept;
  // End of every frame: the draw counts describe one frame.
  void ClearDrawCounts() noexcept {
    for (auto& c : drawCounts)
      c.store(0, std::memory_order_relaxed);
  }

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
