/*
 * Turns a TGA picture into a pack image record and its stored data, written to two separate files.
 * Both commands work alike: check the argument count, parse the options, read the picture, build
 * the record in memory and write it through WriteRecord. Bad input is reported by throwing
 * UsageError, and it is found before either output file is opened. ReadTgaPicture stands apart
 * from this and reports through its return value.
 */
#include "tools/ImageCommands.h"

#include "tools/CommandLine.h"
#include "tools/PackRecordWriter.h"

namespace GameTools {

namespace {

// The defaults apply to options that are not given: id 0, format 21, 16-pixel tiles, stored
// uncompressed.
struct ImageOptions {
  uint32_t id = 0;
  uint32_t format = 21;
  uint8_t tileExponent = 4;
  BlockCompression compression = BlockCompression::Stored;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint16_t version = 0;
  bool parts = false;
};

// `tiled` selects the command's own options: format, tile exponent and offset for image-tiled,
// parts for image-dxt5. An option of the other command ends up as unknown. A repeated option
// overrides the earlier one.
ImageOptions ParseOptions(const std::vector<std::string>& args, bool tiled) {
  ImageOptions o;
  // Arguments 0 to 3 are the command, the picture and the two output files.
  for (size_t i = 4; i < args.size(); ++i) {
    const std::string& option = args[i];
    // This is the only option without a value, so it is handled before the next argument is taken.
    if (!tiled && option == "--parts") {
      o.parts = true;
      continue;
    }
    if (i + 1 >= args.size())
      throw UsageError("missing value for " + option);
    // Steps onto the value, so the loop's own increment then lands on the next option. The ranges
    // given to Number keep the narrowing casts below from changing a value.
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
      const auto [x, y] = Pair(value, ',', "offset");
      o.offsetX = int16_t(Number(x, INT16_MIN, INT16_MAX, "offset"));
      o.offsetY = int16_t(Number(y, INT16_MIN, INT16_MAX, "offset"));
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

// The picture functions know nothing of the version, so it is set here, before the fields are
// encoded.
void WriteRecord(const std::vector<std::string>& args, ImageRecordData image, uint16_t version) {
  image.fields.version = version;
  WriteAllBytes(args[2], EncodePackRecord(image.fields));
  WriteAllBytes(args[3], image.stored);
}

int ImageTiled(const std::vector<std::string>& args) {
  if (args.size() < 4)
    throw UsageError(
        "usage: image-tiled <picture.tga> <record-out> <data-out> [--id ID] [--compression 0-2]\n"
        "         [--version 0-2] [--format 21|26] [--tile-exponent 4-7] [--offset X,Y]");
  const ImageOptions o = ParseOptions(args, true);
  const Picture picture = ReadPicture(args[1]);
  // A cell keeps its row and column in one byte each.
  const uint32_t side = 1u << o.tileExponent;
  // With 16-pixel tiles the limit is 256 * 16 = 4096 pixels a side. Beyond it, rows or columns
  // would wrap in their byte and name the wrong cell.
  if (picture.width > 256 * side || picture.height > 256 * side)
    throw UsageError("picture too large for tiles of " + std::to_string(side) + " pixels");
  ImageRecordData image = MakeTiledImage(o.id, picture, o.format, o.tileExponent, o.compression, o.offsetX, o.offsetY);
  // Only stored tiles count, so this can be checked only once the image is made. A 4096 x 4096
  // picture with no empty tile passes the side check but has 65536 cells, one too many.
  if (image.fields.cells.size() > UINT16_MAX)
    throw UsageError("too many tiles for one record");
  WriteRecord(args, std::move(image), o.version);
  return 0;
}

int ImageDxt5(const std::vector<std::string>& args) {
  if (args.size() < 4)
    throw UsageError(
        "usage: image-dxt5 <picture.tga> <record-out> <data-out> [--id ID] [--compression 0-2]\n"
        "         [--version 0-2] [--parts]");
  const ImageOptions o = ParseOptions(args, false);
  const Picture picture = ReadPicture(args[1]);
  WriteRecord(args,
              o.parts ? MakeDxt5PartsImage(o.id, picture, o.compression) : MakeDxt5Image(o.id, picture, o.compression),
              o.version);
  return 0;
}

} // namespace

// `picture` is left unchanged unless all header and length checks pass.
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
  // Counts the whole rows present by dividing, and the first test keeps the subtraction from
  // wrapping. A 10 x 4 picture of 24 bits needs 120 bytes; with 119, 119 / 3 = 39 and 39 / 10 = 3
  // rows, so it is refused. A zero width divides by 1 instead.
  if (bytes.size() < start || (bytes.size() - start) / bpp / (width ? width : 1) < height) {
    error = "TGA file shorter than its pixels";
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.argb.assign(size_t(width) * height, 0);
  const bool topDown = (descriptor & 0x20) != 0;
  for (size_t row = 0; row < height; ++row) {
    // Unless the descriptor marks the rows as top-down, the file starts with the bottom row, so
    // row 0 goes to height - 1.
    const size_t y = topDown ? row : height - 1 - row;
    const uint8_t* p = bytes.data() + start + row * width * bpp;
    for (size_t x = 0; x < width; ++x, p += bpp) {
      // Pixels are stored blue, green, red and then alpha; 24-bit ones have no alpha and become
      // opaque.
      const uint32_t alpha = bpp == 4 ? p[3] : 0xFF;
      picture.argb[y * width + x] = alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

int RunImageCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"image-tiled", ImageTiled}, {"image-dxt5", ImageDxt5}});
}

} // namespace GameTools
