/*
 * Encodes pixels as an uncompressed TGA in memory and stores image bytes under a path derived from
 * the image id. The two steps are independent: the writer takes the bytes as they are and does not
 * look into them.
 */
#include "tools/LooseImageWriter.h"

#include <cstdio>
#include <stdexcept>

#include "tools/MpkWriter.h"

namespace GameTools {

std::vector<uint8_t> EncodeTga(uint16_t width, uint16_t height, const std::vector<uint32_t>& argb) {
  if (argb.size() != size_t{width} * height)
    throw std::invalid_argument("pixel count does not match the size");
  // Sized once and written in place: the suites write thousands of pictures
  // in builds without optimisation.
  std::vector<uint8_t> out(18 + size_t{width} * height * 4, 0);
  out[2] = 2; // uncompressed true colour
  // Sizes are stored low byte first: 1024 is 0x0400 and becomes 00 04.
  out[12] = static_cast<uint8_t>(width);
  out[13] = static_cast<uint8_t>(width >> 8);
  out[14] = static_cast<uint8_t>(height);
  out[15] = static_cast<uint8_t>(height >> 8);
  out[16] = 32;
  out[17] = 8; // 8 alpha bits, rows bottom-up
  uint8_t* to = out.data() + 18;
  // The input has its top row first and the file its bottom row first, so the rows are walked
  // backwards while the output pointer moves forwards.
  for (int y = height - 1; y >= 0; --y) {
    const uint32_t* row = argb.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x, to += 4) {
      const uint32_t p = row[x];
      to[0] = static_cast<uint8_t>(p);
      to[1] = static_cast<uint8_t>(p >> 8);
      to[2] = static_cast<uint8_t>(p >> 16);
      to[3] = static_cast<uint8_t>(p >> 24);
    }
  }
  return out;
}

std::string WriteLooseImage(const std::string& root, uint32_t id, const std::vector<uint8_t>& bytes) {
  char tail[48];
  // Id 512345678 gives 05, then 12345678 / 100000 = 123, then the id padded to ten digits. The
  // largest id makes a tail of 22 characters, well within the buffer.
  std::snprintf(tail, sizeof tail, "\\%02u\\%03u\\%010u.tga", id / 100000000u, (id % 100000000u) / 100000u, id);
  const std::string path = root + tail;
  return MpkWriter::WriteFile(path, bytes) ? path : std::string();
}

} // namespace GameTools
