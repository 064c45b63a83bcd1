/*
 * Reads image files from memory or disk, turns them into ARGB words or textures, and writes
 * textures back to files. DDS data goes through the DDS parser and everything else through
 * stb_image, with 0xAARRGGBB words as the common form between them. Loading a texture first reads
 * the image's size and format, then creates the texture, then uploads the DDS data directly or
 * decodes and re-encodes it. Saving runs the other way, from the texture's decoded pixels to an
 * encoder.
 */
#include "Platform/Render/ImageDecode.h"

#include <stb_dxt.h>
#include <stb_image.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/DdsFile.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"

namespace Gfx {
namespace {

// TGA has no signature at its start, so it is what remains when no other test matches. The caller
// asks only after stb_image has accepted the bytes.
ImageFileType SniffType(const uint8_t* p, size_t n) noexcept {
  if (n >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G')
    return ImageFileType::Png;
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
    return ImageFileType::Jpg;
  if (n >= 2 && p[0] == 'B' && p[1] == 'M')
    return ImageFileType::Bmp;
  return ImageFileType::Tga;
}

// DXT5 blocks of ARGB pixels (stb's encoder takes RGBA bytes).
void CompressDxt5(const uint32_t* argb, uint32_t width, uint32_t height, uint8_t* out, uint32_t pitch) {
  // Block counts round up: a width of 5 gives (5 + 3) / 4 = 2 blocks, the second holding one real
  // column and three repeated ones.
  for (uint32_t by = 0; by < (height + 3) / 4; ++by)
    for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
      uint8_t rgba[64];
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
          // Edge blocks repeat the last row and column.
          const uint32_t sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
          const uint32_t p = argb[size_t(sy) * width + sx];
          uint8_t* d = rgba + (y * 4 + x) * 4;
          d[0] = uint8_t(p >> 16);
          d[1] = uint8_t(p >> 8);
          d[2] = uint8_t(p);
          d[3] = uint8_t(p >> 24);
        }
      // `pitch` is the size of a whole row of blocks, 16 bytes each. The 1 asks for the alpha
      // block too, which makes the output DXT5 and not DXT1.
      stb_compress_dxt_block(out + size_t(by) * pitch + bx * 16, rgba, 1, STB_DXT_HIGHQUAL);
    }
}

} // namespace

// Low bits are cut off, not rounded. 0xFF8040C0 becomes 0xF84C in A4R4G4B4; any other format is
// packed as R5G6B5, giving 0x8218 and losing the alpha.
uint16_t EncodePixel16(Format format, uint32_t p) noexcept {
  const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (format == Format::A4R4G4B4)
    return uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
  return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

bool GetImageInfoFromMemory(const void* bytes, size_t size, ImageInfo& info) {
  info = {};
  // stb_image takes the length as an int, so larger input is refused before the casts below.
  if (!bytes || size == 0 || size > size_t(INT32_MAX))
    return false;
  DdsImage dds;
  if (ParseDds(bytes, size, dds)) {
    info.width = dds.width;
    info.height = dds.height;
    info.mipLevels = dds.mipLevels;
    info.format = dds.format;
    info.fileType = ImageFileType::Dds;
    return true;
  }
  // Data that is marked as DDS but did not parse is refused here and not offered to stb_image.
  if (IsDds(bytes, size))
    return false;
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &w, &h, &comp) || w <= 0 || h <= 0)
    return false;
  info.width = uint32_t(w);
  info.height = uint32_t(h);
  // Two components are grey with alpha and four are RGBA; one and three carry no alpha, so the X8
  // format is reported.
  info.format = comp == 4 || comp == 2 ? Format::A8R8G8B8 : Format::X8R8G8B8;
  info.fileType = SniffType(static_cast<const uint8_t*>(bytes), size);
  return true;
}

bool GetImageInfoFromFile(std::string_view programPath, ImageInfo& info) {
  info = {};
  const auto bytes = Os::ReadWholeFile(programPath);
  return bytes && GetImageInfoFromMemory(bytes->data(), bytes->size(), info);
}

// The outputs are cleared first, so refused input leaves an empty vector and a size of 0 x 0. For
// DDS only the top mip level is decoded.
bool DecodeImage(const void* bytes, size_t size, std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height) {
  argb.clear();
  width = height = 0;
  if (!bytes || size == 0 || size > size_t(INT32_MAX))
    return false;
  DdsImage dds;
  if (ParseDds(bytes, size, dds)) {
    width = dds.width;
    height = dds.height;
    argb.assign(size_t(width) * height, 0);
    if (dds.format == Format::DXT5) {
      uint32_t block[16];
      for (uint32_t by = 0; by < dds.rows; ++by)
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
          DecodeDxt5Block(dds.level0 + size_t(by) * dds.pitch + bx * 16, block);
          // Blocks at the right and bottom edges may reach past the image. With width 6, the
          // second block (bx = 1) writes only x = 0 and 1; without the limits its other pixels
          // would spill into the next row or past the end.
          for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
            for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
              argb[size_t(by * 4 + y) * width + bx * 4 + x] = block[y * 4 + x];
        }
    } else {
      const uint32_t bpp = BytesPerPixel(dds.format);
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          argb[size_t(y) * width + x] = DecodePixel(dds.format, dds.level0 + size_t(y) * dds.pitch + x * bpp);
    }
    return true;
  }
  if (IsDds(bytes, size))
    return false;
  int w = 0, h = 0, comp = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds, with alpha 255 where it has
  // none; `comp` still receives the file's own count.
  stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &w, &h, &comp, 4);
  if (!rgba)
    return false;
  width = uint32_t(w);
  height = uint32_t(h);
  argb.resize(size_t(width) * height);
  for (size_t i = 0; i < argb.size(); ++i) {
    const stbi_uc* s = rgba + i * 4;
    // Bytes 11 22 33 FF (hex) in RGBA order become the word 0xFF112233.
    argb[i] = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
  }
  stbi_image_free(rgba);
  return true;
}

// `argb` must hold Width() * Height() pixels without row padding, as no length is passed to check
// against. Formats without a case below are refused before any upload.
bool FillTextureFromArgb(Texture& texture, const uint32_t* argb) {
  const uint32_t w = texture.Width(), h = texture.Height();
  const Format f = texture.GetFormat();
  if (!argb || w == 0 || h == 0)
    return false;
  std::vector<uint8_t> pixels;
  uint32_t pitch = 0;
  switch (f) {
  case Format::A8R8G8B8:
  case Format::X8R8G8B8:
    pitch = w * 4;
    pixels.resize(size_t(pitch) * h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      // The unused byte of X8R8G8B8 is set to 0xFF, so the stored pixel reads as opaque even if
      // alpha is taken from it.
      const uint32_t p = f == Format::X8R8G8B8 ? argb[i] | 0xFF000000u : argb[i];
      std::memcpy(pixels.data() + i * 4, &p, 4);
    }
    break;
  case Format::A4R4G4B4:
  case Format::R5G6B5:
    pitch = w * 2;
    pixels.resize(size_t(pitch) * h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      const uint16_t v = EncodePixel16(f, argb[i]);
      std::memcpy(pixels.data() + i * 2, &v, 2);
    }
    break;
  case Format::DXT5:
    // For DXT5 the pitch counts a row of blocks, not of pixels: width 10 needs 3 blocks, so 48
    // bytes.
    pitch = ((w + 3) / 4) * 16;
    pixels.resize(size_t(pitch) * ((h + 3) / 4));
    CompressDxt5(argb, w, h, pixels.data(), pitch);
    break;
  default: return false;
  }
  return !Failed(texture.Upload(pixels.data(), pitch));
}

// `out` is emptied at the start and set only after the pixels are in, so a failure never hands
// back a partly filled texture. Format::Unknown keeps the format found in the file.
HResult CreateTextureFromFileInMemory(Device& device, const void* bytes, size_t size, Format format, uint32_t usage,
                                      Pool pool, TexturePtr& out) {
  out.reset();
  ImageInfo info;
  if (!GetImageInfoFromMemory(bytes, size, info))
    return kErrInvalidCall;
  const Format target = format == Format::Unknown ? info.format : format;
  if (!IsSupportedTextureFormat(target))
    return kErrInvalidCall;
  TexturePtr texture;
  const HResult made = device.CreateTexture(info.width, info.height, 1, usage, target, pool, texture);
  if (Failed(made))
    return made;
  DdsImage dds;
  if (ParseDds(bytes, size, dds) && dds.format == target) {
    // Same format: the file's data goes in as it is (DXT5 stays compressed).
    if (Failed(texture->Upload(dds.level0, dds.pitch)))
      return kErrInvalidCall;
  } else {
    std::vector<uint32_t> argb;
    uint32_t w = 0, h = 0;
    // The size is compared again because FillTextureFromArgb reads as many pixels as the texture
    // has; a smaller decoded image would be read past its end.
    if (!DecodeImage(bytes, size, argb, w, h) || w != info.width || h != info.height ||
        !FillTextureFromArgb(*texture, argb.data()))
      return kErrInvalidCall;
  }
  out = std::move(texture);
  return kOk;
}

// The four plain image types return straight from the switch; only DDS goes on to be encoded and
// written here.
bool SaveTextureToFile(std::string_view programPath, ImageFileType type, const Texture& texture) {
  std::vector<uint32_t> argb;
  if (!texture.ReadPixels(argb) || argb.empty())
    return false;
  const uint32_t w = texture.Width(), h = texture.Height();
  switch (type) {
  case ImageFileType::Tga: return SaveImageFile(programPath, ImageFileFormat::Tga, w, h, argb.data());
  case ImageFileType::Bmp: return SaveImageFile(programPath, ImageFileFormat::Bmp, w, h, argb.data());
  case ImageFileType::Jpg: return SaveImageFile(programPath, ImageFileFormat::Jpg, w, h, argb.data());
  case ImageFileType::Png: return SaveImageFile(programPath, ImageFileFormat::Png, w, h, argb.data());
  case ImageFileType::Dds: break;
  }
  // DDS: the texture's own format where the writer has it, else 32-bit.
  std::vector<uint8_t> file;
  const Format f = texture.GetFormat();
  if (f == Format::A8R8G8B8 || f == Format::X8R8G8B8 || f == Format::A4R4G4B4 || f == Format::R5G6B5 ||
      f == Format::DXT5) {
    // Re-encode from the decoded pixels so that no private access to the
    // CPU copy is needed; lossless for every format but DXT5.
    if (f == Format::DXT5) {
      const uint32_t pitch = ((w + 3) / 4) * 16;
      std::vector<uint8_t> blocks(size_t(pitch) * ((h + 3) / 4));
      CompressDxt5(argb.data(), w, h, blocks.data(), pitch);
      file = EncodeDds(w, h, f, blocks.data(), pitch);
    } else if (BytesPerPixel(f) == 2) {
      std::vector<uint16_t> words(argb.size());
      for (size_t i = 0; i < argb.size(); ++i)
        words[i] = EncodePixel16(f, argb[i]);
      file = EncodeDds(w, h, f, reinterpret_cast<const uint8_t*>(words.data()), w * 2);
    } else {
      file = EncodeDds(w, h, Format::A8R8G8B8, reinterpret_cast<const uint8_t*>(argb.data()), w * 4);
    }
  }
  if (file.empty())
    return false;
  std::FILE* out = Os::OpenFile(programPath, "wb");
  if (!out)
    return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose flushes buffered data, so its failure also means an incomplete file. It runs even after
  // a short write, which keeps the handle from leaking.
  const bool closed = std::fclose(out) == 0;
  return written && closed;
}

} // namespace Gfx
