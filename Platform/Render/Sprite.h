#pragma once
// Sprite batcher with the rules of D3DX sprites.
//
// Draw queues an image; Flush and End draw what is queued, in one GL draw
// per run of equal textures, with the device's render states of that
// moment. Begin flags: kSpriteAlphaBlend sets alpha blending (source alpha,
// inverse source alpha) and alpha testing of alpha > 0; kSpriteSortTexture
// orders the queue by texture at flush (stable, so equal textures keep their
// order); without kSpriteDoNotSaveState the states Begin changes are put back
// at End; kSpriteDoNotModifyRenderState leaves the device's states alone.
//
// Geometry: the image's source rectangle (whole texture by default) is
// placed with its corner `center` at `position`, then transformed by the
// sprite transform (row vectors): p = (corner - center + position) * T, in
// pixels of the render target. The texel colour is multiplied by `colour`.
//
// Order marks: Barrier ends a segment of the queue as Flush would (what is
// queued after it is drawn over what was queued before it, each segment
// sorted on its own) but draws nothing yet, so that many short segments
// (texts) become one batch. At the flush, equal textures of different
// segments share a run where no quad between them overlaps: the pixels are
// those that a Flush at every mark would give, provided the caller draws
// the closed segments (FlushClosed) before it changes any state they are
// drawn with or draws by other means, and before it writes into a texture
// they use.
//
// What cannot show is not drawn: under states that leave fully transparent
// (or all-zero) texels out, a texel-aligned image is drawn only over the
// part of its source rectangle where its texture holds something, and an
// image with nothing there, or whose colour hides it whole, not at all.

#include <cstdint>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;
class PixelShader;
struct Vertex;
struct RunHint;

constexpr uint32_t kSpriteBillboard = 0x1;
constexpr uint32_t kSpriteObjectSpace = 0x2;
constexpr uint32_t kSpriteDoNotSaveState = 0x4;
constexpr uint32_t kSpriteDoNotModifyRenderState = 0x8;
constexpr uint32_t kSpriteAlphaBlend = 0x10;
constexpr uint32_t kSpriteSortTexture = 0x20;
constexpr uint32_t kSpriteSortDepthFrontToBack = 0x40;
constexpr uint32_t kSpriteSortDepthBackToFront = 0x80;

class Sprite {
public:
  explicit Sprite(Device& device);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // kErrInvalidCall when already begun.
  HResult Begin(uint32_t flags);
  // kErrInvalidCall outside Begin/End or without a texture.
  HResult Draw(const TexturePtr& texture, const Rect* source, const Vec3* center, const Vec3* position,
               uint32_t colour);
  HResult Flush();
  // Ends the queue's current segment (see order marks above). Draws at
  // once, as Flush, when marks are set to flush.
  HResult Barrier();
  // Draws the segments closed by Barrier; what was queued after the last
  // mark stays queued.
  HResult FlushClosed();
  bool HasClosedSegments() const noexcept { return !marks_.empty(); }
  // Barrier as a plain Flush (true), or batching across marks (false, the
  // default): the two give the same pixels.
  void SetMarksFlush(bool on) noexcept { marksFlush_ = on; }
  HResult End();
  HResult SetTransform(const Matrix4& transform);
  const Matrix4& GetTransform() const noexcept { return transform_; }
  bool IsBegun() const noexcept { return begun_; }
  size_t Queued() const noexcept { return queue_.size(); }

  // A reset of the device drops what is queued.
  HResult OnLostDevice();
  HResult OnResetDevice();

  // One queued image, placed.
  struct Item {
    TexturePtr texture;
    Vec3 corners[4];
    float u0, v0, u1, v1;
    uint32_t colour;
    bool texelAligned;
    bool hidden; // nothing of it shows: left out at the flush
    Rect source;
    // At the flush: the texture page it is drawn from (0: its own texture).
    uint32_t page;
    bool pageOpaque;
    // The texture's version when the image was queued.
    uint64_t version;
    // The pixels the image may touch (whole pixels around its corners).
    Rect Bounds() const noexcept;
  };
  // Images taken out of the queue with their order marks (a kept layer).
  struct List {
    std::vector<Item> items;
    std::vector<size_t> marks;
  };
  // Moves the queue and its marks into `out` (emptied first); the queue is
  // left empty.
  void TakeQueue(List& out);
  // Queues the images of `list` whose bounds meet `clip`, in their order
  // and segments, and draws them at once: inside `clip` the pixels are
  // those of drawing the whole list. The queue must be empty.
  HResult DrawList(const List& list, const Rect& clip);

private:
  // Trims the first `count` items to what can show under the device's
  // current states.
  void TrimHidden(size_t count);
  // Hides the images of order_ that a later opaque image covers whole.
  void HideCovered();
  // Gives the images of order_ that may draw from a texture page their
  // page and its texture coordinates.
  void PlaceOnPages();
  void SaveAndSetStates();
  void RestoreStates();
  // Draws the first `count` queued items (whole segments) and drops them
  // from the queue.
  void DrawQueued(size_t count);
  // Orders every segment within the first `count` items as Flush sorts.
  void SortSegments(size_t count);
  // Gives each item of order_ its run: equal texture and hint share a run
  // when no run between overlaps the item. Fills runOf_ and the run tables.
  void AssignRuns(size_t lookBack);

  Device& device_;
  bool begun_ = false;
  uint32_t flags_ = 0;
  Matrix4 transform_;
  std::vector<Item> queue_;
  std::vector<size_t> order_;
  // Queue indices where a segment ends (ascending); empty: one segment.
  std::vector<size_t> marks_;
  bool marksFlush_ = false;
  struct RunBox {
    float minX, minY, maxX, maxY;
  };
  std::vector<RunBox> runBoxes_;
  std::vector<uint32_t> runOf_;
  std::vector<uint32_t> runFirst_;
  std::vector<uint32_t> runFill_;
  std::vector<size_t> byRun_;
  struct SavedState {
    uint32_t state, value;
  };
  std::vector<SavedState> saved_;
  PixelShader* savedShader_ = nullptr;
  std::vector<Vertex> vertices_;
  std::vector<Rect> covers_;
  std::vector<Texture*> runTextures_;
  std::vector<size_t> runStarts_;
  std::vector<RunHint> runHints_;
};

} // namespace Gfx
