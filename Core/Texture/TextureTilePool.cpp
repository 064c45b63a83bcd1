/*
 * Keeps one free list and one allocation count per size class, both indexed by the number ClassOf
 * computes. Fill stocks the lists, Borrow takes from them or makes a texture when a list is empty,
 * and GiveBack either returns a texture to its list or lowers the count. Fill has to come first,
 * because without a device nothing can be made.
 */
#include "Core/Texture/TextureTilePool.h"

#include "Platform/Render/Device.h"

// The position in this table is the class number, so the order must match ClassOf. The initial
// counts add up to 1000 textures; the 64 by 256 class starts with none and is filled on demand.
const std::array<TextureTilePool::SizeClass, TextureTilePool::kClassCount>& TextureTilePool::Classes() noexcept {
  static const std::array<SizeClass, kClassCount> classes{{{128, 128, 100},
                                                           {128, 64, 100},
                                                           {128, 32, 100},
                                                           {128, 16, 50},
                                                           {64, 128, 100},
                                                           {64, 64, 100},
                                                           {64, 32, 100},
                                                           {64, 16, 50},
                                                           {32, 128, 50},
                                                           {32, 64, 30},
                                                           {32, 32, 30},
                                                           {32, 16, 30},
                                                           {16, 128, 50},
                                                           {16, 64, 50},
                                                           {16, 32, 30},
                                                           {16, 16, 30},
                                                           {64, 256, 0}}};
  return classes;
}

int32_t TextureTilePool::ClassOf(int32_t width, int32_t height) noexcept {
  // Class 16 lies outside the four-by-four grid of sides below, so it is chosen before the
  // formula.
  if (height == 256)
    return 16;
  auto index = [](int32_t v) -> int32_t {
    switch (v) {
    case 128: return 0;
    case 64: return 1;
    case 32: return 2;
    case 16: return 3;
    default: return -1;
    }
  };
  const int32_t w = index(width), h = index(height);
  // 64 by 32 gives 1 * 4 + 2 = 6, the entry {64, 32, 100}. A side outside the grid gives -1, which
  // callers must test before indexing.
  return w < 0 || h < 0 ? -1 : w * 4 + h;
}

Gfx::TexturePtr TextureTilePool::Make(int32_t cls) {
  Gfx::TexturePtr texture;
  if (!device_)
    return texture;
  const SizeClass& c = Classes()[size_t(cls)];
  if (Gfx::Failed(device_->CreateTexture(uint32_t(c.width), uint32_t(c.height), 1, 0, Gfx::Format::A4R4G4B4,
                                         Gfx::Pool::Managed, texture)))
    texture.reset();
  return texture;
}

void TextureTilePool::Fill(Gfx::Device* device) {
  // Set before the loop because Make reads it; from here on IsFilled is true, even if some
  // textures fail.
  device_ = device;
  // The order in which the classes are made (largest first).
  static const int32_t kFillOrder[kClassCount] = {0, 1, 2, 3, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int32_t cls : kFillOrder) {
    const int32_t n = Classes()[size_t(cls)].initialCount;
    allocCounts_[size_t(cls)] = n;
    auto& list = free_[size_t(cls)];
    list.clear();
    list.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
      list.push_back(Make(cls));
  }
}

Gfx::TexturePtr TextureTilePool::Borrow(int32_t width, int32_t height) {
  const int32_t cls = ClassOf(width, height);
  if (cls < 0)
    return {};
  auto& list = free_[size_t(cls)];
  if (list.empty()) {
    Gfx::TexturePtr made = Make(cls);
    if (!made)
      return {};
    list.push_back(std::move(made));
    // The count covers lent textures as well as free ones, so it rises only when a new one is
    // made.
    ++allocCounts_[size_t(cls)];
  }
  // Taken from the back: constant time; which free texture is lent does not
  // matter.
  Gfx::TexturePtr texture = std::move(list.back());
  list.pop_back();
  return texture;
}

// The caller passes the size it borrowed with; it alone selects the list and is not compared with
// the texture.
void TextureTilePool::GiveBack(const Gfx::TexturePtr& texture, int32_t width, int32_t height) {
  if (!texture || width == 0 || height == 0)
    return;
  const int32_t cls = ClassOf(width, height);
  if (cls < 0)
    return;
  auto& list = free_[size_t(cls)];
  // With 100 allocated, a return is kept while 50 or fewer are free; at 51 the texture is not
  // stored and the count falls to 99.
  if (int32_t(list.size()) <= allocCounts_[size_t(cls)] / 2)
    list.push_back(texture);
  else
    --allocCounts_[size_t(cls)];
}
