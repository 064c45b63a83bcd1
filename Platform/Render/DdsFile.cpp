/*
 * Converts between DDS bytes and pixels in DXT5 or one of four uncompressed layouts. Both
 * directions share one mask table, so a layout the encoder writes is one the parser recognises.
 * Parsing copies no pixels: the result points into the caller's bytes, which must outlive it.
 * Header fields sit at fixed offsets counted from the start of the file, magic included.
 */
#include "Platform/Render/DdsFile.h"

#include <cstring>

namespace Gfx {
namespace {

constexpr uint32_t kMagic = 0x20534444; // "DDS "
constexpr uint32_t kHeaderBytes = 128;  // magic and header
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8, kFlagPixelFormat = 0x1000,
                   kFlagLinearSize = 0x80000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfFourCc = 0x4, kPfRgb = 0x40;
constexpr uint32_t kCapsTexture = 0x1000;

// Assembles the value byte by byte, lowest first, so neither the pointer's alignment nor the
// machine's byte order matters.
uint32_t U32(const uint8_t* p) noexcept {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
  out[at + 2] = uint8_t(v >> 16);
  out[at + 3] = uint8_t(v >> 24);
}

// One uncompressed layout. An alpha mask of 0 means no alpha, which is all that tells X8R8G8B8
// from A8R8G8B8.
struct Masks {
  Format format;
  uint32_t bits, r, g, b, a;
};
constexpr Masks kMasks[] = {
    {Format::A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {Format::X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {Format::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {Format::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
};

} // namespace

bool IsDds(const void* bytes, size_t size) noexcept {
  return bytes && size >= 4 && U32(static_cast<const uint8_t*>(bytes)) == kMagic;
}

// Clears out first and fills it only after the last check, so a refused file leaves an empty
// image.
bool ParseDds(const void* bytes, size_t size, DdsImage& out) noexcept {
  out = {};
  if (!IsDds(bytes, size) || size < kHeaderBytes)
    return false;
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (U32(p + 4) != 124 || U32(p + 76) != 32)
    return false;
  const uint32_t height = U32(p + 12), width = U32(p + 16), mips = U32(p + 28);
  if (width == 0 || height == 0 || width > 16384 || height > 16384)
    return false;
  const uint32_t pfFlags = U32(p + 80);
  Format format = Format::Unknown;
  if (pfFlags & kPfFourCc) {
    if (U32(p + 84) == uint32_t(Format::DXT5))
      format = Format::DXT5;
  } else if (pfFlags & kPfRgb) {
    const uint32_t bits = U32(p + 88), r = U32(p + 92), g = U32(p + 96), b = U32(p + 100);
    // Without the alpha flag the stored mask is ignored, so the pixels can match only a row whose
    // alpha mask is 0.
    const uint32_t a = (pfFlags & kPfAlphaPixels) ? U32(p + 104) : 0;
    for (const Masks& m : kMasks)
      if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a)
        format = m.format;
  }
  if (format == Format::Unknown)
    return false;
  DdsImage img;
  img.width = width;
  img.height = height;
  img.mipLevels = mips ? mips : 1;
  img.format = format;
  if (format == Format::DXT5) {
    // DXT5 packs each 4x4 block into 16 bytes, and partial blocks count whole: 10x6 pixels give 3
    // blocks across, a pitch of 48, and 2 rows.
    img.pitch = ((width + 3) / 4) * 16;
    img.rows = (height + 3) / 4;
  } else {
    img.pitch = width * BytesPerPixel(format);
    img.rows = height;
  }
  // The size check at the top keeps this subtraction from wrapping below zero.
  if (uint64_t(img.pitch) * img.rows > size - kHeaderBytes)
    return false;
  img.level0 = p + kHeaderBytes;
  out = img;
  return true;
}

std::vector<uint8_t> EncodeDds(uint32_t width, uint32_t height, Format format, const uint8_t* pixels, uint32_t pitch) {
  const bool dxt = format == Format::DXT5;
  const Masks* masks = nullptr;
  for (const Masks& m : kMasks)
    if (m.format == format)
      masks = &m;
  if ((!dxt && !masks) || !pixels || width == 0 || height == 0)
    return {};
  const uint32_t rowBytes = dxt ? ((width + 3) / 4) * 16 : width * BytesPerPixel(format);
  const uint32_t rows = dxt ? (height + 3) / 4 : height;
  if (pitch < rowBytes)
    return {};
  std::vector<uint8_t> out(kHeaderBytes + size_t(rowBytes) * rows, 0);
  Put32(out, 0, kMagic);
  Put32(out, 4, 124);
  Put32(out, 8, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | (dxt ? kFlagLinearSize : kFlagPitch));
  Put32(out, 12, height);
  Put32(out, 16, width);
  // The field holds the whole data size for DXT5 and the bytes of one row otherwise, matching the
  // flag set above.
  Put32(out, 20, dxt ? rowBytes * rows : rowBytes);
  Put32(out, 28, 1);
  Put32(out, 76, 32);
  if (dxt) {
    Put32(out, 80, kPfFourCc);
    Put32(out, 84, uint32_t(Format::DXT5));
  } else {
    Put32(out, 80, kPfRgb | (masks->a ? kPfAlphaPixels : 0));
    Put32(out, 88, masks->bits);
    Put32(out, 92, masks->r);
    Put32(out, 96, masks->g);
    Put32(out, 100, masks->b);
    Put32(out, 104, masks->a);
  }
  Put32(out, 108, kCapsTexture);
  // Source rows may be padded out to pitch; the file's rows are packed at rowBytes. For DXT5 a row
  // here is a row of blocks.
  for (uint32_t row = 0; row < rows; ++row)
    std::memcpy(out.data() + kHeaderBytes + size_t(row) * rowBytes, pixels + size_t(row) * pitch, rowBytes);
  return out;
}

} // namespace Gfx
