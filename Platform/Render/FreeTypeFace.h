#pragma once
// One scalable font face read by FreeType, with a FreeType library instance
// of its own (instances are never shared between fonts, so each font may
// live on its own thread). The font bytes stay with the caller and must
// outlive the face.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Gfx {

// A rendered glyph.
struct GlyphBitmap {
  // Control box of the outline in whole pixels, y up from the baseline.
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // The bitmap: `rows` rows of `pitch` bytes; monochrome bitmaps hold one
  // bit per pixel, most significant bit first; grey ones one byte per pixel
  // (0 clear, 255 covered).
  int32_t width = 0;
  int32_t rows = 0;
  int32_t pitch = 0;
  bool mono = false;
  // Where the bitmap's top-left pixel lies from the pen position (y up).
  int32_t left = 0;
  int32_t top = 0;
  // Pen advance in whole pixels.
  int32_t advance = 0;
  std::vector<uint8_t> bits;
  bool Set(int32_t row, int32_t column) const noexcept;     // coverage above 0
  uint8_t Grey(int32_t row, int32_t column) const noexcept; // 0-255
};

class FreeTypeFace {
public:
  enum class Error { None, Library, Face };

  // A face from font bytes in memory (face `index` of a collection). Null
  // when FreeType cannot start or cannot read the bytes; `error` says which.
  static std::unique_ptr<FreeTypeFace> FromMemory(const void* bytes, size_t size, int index, Error* error = nullptr);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  // Nominal pixel size (width 0: the same as the height).
  bool SetPixelSizes(uint32_t width, uint32_t height);
  // The size whose ascender + descender is `cellHeight` pixels; `cellWidth`
  // above 0 stretches horizontally so that half the cell height becomes
  // that many pixels (the half-width character of Chinese faces).
  bool SetCellSize(uint32_t cellWidth, uint32_t cellHeight);

  bool HasGlyph(char32_t code) const;
  // Loads, measures and renders the glyph of `code` (the face's missing-
  // glyph shape when it has none). False on a FreeType error.
  bool RenderGlyph(char32_t code, bool mono, GlyphBitmap& out) const;

  // Metrics of the current size in whole pixels.
  int32_t Ascender() const;
  int32_t Descender() const; // negative below the baseline

private:
  FreeTypeFace() = default;
  struct Handles;
  std::unique_ptr<Handles> h_;
};

} // namespace Gfx
