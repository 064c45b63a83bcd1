#pragma once
// A static layer kept between frames: the images a frame queues on the
// sprite between Begin and End (a terrain under everything else, say) are
// drawn into a copy of the render target, and each frame only that copy is
// put onto the target. The copy is drawn again only where it would differ:
// where the view moved (its origin; the rest is moved along, pixel for
// pixel) and where an image of the layer differs from last frame's (another
// picture, position, colour, a texture rewritten). Non-texel-aligned images
// are drawn again every frame, as the same placement moved by whole pixels
// need not sample alike.
//
// The pixels are those of drawing the images straight onto the target: the
// copy has the target's size and colour format, is cleared to the colour the
// target was cleared to, and is drawn with the same states by the same
// sprite. So a layer is taken only on a target cleared whole with nothing
// drawn since, with an empty queue, identity transform, whole-target
// viewport, no scissor, no depth test, no pixel shader and no further
// texture stages; otherwise Begin says no and the images draw as usual.
//
// Draw thread only. Holds two copies (the one shown and the one drawn into
// next) and the layer's list of images of last frame.
#include <cstdint>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Sprite.h"

namespace Gfx {

class Device;

class LayerCache {
public:
  LayerCache(Device& device, Sprite& sprite);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Starts collecting the images queued from now on, the layer's world
  // placed with its origin at (originX, originY) of the target. False (and
  // nothing collected) when the layer cannot be kept now.
  bool Begin(int32_t originX, int32_t originY);
  bool Collecting() const noexcept { return collecting_; }
  // Stops collecting: what was queued stays queued, to draw as usual, and
  // the copy is forgotten.
  void Abandon();
  // The images queued since Begin (with their order marks) are the layer:
  // the copy is brought up to date and put onto the target; the queue is
  // left empty.
  void End();
  // Forgets the copy (it is drawn whole next time).
  void Invalidate() noexcept { valid_ = false; }

  struct Stats {
    uint64_t layers = 0;        // layers put onto the target
    uint64_t wholeRedraws = 0;  // drawn from nothing
    uint64_t pixelsRedrawn = 0; // pixels of the copy drawn again
    uint64_t pixelsMoved = 0;   // pixels moved along with the view
  };
  const Stats& GetStats() const noexcept { return stats_; }
  // The areas drawn again by the last End, in target pixels.
  const std::vector<Rect>& LastRedrawn() const noexcept { return redrawn_; }

private:
  struct Key;
  bool MakeCopies(uint32_t width, uint32_t height, uint32_t format);
  void ReleaseCopies();
  void AddDirty(const Rect& r);
  void FindChanges(int32_t dx, int32_t dy);

  Device& device_;
  Sprite& sprite_;
  bool collecting_ = false;
  bool valid_ = false;
  int32_t originX_ = 0, originY_ = 0;
  uint32_t clearColour_ = 0;
  uint64_t stateDigest_ = 0;
  uint32_t width_ = 0, height_ = 0;
  uint32_t format_ = 0;
  uint64_t resets_ = 0;
  const void* target_ = nullptr;
  uint64_t targetSerial_ = 0;
  // Last frame's layer and its origin (valid_ only).
  Sprite::List last_;
  int32_t lastOriginX_ = 0, lastOriginY_ = 0;
  Sprite::List current_;
  uint32_t copies_[2] = {};
  uint32_t fbos_[2] = {};
  int shown_ = 0;
  std::vector<Rect> dirty_;
  std::vector<Rect> redrawn_;
  std::vector<Key> lastKeys_, currentKeys_;
  Stats stats_;
};

} // namespace Gfx
