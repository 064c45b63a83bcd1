/*
 * Turns a block of ARGB words into an image file. The path's extension picks the format unless the
 * caller names one; the pixels are reordered into a byte buffer, and stb encodes that buffer
 * through a callback that writes to the open file. Success needs both the encoder and the file to
 * report no error.
 */
#include "Platform/Render/ImageFile.h"

#include <stb_image_write.h>
#include <cstdio>
#include <vector>

#include "Platform/Os/SystemPath.h"

namespace Gfx {
namespace {

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // Without this check the index below would wrap for a path shorter than the suffix. Only `s` is
  // lowered, so suffixes must be passed in lower case.
  if (s.size() < suffix.size())
    return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i];
    if (a >= 'A' && a <= 'Z')
      a = char(a - 'A' + 'a');
    if (a != suffix[i])
      return false;
  }
  return true;
}

struct Sink {
  std::FILE* file;
  bool failed;
};

// stb gets no result back from this callback, so a short write is remembered in the sink and read
// after encoding.
void WriteToFile(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (size > 0 && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size))
    sink->failed = true;
}

} // namespace

ImageFileFormat ImageFileFormatForPath(std::string_view path) noexcept {
  if (EndsWithNoCase(path, ".tga"))
    return ImageFileFormat::Tga;
  if (EndsWithNoCase(path, ".bmp"))
    return ImageFileFormat::Bmp;
  if (EndsWithNoCase(path, ".jpg") || EndsWithNoCase(path, ".jpeg"))
    return ImageFileFormat::Jpg;
  return ImageFileFormat::Png;
}

bool SaveImageFile(std::string_view programPath, ImageFileFormat format, uint32_t width, uint32_t height,
                   const uint32_t* argb) {
  // The size cap also keeps the PNG row stride, width * 4, within an int: at most 131072.
  if (!argb || width == 0 || height == 0 || width > 32768 || height > 32768)
    return false;
  // stb takes RGBA bytes.
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  // For example 0x80FF4020 becomes the bytes FF 40 20 80.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    const uint32_t p = argb[i];
    rgba[i * 4 + 0] = uint8_t(p >> 16);
    rgba[i * 4 + 1] = uint8_t(p >> 8);
    rgba[i * 4 + 2] = uint8_t(p);
    rgba[i * 4 + 3] = uint8_t(p >> 24);
  }
  std::FILE* f = Os::OpenFile(programPath, "wb");
  if (!f)
    return false;
  const int w = int(width), h = int(height);
  Sink sink{f, false};
  int ok = 0;
  switch (format) {
  case ImageFileFormat::Png: ok = stbi_write_png_to_func(WriteToFile, &sink, w, h, 4, rgba.data(), w * 4); break;
  case ImageFileFormat::Tga: ok = stbi_write_tga_to_func(WriteToFile, &sink, w, h, 4, rgba.data()); break;
  case ImageFileFormat::Bmp: ok = stbi_write_bmp_to_func(WriteToFile, &sink, w, h, 4, rgba.data()); break;
  case ImageFileFormat::Jpg: ok = stbi_write_jpg_to_func(WriteToFile, &sink, w, h, 4, rgba.data(), 95); break;
  }
  // fwrite may only fill a buffer, so the flush brings out late write errors while they can still
  // change the result.
  const bool flushed = std::fflush(f) == 0 && !std::ferror(f) && !sink.failed;
  std::fclose(f);
  return ok != 0 && flushed;
}

} // namespace Gfx
