#pragma once
// Image files into textures and textures into image files: TGA, PNG, JPG and
// BMP through stb_image / stb_image_write, DDS (DXT5 and uncompressed) by the
// project's own reader and writer. DXT5 data stays compressed when the
// texture is DXT5; the device uploads it as S3TC where the driver has it and
// decodes it on the CPU otherwise.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Render/RenderTypes.h"
#include "Platform/Render/Texture.h"

namespace Gfx {

class Device;

// File kinds, numbered as the engine's image-file constants.
enum class ImageFileType : uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t mipLevels = 1;
  Format format = Format::Unknown; // the file's own pixel format
  uint32_t resourceType = 3;       // a 2D texture
  ImageFileType fileType = ImageFileType::Bmp;
};

// False (info all zero) for bytes that are no readable image.
bool GetImageInfoFromMemory(const void* bytes, size_t size, ImageInfo& info);
bool GetImageInfoFromFile(std::string_view programPath, ImageInfo& info);

// Level 0 as 0xAARRGGBB words, top row first.
bool DecodeImage(const void* bytes, size_t size, std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height);

// A texture of the file's size, one level, in `format` (Unknown: the file's
// own). Null with a failure code for bytes that are no image.
HResult CreateTextureFromFileInMemory(Device& device, const void* bytes, size_t size, Format format, uint32_t usage,
                                      Pool pool, TexturePtr& out);

// Fills an existing texture (its format) from ARGB pixels of its size.
bool FillTextureFromArgb(Texture& texture, const uint32_t* argb);

// Writes level 0 of the texture as an image file (program path). DDS keeps
// the texture's format; the others are written as 32-bit images.
bool SaveTextureToFile(std::string_view programPath, ImageFileType type, const Texture& texture);

// Converts one ARGB pixel to a 16-bit format's word (A4R4G4B4, R5G6B5).
uint16_t EncodePixel16(Format format, uint32_t argb) noexcept;

} // namespace Gfx
