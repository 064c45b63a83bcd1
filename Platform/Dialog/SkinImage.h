#pragma once
// A decoded picture for the launcher's skins: PNG bytes (embedded in the
// program, or a file) turned into pixels once, drawn by SkinSurface.
//
// RGB pictures stay opaque; RGBA pictures keep their alpha and are blended
// where they are drawn. Bytes that are no PNG the decoder can read give no
// image (null); the decoder never reads outside the bytes it is given.
// Images are used on the dialog thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace Dialog {

class SkinImage {
public:
  ~SkinImage();
  SkinImage(const SkinImage&) = delete;
  SkinImage& operator=(const SkinImage&) = delete;

  static std::unique_ptr<SkinImage> FromPng(const uint8_t* data, size_t size);
  // A PNG file at a program path.
  static std::unique_ptr<SkinImage> FromPngFile(std::string_view programPath);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  // True for pictures with an alpha channel.
  bool HasAlpha() const noexcept { return hasAlpha_; }
  // The pixel as 0xAARRGGBB (not premultiplied); 0 outside the picture.
  uint32_t Pixel(int x, int y) const;

  // For the layer's drawing.
  cairo_surface_t* Surface() const noexcept { return surface_; }

private:
  explicit SkinImage(cairo_surface_t* surface);

  cairo_surface_t* surface_;
  int width_ = 0;
  int height_ = 0;
  bool hasAlpha_ = false;
};

} // namespace Dialog
