#pragma once
// A texture with Direct3D 9 semantics. Level 0 has a CPU copy (except for
// render targets): Lock hands out that copy, Unlock marks the locked rows
// for upload, and the GL texture is made or refreshed when the draw thread
// next uses it. So a texture may be created, locked and filled on any
// thread, as long as one thread at a time touches it; GL work happens only
// on the draw thread. Textures are shared (std::shared_ptr) because a sprite
// batch keeps the textures it queued until it is flushed.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Render/RenderTypes.h"

namespace Gfx {

class Device;
struct TextureGl;
struct GlGarbage;

// Where a texture's copy lies on the shared texture pages (layer-internal,
// kept by the texture; see TexturePages.h).
struct PagePlace {
  int32_t page = -1; // none
  uint32_t slot = 0;
  uint32_t generation = 0;
  uint64_t version = 0; // the texture's version copied
};

struct TextureDesc {
  Format format = Format::A8R8G8B8;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t levels = 1;
  uint32_t usage = 0;
  Pool pool = Pool::Managed;
};

struct LockedRect {
  void* bits = nullptr; // first byte of the locked rectangle
  int32_t pitch = 0;    // bytes between rows (between block rows for DXT5)
};

class Texture {
public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const TextureDesc& Desc() const noexcept { return desc_; }
  uint32_t Width() const noexcept { return desc_.width; }
  uint32_t Height() const noexcept { return desc_.height; }
  Format GetFormat() const noexcept { return desc_.format; }
  bool IsRenderTarget() const noexcept { return (desc_.usage & kUsageRenderTarget) != 0; }
  // A number unique to this texture for the life of the process; sprite
  // batches sort by it.
  uint64_t Serial() const noexcept { return serial_; }

  // Level 0 only (other levels are derived). The rectangle is in pixels and
  // must lie inside the texture (multiples of 4 for DXT5); null locks all.
  // Render targets cannot be locked (kErrInvalidCall); use ReadPixels.
  HResult Lock(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags);
  HResult Unlock(uint32_t level);
  bool IsLocked() const noexcept { return locked_; }

  // Replaces level 0 with rows of `pitch` bytes in the texture's format.
  HResult Upload(const void* pixels, uint32_t pitch);

  // Level 0 as 0xAARRGGBB words, top row first: from the CPU copy, or for a
  // render target read back from GL (draw thread).
  bool ReadPixels(std::vector<uint32_t>& argb) const;
  // The pixel at (x, y) of level 0 as 0xAARRGGBB, decoded by the format
  // (alpha 0xFF for formats without alpha; a DXT5 pixel from its block).
  // Reads only that pixel's bytes (its block's for DXT5). kErrInvalidCall
  // outside the texture, for render targets and while the texture is locked.
  HResult ReadTexel(int32_t x, int32_t y, uint32_t& argb);

  // Where level 0 can show anything, so that a draw may leave out the rest:
  // `alpha` holds every texel whose alpha is not 0, `ink` every texel that
  // is not all zero (alpha and colour). Rectangles in texels, empty when
  // there is no such texel; the whole texture for render targets and for
  // formats without alpha. Worked out from the CPU copy when first asked
  // after a change (whatever thread fills the texture, the one that draws
  // asks), and only ever too large after a partial change, never too small.
  // `opaque`: every texel has alpha 0xFF (exact, known after a whole
  // write; false for render targets).
  struct ContentBoxes {
    Rect alpha;
    Rect ink;
    bool opaque = false;
  };
  const ContentBoxes& GetContentBoxes();
  // Grows by one with every write into level 0 (Unlock, Upload).
  uint64_t Version() const noexcept { return version_; }

private:
  friend class Device;
  friend struct TextureAccess;
  Texture(const TextureDesc& desc, std::shared_ptr<GlGarbage> garbage);

  TextureDesc desc_;
  uint64_t serial_;
  std::vector<uint8_t> shadow_; // level 0 in the texture's format
  bool locked_ = false;
  bool lockReadOnly_ = false;
  Rect lockRect_;
  Rect dirty_; // rows/columns waiting for upload; empty when none
  ContentBoxes boxes_;
  uint64_t version_ = 0;
  Rect boxesPending_; // written since the boxes were last worked out
  bool contentDirty_ = true;
  std::unique_ptr<TextureGl> gl_;
  std::shared_ptr<GlGarbage> garbage_;
  PagePlace place_;
};

using TexturePtr = std::shared_ptr<Texture>;

// 0xAARRGGBB of one pixel in `format` (alpha 0xFF for formats without one).
uint32_t DecodePixel(Format format, const uint8_t* pixel) noexcept;
// Decodes one 4x4 DXT5 block into 16 ARGB words, row by row.
void DecodeDxt5Block(const uint8_t* block, uint32_t out[16]) noexcept;

} // namespace Gfx
