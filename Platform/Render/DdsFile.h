#pragma once
// The project's own reader and writer of DDS image files: level 0 of DXT5
// and of uncompressed 32- and 16-bit images (A8R8G8B8, X8R8G8B8, A4R4G4B4,
// R5G6B5). Every size in the header is checked against the bytes given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Render/RenderTypes.h"

namespace Gfx {

struct DdsImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipLevels = 1;
  Format format = Format::Unknown;
  const uint8_t* level0 = nullptr; // inside the bytes given to ParseDds
  uint32_t pitch = 0;              // bytes per row (per block row for DXT5)
  uint32_t rows = 0;               // rows (block rows for DXT5)
};

// True for bytes that start with the DDS magic.
bool IsDds(const void* bytes, size_t size) noexcept;
// False for anything but a complete DDS file of a supported format.
bool ParseDds(const void* bytes, size_t size, DdsImage& out) noexcept;
// Level 0 of the image as a DDS file (`rows` of `pitch` bytes in `format`).
std::vector<uint8_t> EncodeDds(uint32_t width, uint32_t height, Format format, const uint8_t* pixels, uint32_t pitch);

} // namespace Gfx
