/*
 * Copies small textures into slots of shared GL textures and tells the caller where each one lies.
 * Place is the way in: it gets a slot from FindSlot when the texture has none that still counts,
 * turns it into texels with SlotOrigin, and calls Upload when the texture's version has moved on.
 * The texture carries its own page index, slot and generation, and Free takes the same three back.
 * Since indices are kept outside pages_, a deleted page leaves an entry with name 0 instead of
 * shifting the others.
 */
#include "Platform/Render/TexturePages.h"

#include <algorithm>

#include "Platform/Render/RenderGl.h"
#include "Platform/Render/Texture.h"

namespace Gfx {
namespace {

// Doubles from kMinSlot until v fits: 10 gives 16, 17 gives 32, 200 gives 256. Place turns away
// sides above kMaxSlot, so the result divides kMaxSlot evenly.
uint32_t SlotSide(uint32_t v) {
  uint32_t s = TexturePages::kMinSlot;
  while (s < v)
    s *= 2;
  return s;
}

} // namespace

size_t TexturePages::PageCount() const noexcept {
  return size_t(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.name != 0; }));
}

int32_t TexturePages::NewPage(const Key& key) {
  Page page;
  page.key = key;
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &page.name);
  glBindTexture(GL_TEXTURE_2D, page.name);
  // Only level 0 gets storage; without this limit a mipmapping filter would find the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (key.alphaOnly) {
    // The single stored channel is red: sampling returns it as alpha, with colour zero.
    const GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  if (key.compressed)
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, key.internal, kPageSize, kPageSize, 0,
                           GLsizei((kPageSize / 4) * (kPageSize / 4) * 16), nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(key.internal), kPageSize, kPageSize, 0, key.format, key.type, nullptr);
  // Fills the entry of a deleted page first, so the indices that textures hold stay valid.
  for (size_t i = 0; i < pages_.size(); ++i)
    if (!pages_[i].name) {
      pages_[i] = std::move(page);
      return int32_t(i);
    }
  pages_.push_back(std::move(page));
  return int32_t(pages_.size() - 1);
}

std::pair<int32_t, uint32_t> TexturePages::FindSlot(const Key& key, uint32_t slotW, uint32_t slotH) {
  auto take = [&](Page& page, uint32_t b) -> uint32_t {
    Block& block = page.blocks[b];
    if (!block.slotW) {
      block.slotW = slotW;
      block.slotH = slotH;
      // One flag per slot: 64 x 32 slots give 4 * 8 = 32 flags.
      block.used.assign(size_t(kMaxSlot / slotW) * (kMaxSlot / slotH), false);
    }
    // The search must succeed: the callers pass a block with room or one without a size.
    const auto free = std::find(block.used.begin(), block.used.end(), false);
    *free = true;
    ++block.usedCount;
    ++page.usedCount;
    // The sixth slot of block 2 is 2 * 256 + 5 = 517.
    return b * kSlotsPerBlock + uint32_t(free - block.used.begin());
  };
  // A block of this size with room, else a block without a size yet.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < pages_.size(); ++i) {
      Page& page = pages_[i];
      if (!page.name || !(page.key == key))
        continue;
      for (uint32_t b = 0; b < kBlocks; ++b) {
        const Block& block = page.blocks[b];
        const bool fits = pass == 0
                              ? block.slotW == slotW && block.slotH == slotH && block.usedCount < block.used.size()
                              : block.slotW == 0;
        if (fits)
          return {int32_t(i), take(page, b)};
      }
    }
  // NewPage may grow pages_ and move its elements, so the page is looked up by index afterwards.
  const int32_t index = NewPage(key);
  return {index, take(pages_[size_t(index)], 0)};
}

// Reverses the numbering of FindSlot. With 64 x 32 slots, slot 517 is block 2, slot 5: x = 2 * 256
// + 1 * 64 = 576 and y = 0 + 1 * 32 = 32. The block must have its size already, as slotW is a
// divisor.
void TexturePages::SlotOrigin(const Page& page, uint32_t slot, uint32_t& x, uint32_t& y) {
  const uint32_t b = slot / kSlotsPerBlock, k = slot % kSlotsPerBlock;
  const Block& block = page.blocks[b];
  const uint32_t columns = kMaxSlot / block.slotW;
  constexpr uint32_t kBlockColumns = kPageSize / kMaxSlot;
  x = (b % kBlockColumns) * kMaxSlot + (k % columns) * block.slotW;
  y = (b / kBlockColumns) * kMaxSlot + (k / columns) * block.slotH;
}

bool TexturePages::Upload(DeviceGl& gl, Texture& t, const Page& page, uint32_t x, uint32_t y) {
  const TextureDesc& d = t.Desc();
  const std::vector<uint8_t>& shadow = TextureAccess::Shadow(t);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, page.name);
  gl.CountUpload();
  if (page.key.compressed) {
    // Compressed data goes in whole 4 x 4 blocks, so a width of 30 is sent as 32. Slot sides are
    // multiples of 16, so the rounding stays inside the slot.
    const uint32_t bw = (d.width + 3) / 4, bh = (d.height + 3) / 4;
    glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(bw * 4), GLsizei(bh * 4), page.key.internal,
                              GLsizei(shadow.size()), shadow.data());
    return true;
  }
  // Rows follow each other without padding; the GL default of 4 would misread rows whose byte
  // length is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (d.format == Format::DXT5) {
    // Decoded here: the device cannot sample DXT5.
    std::vector<uint32_t>& argb = gl.scratchPixels;
    t.ReadPixels(argb);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(d.width), GLsizei(d.height), page.key.format,
                    page.key.type, argb.data());
    return true;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(d.width));
  glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(d.width), GLsizei(d.height), page.key.format,
                  page.key.type, shadow.data());
  // Row length is context state and would skew later uploads that expect 0.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return true;
}

GLuint TexturePages::Place(DeviceGl& gl, Texture& t, uint32_t& x, uint32_t& y) {
  const TextureDesc& d = t.Desc();
  if (t.IsRenderTarget() || t.IsLocked() || d.width > kMaxSlot || d.height > kMaxSlot || d.width == 0 || d.height == 0)
    return 0;
  PagePlace& place = TextureAccess::Place(t);
  // The generation is compared because after Drop the same index can belong to a different page.
  const bool current = place.page >= 0 && place.generation == generation_ && size_t(place.page) < pages_.size() &&
                       pages_[size_t(place.page)].name != 0;
  if (!current) {
    const GlFormat f = GlFormatOf(d.format, gl.dxt);
    const Key key{f.internal, f.format, f.type, f.compressed, f.alphaOnly};
    const auto [index, slot] = FindSlot(key, SlotSide(d.width), SlotSide(d.height));
    // A version unlike the present one forces the upload below.
    place = {index, slot, generation_, t.Version() + 1};
    // NewPage and Upload bind on unit 0 directly, so the texture recorded for that unit no longer
    // holds.
    gl.unit0Texture = 0;
  }
  Page& page = pages_[size_t(place.page)];
  SlotOrigin(page, place.slot, x, y);
  if (place.version != t.Version()) {
    Upload(gl, t, page, x, y);
    place.version = t.Version();
    gl.unit0Texture = 0;
  }
  return page.name;
}

void TexturePages::Free(int32_t index, uint32_t slot, uint32_t generation) {
  if (generation != generation_ || index < 0 || size_t(index) >= pages_.size())
    return;
  Page& page = pages_[size_t(index)];
  const uint32_t b = slot / kSlotsPerBlock, k = slot % kSlotsPerBlock;
  // Ignores a slot that is already free; a block without a size has no flags, so it is refused
  // here too.
  if (!page.name || b >= kBlocks || k >= page.blocks[b].used.size() || !page.blocks[b].used[k])
    return;
  Block& block = page.blocks[b];
  block.used[k] = false;
  --block.usedCount;
  --page.usedCount;
  if (block.usedCount == 0)
    block = Block{}; // free for slots of any size
  if (page.usedCount > 0)
    return;
  // An empty page goes when another of its kind is in use: one stays to
  // take the next textures without making a page again.
  for (size_t i = 0; i < pages_.size(); ++i)
    if (i != size_t(index) && pages_[i].name && pages_[i].key == page.key) {
      // The entry is cleared, not erased, to keep the other indices. The last page of a key stays
      // even when empty.
      glDeleteTextures(1, &page.name);
      page = Page{};
      return;
    }
}

void TexturePages::Drop() {
  for (Page& p : pages_)
    if (p.name)
      glDeleteTextures(1, &p.name);
  pages_.clear();
  // Places and frees recorded before this point no longer match and are ignored.
  ++generation_;
}

} // namespace Gfx
