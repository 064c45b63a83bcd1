#pragma once
// A picture in memory that the launcher's skins are painted into: the back
// buffer of a dialog, the scratch pictures of its image items, the screen
// picture a window shows: opaque (no alpha of its own), black when new. A
// picture with alpha (transparent when new) is for drawing skin images.
//
// Drawing never reaches outside the picture: rectangles are clipped to it,
// and stretched copies sample only inside their source. Colours are
// 0xAARRGGBB; alpha 0xFF draws solid, less blends over what is there.
// Used on the dialog thread only (a worker may own a surface of its own).
#include "Platform/Dialog/SkinRect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace Dialog {

class SkinFont;
class SkinImage;

class SkinSurface {
public:
  // A picture of the size; an empty one (IsValid false) when the size is not
  // positive or there is no memory. Every operation on an empty picture
  // does nothing.
  SkinSurface(int width, int height, bool withAlpha = false);
  ~SkinSurface();
  SkinSurface(const SkinSurface&) = delete;
  SkinSurface& operator=(const SkinSurface&) = delete;

  bool IsValid() const noexcept { return surface_ != nullptr; }
  // Takes a new size, keeping the picture's memory when the new size fits
  // in it (a picture made anew at every step of a drag costs more than its
  // drawing). The pixels are then left as they were in that memory: for a
  // caller that paints every pixel. False, leaving the picture empty, when
  // the size is not positive or there is no memory.
  bool Reshape(int width, int height);
  bool HasAlpha() const noexcept { return alpha_; }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

  void Fill(const SkinRect& rect, uint32_t argb);
  // The whole image stretched over the rectangle (smoothly), blended by its
  // alpha.
  void DrawImage(const SkinImage& image, const SkinRect& dst);
  // The pixels of `source` from (srcX, srcY) copied as they are into dst
  // (same size, no stretching).
  void CopyFrom(const SkinSurface& source, int srcX, int srcY, const SkinRect& dst);
  // The source rectangle stretched to dst, nearest pixel, leaving out every
  // source pixel whose colour is keyRgb (0xRRGGBB).
  void CopyKeyed(const SkinSurface& source, const SkinRect& src, const SkinRect& dst, uint32_t keyRgb);
  // The source rectangle (dst's size, from srcX, srcY) blended over dst with
  // one alpha for every pixel: result = source × alpha + this × (255 − alpha).
  void BlendConstant(const SkinSurface& source, int srcX, int srcY, const SkinRect& dst, uint8_t alpha);
  // Program text on one line whose top left is (x, y); the width it took.
  int DrawText(const SkinFont& font, std::string_view text, int x, int y, uint32_t argb);
  // The image repeated over the rectangle, its tiles lined up on the
  // picture's origin (a tile's pixels land where they would if the whole
  // picture were tiled), blended by its alpha.
  void FillTiled(const SkinImage& image, const SkinRect& rect);
  // The image's `src` part repeated over dst from dst's top left, at its
  // own size, blended by its alpha.
  void FillTiledPart(const SkinImage& image, const SkinRect& src, const SkinRect& dst);
  // The image's `src` part at its own size with its top left at (x, y),
  // blended by its alpha.
  void DrawImagePart(const SkinImage& image, const SkinRect& src, int x, int y);
  // Program text on one line in the rectangle: centred vertically, cut with
  // an ellipsis at the rectangle's width, drawn without anti-aliasing (whole
  // pixels of the colour), nothing outside the rectangle.
  void DrawTextLine(const SkinFont& font, std::string_view text, const SkinRect& rect, uint32_t argb);

  // 0xAARRGGBB of a pixel (alpha 0xFF in an opaque picture, colours not
  // premultiplied); 0 outside the picture.
  uint32_t Pixel(int x, int y) const;
  // Writes the picture as a PNG (RGB, or RGBA for a picture with alpha) at a
  // program path: to a temporary file beside it, then renamed.
  bool SavePng(std::string_view programPath) const;

  // For the layer.
  cairo_surface_t* Surface() const noexcept { return surface_; }

private:
  uint32_t Opaque(uint32_t pixel) const noexcept;

  cairo_surface_t* surface_ = nullptr;
  std::unique_ptr<unsigned char[]> memory_; // after a Reshape: the pixels' memory
  size_t capacity_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool alpha_ = false;
};

} // namespace Dialog
