/*
 * Decodes PNG bytes through cairo into a surface that is always ARGB32 or RGB24, so that each
 * pixel takes four bytes. FromPngFile reads the whole file and passes it to FromPng, which checks,
 * decodes and if need be converts, then gives the surface to the new SkinImage to own. Any failure
 * on the way gives null.
 */
#include "Platform/Dialog/SkinImage.h"

#include "Platform/Os/FileSystem.h"

#include <cairo.h>

#include <cstring>

namespace Dialog {
namespace {

struct PngBytes {
  const uint8_t* data;
  size_t size;
  size_t at;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* in = static_cast<PngBytes*>(closure);
  // at never passes size, so the subtraction cannot wrap; a truncated PNG ends here as a read
  // error.
  if (length > in->size - in->at)
    return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, in->data + in->at, length);
  in->at += length;
  return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Takes over the caller's reference, which the destructor releases.
SkinImage::SkinImage(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      hasAlpha_(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {}

SkinImage::~SkinImage() { cairo_surface_destroy(surface_); }

std::unique_ptr<SkinImage> SkinImage::FromPng(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    return nullptr;
  PngBytes in{data, size, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPngBytes, &in);
  // Cairo reports failure through an error surface, not a null pointer, and that too is to be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    // Grey or palette pictures come as other formats: redraw them as RGB(A).
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const bool alpha = cairo_surface_get_content(surface) != CAIRO_CONTENT_COLOR;
    cairo_surface_t* copy = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, 0, 0);
    // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    surface = copy;
    // Errors while making the copy are caught here, since cairo calls on a failed surface do
    // nothing.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
  }
  // Pixel reads the memory directly, so pending drawing must be finished first.
  cairo_surface_flush(surface);
  return std::unique_ptr<SkinImage>(new SkinImage(surface));
}

std::unique_ptr<SkinImage> SkinImage::FromPngFile(std::string_view programPath) {
  const auto bytes = Os::ReadWholeFile(programPath);
  if (!bytes)
    return nullptr;
  return FromPng(bytes->data(), bytes->size());
}

uint32_t SkinImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + size_t(y) * cairo_image_surface_get_stride(surface_);
  uint32_t p;
  std::memcpy(&p, row + size_t(x) * 4, 4);
  // The top byte of an RGB24 pixel is undefined in cairo, so it is set to opaque.
  if (!hasAlpha_)
    return p | 0xFF000000u;
  const uint32_t a = p >> 24;
  // A fully transparent pixel has no colour to recover, and the division below would be by zero.
  if (a == 0)
    return 0;
  // Undoes cairo's premultiplying, rounded to nearest: a stored 64 at alpha 128 gives (16320 + 64)
  // / 128 = 128.
  auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

} // namespace Dialog
