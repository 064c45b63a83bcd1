/*
 * Draws on one 32-bit cairo image surface in two ways. Fills, pictures and text go through a cairo
 * context made for the one call, while CopyFrom, CopyKeyed and BlendConstant write the pixel rows
 * directly, between a flush and a mark-dirty that keep cairo in step. Surfaces with alpha hold
 * premultiplied colours; on those without, the direct writers set the top byte to 0xFF through
 * Opaque. While surface_ is null, nothing is drawn.
 */
#include "Platform/Dialog/SkinSurface.h"

#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Dialog/SkinText.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Dialog {
namespace {

// Takes a colour that is not premultiplied; cairo does that itself. 0x80FF0000 becomes red 1.0 at
// alpha 128 / 255, about 0.5.
void SetColour(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

// The part of r inside a w × h picture.
SkinRect Clip(const SkinRect& r, int w, int h) {
  // A rectangle wholly outside comes back with a negative size: 120 to 150 in a width of 100 gives
  // 120 to 100. Callers therefore test for <= 0, not for zero.
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
}

// The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s));
}

} // namespace

SkinSurface::SkinSurface(int width, int height, bool withAlpha) : alpha_(withAlpha) {
  if (width <= 0 || height <= 0)
    return;
  cairo_surface_t* s = cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  // A failed surface is still an object to release; surface_ is set only after this check.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  // A new picture is black (or transparent), whatever was in the memory.
  cairo_surface_flush(s);
  for (int y = 0; y < height; ++y)
    std::fill_n(Row(s, y), width, withAlpha ? 0u : 0xFF000000u);
  cairo_surface_mark_dirty(s);
  surface_ = s;
  width_ = width;
  height_ = height;
}

SkinSurface::~SkinSurface() {
  // This runs before the members are destroyed, so a surface made by Reshape goes before the
  // memory_ it draws into.
  if (surface_)
    cairo_surface_destroy(surface_);
}

// Gives the surface a new size on a buffer that is kept between calls. The pixels are not cleared:
// they hold old or undefined bytes until painted. After a failure there is no surface and the size
// is 0 × 0.
bool SkinSurface::Reshape(int width, int height) {
  const cairo_format_t format = alpha_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  // Cairo answers -1 for a width it cannot handle, which the check below refuses.
  const int stride = width > 0 ? cairo_format_stride_for_width(format, width) : -1;
  // The old surface may point into memory_, so it must go before the buffer can be replaced.
  if (surface_) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  width_ = height_ = 0;
  if (width <= 0 || height <= 0 || stride <= 0)
    return false;
  // Multiplied as size_t, since the product of two ints could overflow.
  const size_t need = size_t(stride) * size_t(height);
  // The buffer only grows: after 100 × 100 (40000 bytes), 50 × 50 needs 10000 and reuses it.
  if (!memory_ || need > capacity_) {
    memory_.reset(new (std::nothrow) unsigned char[need]);
    capacity_ = memory_ ? need : 0;
    if (!memory_)
      return false;
  }
  // Cairo only borrows this memory; memory_ has to outlive the surface.
  cairo_surface_t* s = cairo_image_surface_create_for_data(memory_.get(), format, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  surface_ = s;
  width_ = width;
  height_ = height;
  return true;
}

// Blends by the colour's alpha, cairo's default: alpha 0 changes nothing, 255 replaces what was
// there.
void SkinSurface::Fill(const SkinRect& rect, uint32_t argb) {
  const SkinRect r = Clip(rect, width_, height_);
  if (!surface_ || r.Width() <= 0 || r.Height() <= 0)
    return;
  cairo_t* cr = cairo_create(surface_);
  SetColour(cr, argb);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  cairo_destroy(cr);
}

// Stretches the whole image over dst and blends it by its alpha.
void SkinSurface::DrawImage(const SkinImage& image, const SkinRect& dst) {
  if (!surface_ || dst.Width() <= 0 || dst.Height() <= 0 || image.Width() <= 0 || image.Height() <= 0)
    return;
  cairo_t* cr = cairo_create(surface_);
  cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
  // Without the clip the padded edges would cover the whole surface. It is set before the scaling,
  // so it is in surface pixels.
  cairo_clip(cr);
  cairo_translate(cr, dst.left, dst.top);
  // Image units to surface pixels: an image 10 wide drawn 30 wide is scaled by 3.
  cairo_scale(cr, double(dst.Width()) / image.Width(), double(dst.Height()) / image.Height());
  cairo_set_source_surface(cr, image.Surface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // Edges keep their own colour when stretched, rather than fading out.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Copies pixels one to one without blending. Places that fall outside the source keep what they
// had.
void SkinSurface::CopyFrom(const SkinSurface& source, int srcX, int srcY, const SkinRect& dst) {
  if (!surface_ || !source.surface_)
    return;
  cairo_surface_flush(surface_);
  // Only the loop bounds are clamped; source places still count from the unclamped dst, so
  // clipping does not shift the picture. With dst.left -5 and srcX 0, column 0 reads source column
  // 5.
  for (int y = std::max(dst.top, 0); y < std::min(dst.bottom, height_); ++y) {
    const int sy = srcY + (y - dst.top);
    if (sy < 0 || sy >= source.height_)
      continue;
    const uint32_t* from = Row(source.surface_, sy);
    uint32_t* to = Row(surface_, y);
    for (int x = std::max(dst.left, 0); x < std::min(dst.right, width_); ++x) {
      const int sx = srcX + (x - dst.left);
      if (sx >= 0 && sx < source.width_)
        to[x] = Opaque(from[sx]);
    }
  }
  cairo_surface_mark_dirty(surface_);
}

// Copies src stretched to dst by picking single pixels, leaving out those of the key colour.
// Nothing is smoothed, as mixed pixels would no longer match the key.
void SkinSurface::CopyKeyed(const SkinSurface& source, const SkinRect& src, const SkinRect& dst, uint32_t keyRgb) {
  if (!surface_ || !source.surface_ || src.Width() <= 0 || src.Height() <= 0 || dst.Width() <= 0 || dst.Height() <= 0)
    return;
  cairo_surface_flush(surface_);
  // The top byte is left out on both sides, so alpha plays no part in the match.
  const uint32_t key = keyRgb & 0xFFFFFFu;
  for (int y = std::max(dst.top, 0); y < std::min(dst.bottom, height_); ++y) {
    // Rounds down to a source row: with src 10 high and dst 20 high, row 5 reads 5 * 10 / 20 = 2.
    // The 64-bit product cannot overflow.
    const int sy = src.top + int(int64_t(y - dst.top) * src.Height() / dst.Height());
    if (sy < 0 || sy >= source.height_)
      continue;
    const uint32_t* from = Row(source.surface_, sy);
    uint32_t* to = Row(surface_, y);
    for (int x = std::max(dst.left, 0); x < std::min(dst.right, width_); ++x) {
      const int sx = src.left + int(int64_t(x - dst.left) * src.Width() / dst.Width());
      if (sx < 0 || sx >= source.width_ || (from[sx] & 0xFFFFFFu) == key)
        continue;
      to[x] = Opaque(from[sx]);
    }
  }
  cairo_surface_mark_dirty(surface_);
}

// Mixes the source in with one weight for all pixels; the source's own alpha is mixed like a
// colour and does not weigh.
void SkinSurface::BlendConstant(const SkinSurface& source, int srcX, int srcY, const SkinRect& dst, uint8_t alpha) {
  if (!surface_ || !source.surface_)
    return;
  cairo_surface_flush(surface_);
  const uint32_t a = alpha, keep = 255 - alpha;
  // The weights add up to 255, so a channel stays within 255 and cannot spill into the next. 200
  // over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
  auto mix = [&](uint32_t s, uint32_t d, int shift) {
    return ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * keep + 127) / 255) << shift;
  };
  for (int y = std::max(dst.top, 0); y < std::min(dst.bottom, height_); ++y) {
    const int sy = srcY + (y - dst.top);
    if (sy < 0 || sy >= source.height_)
      continue;
    const uint32_t* from = Row(source.surface_, sy);
    uint32_t* to = Row(surface_, y);
    for (int x = std::max(dst.left, 0); x < std::min(dst.right, width_); ++x) {
      const int sx = srcX + (x - dst.left);
      if (sx < 0 || sx >= source.width_)
        continue;
      to[x] = Opaque(mix(from[sx], to[x], 24) | mix(from[sx], to[x], 16) | mix(from[sx], to[x], 8) |
                     mix(from[sx], to[x], 0));
    }
  }
  cairo_surface_mark_dirty(surface_);
}

uint32_t SkinSurface::Opaque(uint32_t pixel) const noexcept { return alpha_ ? pixel : pixel | 0xFF000000u; }

// Returns the text's width even without a surface, so a caller can still place what follows.
int SkinSurface::DrawText(const SkinFont& font, std::string_view text, int x, int y, uint32_t argb) {
  if (!surface_)
    return font.MeasureText(text);
  cairo_t* cr = cairo_create(surface_);
  SetColour(cr, argb);
  cairo_move_to(cr, x, y);
  const int width = LayOutText(cr, font, text, true);
  cairo_destroy(cr);
  return width;
}

// The tiles are laid from the surface's corner, not the rectangle's, so neighbouring fills join
// without a seam. With a tile 16 wide, a rectangle starting at 20 begins with tile column 4.
void SkinSurface::FillTiled(const SkinImage& image, const SkinRect& rect) {
  const SkinRect r = Clip(rect, width_, height_);
  if (!surface_ || r.Width() <= 0 || r.Height() <= 0 || image.Width() <= 0 || image.Height() <= 0)
    return;
  cairo_t* cr = cairo_create(surface_);
  cairo_set_source_surface(cr, image.Surface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  cairo_destroy(cr);
}

// Repeats just the src part of the image, laid from dst's own corner, unlike FillTiled.
void SkinSurface::FillTiledPart(const SkinImage& image, const SkinRect& src, const SkinRect& dst) {
  const SkinRect part = Clip(src, image.Width(), image.Height());
  const SkinRect r = Clip(dst, width_, height_);
  if (!surface_ || part.Width() <= 0 || part.Height() <= 0 || r.Width() <= 0 || r.Height() <= 0)
    return;
  // A surface of the part alone makes the repeat wrap at the part's edges instead of the image's.
  cairo_surface_t* tile =
      cairo_surface_create_for_rectangle(image.Surface(), part.left, part.top, part.Width(), part.Height());
  cairo_t* cr = cairo_create(surface_);
  // The unclipped corner is used: with dst.left -5, surface column 0 shows tile column 5, as if
  // the hidden part had been drawn.
  cairo_set_source_surface(cr, tile, dst.left, dst.top);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(tile);
}

void SkinSurface::DrawImagePart(const SkinImage& image, const SkinRect& src, int x, int y) {
  // Only the part the image has: a source reaching outside it draws less.
  const SkinRect part = Clip(src, image.Width(), image.Height());
  if (!surface_ || part.Width() <= 0 || part.Height() <= 0)
    return;
  // What was cut from src moves the target equally: src.left -3 drawn at x 10 starts at 13.
  const int left = x + (part.left - src.left), top = y + (part.top - src.top);
  cairo_t* cr = cairo_create(surface_);
  cairo_rectangle(cr, left, top, part.Width(), part.Height());
  cairo_clip(cr);
  // Places the image's origin so that the part lands on left and top: part.left 40 at left 10 puts
  // the origin at -30.
  cairo_set_source_surface(cr, image.Surface(), left - part.left, top - part.top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void SkinSurface::DrawTextLine(const SkinFont& font, std::string_view text, const SkinRect& rect, uint32_t argb) {
  if (!surface_ || rect.Width() <= 0 || rect.Height() <= 0)
    return;
  cairo_t* cr = cairo_create(surface_);
  SetColour(cr, argb);
  // Qualified, because the member of the same name hides the free function.
  Dialog::DrawTextLine(cr, font, text, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_destroy(cr);
}

// Gives a colour that is not premultiplied, and 0 outside the surface.
uint32_t SkinSurface::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  // Finishes cairo's pending drawing before the memory is read.
  cairo_surface_flush(surface_);
  const uint32_t p = Row(surface_, y)[x];
  if (!alpha_)
    return p | 0xFF000000u;
  const uint32_t a = p >> 24;
  if (a == 0)
    return 0;
  // Rounds to nearest: a stored 32 at alpha 64 gives (8160 + 32) / 64 = 128.
  auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

// Writes to a temporary path first and replaces the target only after a complete write, so a
// failed one leaves an existing picture as it was.
bool SkinSurface::SavePng(std::string_view programPath) const {
  if (!surface_)
    return false;
  const std::string temporary = Os::TemporarySiblingPath(programPath);
  const std::string system = Os::ToSystemPath(temporary);
  if (system.empty() || cairo_surface_write_to_png(surface_, system.c_str()) != CAIRO_STATUS_SUCCESS) {
    // A failed write may leave a partial file behind.
    Os::RemoveFile(temporary);
    return false;
  }
  return Os::CommitReplacement(temporary, programPath, true);
}

} // namespace Dialog
