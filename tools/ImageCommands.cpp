#include "tools/ImageCommands.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "Platform/Os/SystemPath.h"
#include "tools/PackRecordWriter.h"

namespace GameTools {

namespace {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ReadAllBytes(const std::string& systemPath) {
  std::FILE* file = Os::OpenFile(Os::FromSystemPath(systemPath), "rb");
  if (!file)
    throw UsageError("cannot read " + systemPath);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed)
    throw UsageError("cannot read " + systemPath);
  return bytes;
}

void WriteAllBytes(const std::string& systemPath, const std::vector<uint8_t>& bytes) {
  std::FILE* file = Os::OpenFile(Os::FromSystemPath(systemPath), "wb");
  if (!file)
    throw UsageError("cannot write " + systemPath);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok)
    throw UsageError("cannot write " + systemPath);
}

// A whole decimal number (a leading '-' allowed when min < 0) in [min, max].
int64_t Number(const std::string& text, int64_t min, int64_t max, const char* what) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last)
    throw UsageError(std::string("bad ") + what + ": " + text);
  if (value < min || value > max)
    throw UsageError(std::string(what) + " out of range: " + text);
  return value;
}

struct Options {
  uint32_t id = 0;
  uint32_t format = 21;
  uint8_t tileExponent = 4;
  BlockCompression compression = BlockCompression::Stored;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint16_t version = 0;
  bool parts = false;
};

Options ParseOptions(const std::vector<std::string>& args, bool tiled) {
  Options o;
  for (size_t i = 4; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (!tiled && option == "--parts") {
      o.parts = true;
      continue;
    }
    if (i + 1 >= args.size())
      throw UsageError("missing value for " + option);
    const std::string& value = args[++i];
    if (option == "--id") {
      o.id = uint32_t(Number(value, 0, UINT32_MAX, "id"));
    } else if (option == "--compression") {
      o.compression = BlockCompression(Number(value, 0, 2, "compression"));
    } else if (option == "--version") {
      o.version = uint16_t(Number(value, 0, 2, "version"));
    } else if (tiled && option == "--format") {
      o.format = uint32_t(Number(value, 0, UINT32_MAX, "format"));
      if (o.format != 21 && o.format != 26)
        throw UsageError("format must be 21 or 26: " + value);
    } else if (tiled && option == "--tile-exponent") {
      // Tiles of 16 to 128 pixels: every piece of a large image holds whole
      // tiles of these sizes.
      o.tileExponent = uint8_t(Number(value, 4, 7, "tile exponent"));
    } else if (tiled && option == "--offset") {
      const size_t comma = value.find(',');
      if (comma == std::string::npos)
        throw UsageError("bad offset: " + value);
      o.offsetX = int16_t(Number(value.substr(0, comma), INT16_MIN, INT16_MAX, "offset"));
      o.offsetY = int16_t(Number(value.substr(comma + 1), INT16_MIN, INT16_MAX, "offset"));
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  return o;
}

Picture ReadPicture(const std::string& path) {
  Picture picture;
  std::string error;
  if (!ReadTgaPicture(ReadAllBytes(path), picture, error))
    throw UsageError(path + ": " + error);
  return picture;
}

void WriteRecord(const std::vector<std::string>& args, ImageRecordData image, uint16_t version) {
  image.fields.version = version;
  WriteAllBytes(args[2], EncodePackRecord(image.fields));
  WriteAllBytes(args[3], image.stored);
}

int ImageTiled(const std::vector<std::string>& args) {
  if (args.size() < 4)
    throw UsageError("usage: image-tiled <picture> <record-out> <data-out> [options]");
  const Options o = ParseOptions(args, true);
  const Picture picture = ReadPicture(args[1]);
  // A cell keeps its row and column in one byte each.
  const uint32_t side = 1u << o.tileExponent;
  if (picture.width > 256 * side || picture.height > 256 * side)
    throw UsageError("picture too large for tiles of " + std::to_string(side) + " pixels");
  ImageRecordData image =
      MakeTiledImage(o.id, picture, o.format, o.tileExponent, o.compression, o.offsetX, o.offsetY);
  if (image.fields.cells.size() > UINT16_MAX)
    throw UsageError("too many tiles for one record");
  WriteRecord(args, std::move(image), o.version);
  return 0;
}

int ImageDxt5(const std::vector<std::string>& args) {
  if (args.size() < 4)
    throw UsageError("usage: image-dxt5 <picture> <record-out> <data-out> [options]");
  const Options o = ParseOptions(args, false);
  const Picture picture = ReadPicture(args[1]);
  WriteRecord(args,
              o.parts ? MakeDxt5PartsImage(o.id, picture, o.compression) : MakeDxt5Image(o.id, picture, o.compression),
              o.version);
  return 0;
}

} // namespace

bool ReadTgaPicture(const std::vector<uint8_t>& bytes, Picture& picture, std::string& error) {
  if (bytes.size() < 18) {
    error = "not a TGA file";
    return false;
  }
  const uint8_t idLength = bytes[0], mapType = bytes[1], type = bytes[2];
  const uint16_t width = uint16_t(bytes[12] | bytes[13] << 8), height = uint16_t(bytes[14] | bytes[15] << 8);
  const uint8_t depth = bytes[16], descriptor = bytes[17];
  if (mapType != 0 || type != 2 || (depth != 24 && depth != 32)) {
    error = "only uncompressed 24- or 32-bit TGA pictures are read";
    return false;
  }
  const size_t bpp = depth / 8;
  const size_t start = 18 + size_t(idLength);
  if (bytes.size() < start || (bytes.size() - start) / bpp / (width ? width : 1) < height) {
    error = "TGA file shorter than its pixels";
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.argb.assign(size_t(width) * height, 0);
  const bool topDown = (descriptor & 0x20) != 0;
  for (size_t row = 0; row < height; ++row) {
    const size_t y = topDown ? row : height - 1 - row;
    const uint8_t* p = bytes.data() + start + row * width * bpp;
    for (size_t x = 0; x < width; ++x, p += bpp) {
      const uint32_t alpha = bpp == 4 ? p[3] : 0xFF;
      picture.argb[y * width + x] = alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

int RunImageCommand(const std::vector<std::string>& args, std::ostream& err) {
  if (args.empty())
    return -1;
  try {
    if (args[0] == "image-tiled")
      return ImageTiled(args);
    if (args[0] == "image-dxt5")
      return ImageDxt5(args);
  } catch (const UsageError& e) {
    err << args[0] << ": " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << args[0] << ": " << e.what() << "\n";
    return 1;
  }
  return -1;
}

} // namespace GameTools
