/*
 * Opens a font held in memory and turns its characters into pixel bitmaps through FreeType.
 * FromMemory builds the library and face pair that the other methods share; a size setter has to
 * run next, because rendering and the metrics use the face's current size. RenderGlyph copies its
 * result into a GlyphBitmap that owns its bytes. Though const, it overwrites the face's glyph
 * slot, so two threads must not use one face together.
 */
#include "Platform/Render/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdlib>
#include <cstring>

namespace Gfx {

// The face belongs to the library, so it is released first; FT_Done_FreeType would destroy it and
// leave FT_Done_Face a dangling handle. Null members are skipped, so FromMemory can simply return
// when it fails half-way.
struct FreeTypeFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face)
      FT_Done_Face(face);
    if (library)
      FT_Done_FreeType(library);
  }
};

// Positions outside the bitmap count as clear. In a mono bitmap, column 10 lies in byte 10 / 8 = 1
// under the mask 0x80 >> 2 = 0x20.
bool GlyphBitmap::Set(int32_t row, int32_t column) const noexcept {
  if (row < 0 || row >= rows || column < 0 || column >= width)
    return false;
  const size_t stride = size_t(std::abs(pitch));
  if (mono)
    return (bits[size_t(row) * stride + size_t(column / 8)] & (0x80 >> (column % 8))) != 0;
  return bits[size_t(row) * stride + size_t(column)] != 0;
}

uint8_t GlyphBitmap::Grey(int32_t row, int32_t column) const noexcept {
  if (mono)
    return Set(row, column) ? 255 : 0;
  if (row < 0 || row >= rows || column < 0 || column >= width)
    return 0;
  return bits[size_t(row) * size_t(std::abs(pitch)) + size_t(column)];
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::FromMemory(const void* bytes, size_t size, int index, Error* error) {
  auto set = [&](Error e) {
    if (error)
      *error = e;
  };
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) {
    handles->library = nullptr;
    set(Error::Library);
    return nullptr;
  }
  if (!bytes || size == 0 ||
      FT_New_Memory_Face(handles->library, static_cast<const FT_Byte*>(bytes), FT_Long(size), index, &handles->face) !=
          0) {
    handles->face = nullptr;
    set(Error::Face);
    return nullptr;
  }
  std::unique_ptr<FreeTypeFace> face(new FreeTypeFace());
  face->h_ = std::move(handles);
  set(Error::None);
  return face;
}

FreeTypeFace::~FreeTypeFace() = default;

bool FreeTypeFace::SetPixelSizes(uint32_t width, uint32_t height) {
  return FT_Set_Pixel_Sizes(h_->face, width, height) == 0;
}

// The first request fits the height; the second keeps the resulting vertical scale and derives the
// horizontal one from it. With cellHeight 16, cellWidth 8 gives the factor 2 * 8 / 16 = 1 (no
// stretch) and cellWidth 10 gives 1.25. Faces that cannot be scaled ignore the width.
bool FreeTypeFace::SetCellSize(uint32_t cellWidth, uint32_t cellHeight) {
  if (cellHeight == 0)
    return false;
  FT_Size_RequestRec req{};
  req.type = FT_IS_SCALABLE(h_->face) ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
  req.height = FT_Long(cellHeight) * 64;
  if (FT_Request_Size(h_->face, &req) != 0)
    return false;
  if (cellWidth == 0 || !FT_IS_SCALABLE(h_->face))
    return true;
  const FT_Fixed yScale = h_->face->size->metrics.y_scale;
  FT_Size_RequestRec scales{};
  scales.type = FT_SIZE_REQUEST_TYPE_SCALES;
  scales.height = yScale;
  scales.width = FT_Fixed(double(yScale) * (2.0 * cellWidth) / double(cellHeight));
  return FT_Request_Size(h_->face, &scales) == 0;
}

bool FreeTypeFace::HasGlyph(char32_t code) const { return FT_Get_Char_Index(h_->face, FT_ULong(code)) != 0; }

bool FreeTypeFace::RenderGlyph(char32_t code, bool mono, GlyphBitmap& out) const {
  FT_Face face = h_->face;
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
    return false;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0)
    return false;
  FT_BBox box{};
  // Measured before the conversion below replaces an outline glyph with its bitmap.
  FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
  const FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  // The slot's own rendering is not used further; the copied glyph becomes
  // the bitmap that is read.
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
    FT_Render_Glyph(face->glyph, mode);
  // The last argument frees the outline copy once the conversion succeeds; on failure the glyph is
  // still ours to free.
  if (glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Glyph_To_Bitmap(&glyph, mode, nullptr, 1) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }
  const auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bm = bg->bitmap;
  out.xMin = int32_t(box.xMin);
  out.yMin = int32_t(box.yMin);
  out.xMax = int32_t(box.xMax);
  out.yMax = int32_t(box.yMax);
  out.width = int32_t(bm.width);
  out.rows = int32_t(bm.rows);
  out.left = bg->left;
  out.top = bg->top;
  // Rounds 26.6 fixed point to the nearest pixel: 500 (7.8 pixels) gives 532 >> 6 = 8.
  out.advance = int32_t((face->glyph->advance.x + 32) >> 6);
  out.bits.clear();
  bool ok = true;
  // Follows the bitmap actually produced, not the `mono` argument: one embedded in the font keeps
  // its own depth.
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
    out.mono = true;
    out.pitch = (out.width + 7) / 8;
  } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    out.mono = false;
    out.pitch = out.width;
  } else {
    ok = false; // colour or sub-pixel bitmaps are not asked for
  }
  // A blank glyph such as a space has no rows; it still succeeds, with its advance set and `bits`
  // empty.
  if (ok && out.rows > 0 && out.pitch > 0) {
    // Rows are copied one by one: FreeType's own pitch may be padded or
    // negative (bottom-up).
    out.bits.resize(size_t(out.rows) * size_t(out.pitch));
    const int srcPitch = bm.pitch;
    for (int r = 0; r < out.rows; ++r) {
      const unsigned char* src = srcPitch >= 0 ? bm.buffer + size_t(r) * size_t(srcPitch)
                                               : bm.buffer + size_t(out.rows - 1 - r) * size_t(-srcPitch);
      std::memcpy(out.bits.data() + size_t(r) * size_t(out.pitch), src, size_t(out.pitch));
    }
  } else if (!ok) {
    out.width = out.rows = out.pitch = 0;
  }
  FT_Done_Glyph(glyph);
  return ok;
}

int32_t FreeTypeFace::Ascender() const { return int32_t((h_->face->size->metrics.ascender + 32) >> 6); }
int32_t FreeTypeFace::Descender() const { return int32_t((h_->face->size->metrics.descender - 32) >> 6); }

} // namespace Gfx
