#pragma once
// Layer-internal: shared texture pages. Small textures (up to 256 x 256
// texels) are copied into slots of large GL textures, one page per colour
// format and slot size, so that images of many textures drawn one after
// the other bind one texture and go out in one draw.
//
// Only images placed texel for pixel are drawn from a page: each of their
// pixels samples one texel inside its own slot, exactly as from the
// texture itself. Others draw from the texture's own GL texture.
//
// Draw thread only, except Release (any thread: a dying texture gives its
// slot back through the device's garbage, freed at the next collection).
// A reset of the device drops every page; textures are placed again when
// next drawn.
#include <cstdint>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "Platform/Render/Texture.h"

namespace Gfx {

struct DeviceGl;

class TexturePages {
public:
  static constexpr uint32_t kPageSize = 1024;
  static constexpr uint32_t kMaxSlot = 256;
  static constexpr uint32_t kMinSlot = 16;

  // The page holding `t`'s level 0 (placed or brought up to date first)
  // and where: texel (x, y) of the page is texel (0, 0) of `t`. 0 when `t`
  // does not go on a page (too large, a render target, being written).
  GLuint Place(DeviceGl& gl, Texture& t, uint32_t& x, uint32_t& y);
  // Slots of textures that died (page, slot, generation).
  void Free(int32_t page, uint32_t slot, uint32_t generation);
  // Every page goes (device reset, end of the device).
  void Drop();
  size_t PageCount() const noexcept;
  uint32_t Generation() const noexcept { return generation_; }

private:
  struct Key {
    GLenum internal, format, type;
    bool compressed, alphaOnly;
    bool operator==(const Key&) const = default;
  };
  // A page is made of blocks of kMaxSlot square texels; a block takes
  // slots of one size only, so pages hold textures of every size.
  static constexpr uint32_t kBlocks = (kPageSize / kMaxSlot) * (kPageSize / kMaxSlot);
  static constexpr uint32_t kSlotsPerBlock = (kMaxSlot / kMinSlot) * (kMaxSlot / kMinSlot);
  struct Block {
    uint32_t slotW = 0, slotH = 0; // 0: no size yet
    uint32_t usedCount = 0;
    std::vector<bool> used;
  };
  struct Page {
    GLuint name = 0;
    Key key{};
    Block blocks[kBlocks];
    uint32_t usedCount = 0;
  };
  // A free slot for a texture of the slot size: (page, slot) where slot is
  // block * kSlotsPerBlock + the slot inside the block.
  std::pair<int32_t, uint32_t> FindSlot(const Key& key, uint32_t slotW, uint32_t slotH);
  int32_t NewPage(const Key& key);
  static void SlotOrigin(const Page& page, uint32_t slot, uint32_t& x, uint32_t& y);
  bool Upload(DeviceGl& gl, Texture& t, const Page& page, uint32_t x, uint32_t y);

  std::vector<Page> pages_;
  uint32_t generation_ = 1;
};

} // namespace Gfx
