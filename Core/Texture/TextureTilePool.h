#pragma once
// Ready 16-bit (A4R4G4B4) textures in seventeen fixed sizes, lent to the
// small textures of pack images and taken back when those are released, so
// that walking through the world makes no new textures. Used only by the
// thread that makes textures for the canvas; takes no lock.
#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Render/Texture.h"

namespace Gfx {
class Device;
}

class TextureTilePool {
public:
  static constexpr int32_t kClassCount = 17;
  struct SizeClass {
    int32_t width;
    int32_t height;
    int32_t initialCount;
  };
  static const std::array<SizeClass, kClassCount>& Classes() noexcept;
  // Class of a requested size; -1 for a size that is no class.
  static int32_t ClassOf(int32_t width, int32_t height) noexcept;

  TextureTilePool() = default;
  TextureTilePool(const TextureTilePool&) = delete;
  TextureTilePool& operator=(const TextureTilePool&) = delete;

  // Makes the initial textures of every class on `device`. A texture that
  // cannot be made leaves an empty entry (handed out once as null).
  void Fill(Gfx::Device* device);
  // A free texture of the class, made on demand when none is free; null
  // when it cannot be made or the size is no class.
  Gfx::TexturePtr Borrow(int32_t width, int32_t height);
  // Keeps the texture while at most half of the class's textures are free,
  // else lets it go.
  void GiveBack(const Gfx::TexturePtr& texture, int32_t width, int32_t height);

  int32_t AllocCount(int32_t cls) const noexcept { return allocCounts_[size_t(cls)]; }
  int32_t FreeCount(int32_t cls) const noexcept { return int32_t(free_[size_t(cls)].size()); }
  bool IsFilled() const noexcept { return device_ != nullptr; }

private:
  Gfx::TexturePtr Make(int32_t cls);

  std::array<std::vector<Gfx::TexturePtr>, kClassCount> free_;
  std::array<int32_t, kClassCount> allocCounts_{};
  Gfx::Device* device_ = nullptr;
};
