/*
 * Decodes icon, cursor and animated cursor files from memory into ARGB frames with a hot spot, and
 * for animations a list of timed steps. ReadAnimatedCursor walks the RIFF chunks first, keeping
 * only views into the caller's bytes, checks the counts against each other, and then passes each
 * icon chunk to ReadCursorImage. That one picks ReadPng or ReadDib by the image's first bytes.
 * Sizes are checked before the reads that depend on them, and both public functions write their
 * output only on success.
 */
#include "Platform/Window/AnimatedCursorFile.h"

#include <stb_image.h>

#include <cstring>
#include <memory>
#include <optional>

namespace Wnd {

namespace {

// A window on the file's bytes: every read names its offset and is checked
// against the window's end, so nothing is read past it.
class ByteWindow {
public:
  explicit ByteWindow(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  // Compares by subtraction so that a huge count cannot wrap a sum: in 100 bytes, offset 96 with
  // count 8 fails because 8 is more than the 4 left.
  bool Has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
  // The accessors from here on do no check of their own; the caller must have covered the range
  // with Has first.
  uint16_t U16(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    // Little-endian whatever the host. The casts come before the shifts so that a high top byte is
    // not shifted into an int's sign bit.
    return uint32_t(bytes_[at]) | uint32_t(bytes_[at + 1]) << 8 | uint32_t(bytes_[at + 2]) << 16 |
           uint32_t(bytes_[at + 3]) << 24;
  }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  bool Tag(size_t at, const char* tag) const { return std::memcmp(bytes_.data() + at, tag, 4) == 0; }
  std::span<const uint8_t> Sub(size_t offset, size_t count) const { return bytes_.subspan(offset, count); }
  uint8_t At(size_t at) const { return bytes_[at]; }

private:
  std::span<const uint8_t> bytes_;
};

// Returns false so that a caller can refuse in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error)
    *error = why;
  return false;
}

constexpr uint32_t kAnihSize = 36;
constexpr uint32_t kIconFlag = 1; // frames are ICO/CUR files
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool ReadPng(std::span<const uint8_t> bytes, CursorFrame& out, std::string* error) {
  // stb_image takes the length as an int.
  if (bytes.size() > size_t(INT32_MAX))
    return Fail(error, "PNG image too large");
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
    return Fail(error, "PNG image unreadable");
  // Judged from the header alone, so an oversized image is refused before memory is spent on
  // decoding it.
  if (w < 1 || h < 1 || w > kMaxCursorSide || h > kMaxCursorSide)
    return Fail(error, "PNG image size out of range");
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
  // The decoder writes w and h anew, and the copy below relies on them, so they are checked again.
  if (!pixels || w < 1 || h < 1 || w > kMaxCursorSide || h > kMaxCursorSide)
    return Fail(error, "PNG image unreadable");
  out.width = w;
  out.height = h;
  out.argb.resize(size_t(w) * size_t(h));
  for (size_t i = 0; i < out.argb.size(); ++i) {
    const stbi_uc* p = pixels.get() + i * 4;
    // stb_image gives the bytes as R, G, B, A; 11 22 33 FF in hex becomes 0xFF112233.
    out.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  return true;
}

// A BITMAPINFOHEADER image of twice its height: the colour rows, then the
// AND mask rows, both bottom-up and padded to four bytes.
bool ReadDib(const ByteWindow& dib, CursorFrame& out, std::string* error) {
  if (!dib.Has(0, kInfoHeaderSize))
    return Fail(error, "bitmap header cut");
  const uint32_t headerSize = dib.U32(0);
  // Longer headers are accepted; the palette or pixels start after the size the header states, not
  // after a fixed 40 bytes.
  if (headerSize < kInfoHeaderSize || !dib.Has(0, headerSize))
    return Fail(error, "bitmap header size out of range");
  const int32_t width = dib.I32(4);
  const int32_t doubleHeight = dib.I32(8);
  const uint16_t planes = dib.U16(12);
  const uint16_t bits = dib.U16(14);
  const uint32_t compression = dib.U32(16);
  const uint32_t coloursUsed = dib.U32(32);
  // The stored height counts the colour and mask rows together, so a 32-pixel image says 64 and an
  // odd value cannot be split.
  if (width < 1 || width > kMaxCursorSide || doubleHeight < 2 || doubleHeight % 2 != 0 ||
      doubleHeight / 2 > kMaxCursorSide)
    return Fail(error, "bitmap size out of range");
  if (planes != 1)
    return Fail(error, "bitmap planes not 1");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(error, "bitmap depth not supported");
  if (compression != 0)
    return Fail(error, "bitmap compressed");
  const int32_t height = doubleHeight / 2;
  size_t at = headerSize;
  uint32_t paletteCount = 0;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    if (coloursUsed > most)
      return Fail(error, "bitmap palette count out of range");
    // A count of zero means the full palette, such as 16 entries at 4 bits. Depths above 8 keep a
    // count of 0 here.
    paletteCount = coloursUsed != 0 ? coloursUsed : most;
  }
  if (!dib.Has(at, size_t(paletteCount) * 4))
    return Fail(error, "bitmap palette cut");
  const size_t palette = at;
  at += size_t(paletteCount) * 4;
  // Rounds the row's bits up to whole 32-bit words: 17 pixels at 24 bits are 408 bits, which make
  // 13 words or 52 bytes. The mask row of that width takes 4 bytes.
  const size_t colourStride = (size_t(width) * bits + 31) / 32 * 4;
  const size_t maskStride = (size_t(width) + 31) / 32 * 4;
  if (!dib.Has(at, colourStride * size_t(height)))
    return Fail(error, "bitmap pixels cut");
  const size_t colours = at;
  at += colourStride * size_t(height);
  // Only a 32-bit image may come without its mask, since it can carry alpha itself.
  const bool hasMask = dib.Has(at, maskStride * size_t(height));
  if (!hasMask && bits != 32)
    return Fail(error, "bitmap mask cut");
  const size_t mask = at;

  out.width = width;
  out.height = height;
  out.argb.assign(size_t(width) * size_t(height), 0);
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up and the output is top-down, so y 0 reads the last stored row.
    const size_t row = colours + size_t(height - 1 - y) * colourStride;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t rgb = 0, alpha = 0xFF;
      if (bits == 32) {
        const size_t p = row + size_t(x) * 4;
        rgb = uint32_t(dib.At(p + 2)) << 16 | uint32_t(dib.At(p + 1)) << 8 | dib.At(p);
        alpha = dib.At(p + 3);
        anyAlpha = anyAlpha || alpha != 0;
      } else if (bits == 24) {
        const size_t p = row + size_t(x) * 3;
        rgb = uint32_t(dib.At(p + 2)) << 16 | uint32_t(dib.At(p + 1)) << 8 | dib.At(p);
      } else {
        const size_t bit = size_t(x) * bits;
        const uint8_t byte = dib.At(row + bit / 8);
        // The leftmost pixel sits in the highest bits: at 4 bits, x 0 shifts by 4 and x 1 by 0.
        const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // Possible when the header declares fewer colours than the depth can address.
        if (index >= paletteCount)
          return Fail(error, "bitmap colour outside the palette");
        const size_t p = palette + size_t(index) * 4;
        rgb = uint32_t(dib.At(p + 2)) << 16 | uint32_t(dib.At(p + 1)) << 8 | dib.At(p);
      }
      out.argb[size_t(y) * size_t(width) + size_t(x)] = alpha << 24 | rgb;
    }
  }
  // Without alpha of its own a pixel is shown where the mask bit is clear
  // (a set bit is the screen showing through).
  if (!anyAlpha) {
    // Reached by every depth below 32, and by 32-bit images whose alpha bytes are all zero, which
    // would otherwise be invisible. Without a mask such an image becomes fully opaque.
    for (int32_t y = 0; y < height; ++y) {
      const size_t row = mask + size_t(height - 1 - y) * maskStride;
      for (int32_t x = 0; x < width; ++x) {
        // Pixel 10 is in byte 1 of the row, at shift 5.
        const bool through = hasMask && (dib.At(row + size_t(x) / 8) >> (7 - x % 8)) & 1;
        uint32_t& pixel = out.argb[size_t(y) * size_t(width) + size_t(x)];
        pixel = (through ? 0u : 0xFF000000u) | (pixel & 0x00FFFFFFu);
      }
    }
  }
  return true;
}

} // namespace

// Decodes the first image of the directory only; further entries must fit in the file but are not
// looked at.
bool ReadCursorImage(std::span<const uint8_t> bytes, CursorFrame& out, std::string* error) {
  const ByteWindow file(bytes);
  if (!file.Has(0, kIconDirSize))
    return Fail(error, "icon directory cut");
  const uint16_t type = file.U16(2);
  const uint16_t count = file.U16(4);
  if (file.U16(0) != 0 || (type != 1 && type != 2))
    return Fail(error, "not an icon or cursor");
  if (count == 0)
    return Fail(error, "icon without images");
  if (!file.Has(kIconDirSize, size_t(count) * kIconEntrySize))
    return Fail(error, "icon directory cut");
  const size_t entry = kIconDirSize;
  const uint32_t imageSize = file.U32(entry + 8);
  const uint32_t imageOffset = file.U32(entry + 12);
  if (imageSize == 0 || !file.Has(imageOffset, imageSize))
    return Fail(error, "icon image outside the file");
  const std::span<const uint8_t> image = file.Sub(imageOffset, imageSize);
  CursorFrame frame;
  // The directory entry does not say which format the image has, so the PNG signature decides.
  if (image.size() >= sizeof kPngSignature && std::memcmp(image.data(), kPngSignature, sizeof kPngSignature) == 0) {
    if (!ReadPng(image, frame, error))
      return false;
  } else if (!ReadDib(ByteWindow(image), frame, error)) {
    return false;
  }
  // In a cursor these two entry fields hold the hot spot; in an icon they hold planes and bit
  // depth, so the centre is used instead, 16,16 for a 32x32 icon.
  if (type == 2) {
    frame.hotX = file.U16(entry + 4);
    frame.hotY = file.U16(entry + 6);
    if (frame.hotX >= frame.width || frame.hotY >= frame.height)
      return Fail(error, "hot spot outside the image");
  } else {
    frame.hotX = frame.width / 2;
    frame.hotY = frame.height / 2;
  }
  out = std::move(frame);
  return true;
}

bool ReadAnimatedCursor(std::span<const uint8_t> bytes, AnimatedCursorData& out, std::string* error) {
  const ByteWindow file(bytes);
  if (!file.Has(0, 12) || !file.Tag(0, "RIFF") || !file.Tag(8, "ACON"))
    return Fail(error, "not a RIFF ACON file");
  const uint32_t riffSize = file.U32(4);
  // The RIFF size counts from byte 8 and includes the four bytes of the form type, so it is at
  // least 4.
  if (riffSize < 4 || !file.Has(8, riffSize))
    return Fail(error, "RIFF size beyond the file");
  const size_t end = 8 + size_t(riffSize);

  bool haveHeader = false;
  uint32_t frameCount = 0, stepCount = 0, defaultRate = 0, flags = 0;
  std::optional<std::span<const uint8_t>> rates, sequence;
  std::vector<std::span<const uint8_t>> icons;
  bool haveFrames = false;

  for (size_t at = 12; at < end;) {
    // Comes before the size test below, whose subtraction of 8 would otherwise wrap.
    if (end - at < 8)
      return Fail(error, "chunk header cut");
    const uint32_t size = file.U32(at + 4);
    if (size > end - at - 8)
      return Fail(error, "chunk beyond the RIFF form");
    const size_t data = at + 8;
    if (file.Tag(at, "anih")) {
      if (haveHeader)
        return Fail(error, "second anih chunk");
      // Both the chunk's size and the size the header states for itself must cover the fields read
      // below.
      if (size < kAnihSize || file.U32(data) < kAnihSize)
        return Fail(error, "anih chunk too small");
      haveHeader = true;
      frameCount = file.U32(data + 4);
      stepCount = file.U32(data + 8);
      defaultRate = file.U32(data + 28);
      flags = file.U32(data + 32);
    } else if (file.Tag(at, "rate")) {
      // A view, not a copy. Its length is checked after the loop, because the step count may not
      // be known yet.
      rates = file.Sub(data, size);
    } else if (file.Tag(at, "seq ")) {
      sequence = file.Sub(data, size);
    } else if (file.Tag(at, "LIST") && size >= 4 && file.Tag(data, "fram")) {
      if (haveFrames)
        return Fail(error, "second frame list");
      haveFrames = true;
      const size_t listEnd = data + size;
      for (size_t sub = data + 4; sub < listEnd;) {
        if (listEnd - sub < 8)
          return Fail(error, "frame chunk header cut");
        const uint32_t subSize = file.U32(sub + 4);
        if (subSize > listEnd - sub - 8)
          return Fail(error, "frame chunk beyond its list");
        if (file.Tag(sub, "icon")) {
          // Holds the list to the limit while collecting, whatever count the header claims.
          if (icons.size() >= kMaxCursorFrames)
            return Fail(error, "too many frames");
          icons.push_back(file.Sub(sub + 8, subSize));
        }
        // Chunks are padded to an even size; a last odd one may end the list.
        sub += 8 + size_t(subSize) + (subSize & 1);
      }
    }
    // The padding byte can carry this one past the end, which simply ends the loop. Unknown chunks
    // are skipped here too.
    at = data + size + (size & 1);
  }

  if (!haveHeader)
    return Fail(error, "no anih chunk");
  if ((flags & kIconFlag) == 0)
    return Fail(error, "frames are not icons");
  if (frameCount == 0 || frameCount > kMaxCursorFrames)
    return Fail(error, "frame count out of range");
  // Icons beyond the header's count are tolerated and never decoded.
  if (!haveFrames || icons.size() < frameCount)
    return Fail(error, "fewer frames than the header counts");
  if (!sequence)
    stepCount = frameCount; // without a sequence the frames play in order
  if (stepCount == 0 || stepCount > kMaxCursorSteps)
    return Fail(error, "step count out of range");
  // Both tables hold four bytes per step, not per frame: 3 frames played in 5 steps need 20 bytes
  // in each table present.
  if (sequence && sequence->size() < size_t(stepCount) * 4)
    return Fail(error, "seq chunk shorter than the steps");
  if (rates && rates->size() < size_t(stepCount) * 4)
    return Fail(error, "rate chunk shorter than the steps");

  AnimatedCursorData data;
  data.frames.resize(frameCount);
  for (uint32_t i = 0; i < frameCount; ++i) {
    std::string why;
    // One unreadable frame refuses the whole cursor, with the frame's number put before the
    // reason.
    if (!ReadCursorImage(icons[i], data.frames[i], &why)) {
      if (error)
        *error = "frame " + std::to_string(i) + ": " + why;
      return false;
    }
  }
  data.steps.resize(stepCount);
  for (uint32_t i = 0; i < stepCount; ++i) {
    CursorStep& step = data.steps[i];
    step.frame = sequence ? ByteWindow(*sequence).U32(size_t(i) * 4) : i;
    // Keeps every step's index valid for the frames vector.
    if (step.frame >= frameCount)
      return Fail(error, "sequence names a missing frame");
    const uint32_t rate = rates ? ByteWindow(*rates).U32(size_t(i) * 4) : defaultRate;
    step.jiffies = rate != 0 ? rate : 1; // a zero rate shows the frame for one tick
  }
  out = std::move(data);
  return true;
}

} // namespace Wnd
