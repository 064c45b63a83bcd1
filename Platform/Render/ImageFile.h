#pragma once
// Writing pixels to image files (PNG, TGA, BMP, JPG), for saved surfaces and
// for looking at frames. Paths are program paths (GB2312, backslashes).
#include <cstdint>
#include <string_view>
#include <vector>

namespace Gfx {

enum class ImageFileFormat { Png, Tga, Bmp, Jpg };

// From the extension (case-insensitive); PNG when none is known.
ImageFileFormat ImageFileFormatForPath(std::string_view path) noexcept;

// `argb` holds width x height words 0xAARRGGBB, top row first.
bool SaveImageFile(std::string_view programPath, ImageFileFormat format, uint32_t width, uint32_t height,
                   const uint32_t* argb);
inline bool SaveImageFile(std::string_view programPath, uint32_t width, uint32_t height, const uint32_t* argb) {
  return SaveImageFile(programPath, ImageFileFormatForPath(programPath), width, height, argb);
}

} // namespace Gfx
