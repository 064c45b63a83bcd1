/*
 * Encodes small pictures as TGA, runs the image commands on them in a temporary folder and decodes
 * the record and data files they write. ReadBack is the link between the two halves: it parses the
 * record first, because the record says how the data file is compressed and how long the raw data
 * is. It relies on the commands having been told to write rec.bin and data.bin, and later runs
 * replace those files. The raw bytes are then checked at chosen pixels, tiles and part boundaries.
 */
#include "tools/ImageCommands.h"

#include <gtest/gtest.h>

#include "CommandTest.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PackRecord.h"
#include "tools/LooseImageWriter.h"

namespace {

class ImageCommands : public CommandTest<GameTools::RunImageCommand> {
protected:
  // Reads back the record and its decoded raw data.
  bool ReadBack(PackRecord& r, std::vector<uint8_t>& raw, uint16_t version = 0) {
    const auto bytes = folder.ReadFile("rec.bin");
    const auto stored = folder.ReadFile("data.bin");
    // The version has to be set before parsing and must be the one the command wrote; a caller
    // that passes --version 2 passes 2 here too.
    r.version = version;
    // The record and the data file must agree on the packed size, since the decoders below read
    // packedSize bytes from stored.
    if (!r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())) || r.packedSize != stored.size())
      return false;
    raw.assign(r.rawSize, 0);
    uint32_t length = r.rawSize;
    // The decoded length must equal rawSize: a shorter result would leave zeros at the end of raw
    // that look like empty pixels.
    if (r.compression == 1)
      return InflateBlock(stored.data(), r.packedSize, raw.data(), &length) && length == r.rawSize;
    if (r.compression == 2)
      return LzmaUncompressBlock(stored.data(), r.packedSize, raw.data(), &length) && length == r.rawSize;
    // Any other compression value is taken as data stored as it is.
    raw = stored;
    return true;
  }
};

// 40 x 20: the left 16 x 16 tile transparent, a marker pixel at (17, 0)
// (top row: the TGA is written bottom-up) and one at (39, 19).
std::vector<uint32_t> Pixels() {
  std::vector<uint32_t> argb(40 * 20, 0xFF102030u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      argb[size_t(y) * 40 + x] = 0;
  argb[17] = 0xFFAABBCCu;
  // Index 19 * 40 + 39 = 799 is the last pixel of the picture.
  argb[19 * 40 + 39] = 0x80123456u;
  return argb;
}

} // namespace

TEST_F(ImageCommands, TiledRecordFromTgaKeepsOnlyNonEmptyTiles) {
  folder.WriteFile("pic.tga", GameTools::EncodeTga(40, 20, Pixels()));
  ASSERT_EQ(Run({"image-tiled", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--id", "100000001", "--format",
                 "21", "--compression", "1", "--offset", "-5,7", "--version", "2"}),
            0)
      << errors;
  PackRecord r;
  std::vector<uint8_t> raw;
  ASSERT_TRUE(ReadBack(r, raw, 2));
  EXPECT_EQ(r.id, 100000001u);
  EXPECT_EQ(r.format, 21u);
  EXPECT_EQ(r.storedWidth, 40);
  EXPECT_EQ(r.storedHeight, 20);
  EXPECT_EQ(r.offsetX, -5);
  EXPECT_EQ(r.offsetY, 7);
  // No tile size was asked for, so this is the command's own choice: 1 << 4 = 16 pixels.
  EXPECT_EQ(r.tileExponent, 4);
  // 3 x 2 cells of 16, the first one empty.
  ASSERT_EQ(r.partCount, 5);
  ASSERT_TRUE(r.cells);
  // A cell keeps its row in the high byte and its column in the low one. The first kept tile is
  // row 0, column 1; the fifth, 0x0102, is row 1, column 2.
  EXPECT_EQ(r.cells[0], 0x0001);
  EXPECT_EQ(r.cells[4], 0x0102);
  // Tiles at the edge are stored in full size too, although the third column covers only 8 pixels
  // of the picture and the second row only 4.
  ASSERT_EQ(raw.size(), 5u * 16 * 16 * 4);
  // Finds a pixel by tile number and place within the tile. A tile takes 16 * 16 * 4 = 1024 bytes,
  // and the bytes of a pixel run blue, green, red, alpha.
  auto pixel = [&](size_t tile, int x, int y) {
    const uint8_t* p = raw.data() + tile * 1024 + (size_t(y) * 16 + x) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  // x is 17 - 16 = 1 in its tile. For the other marker, 39 - 32 = 7 and 19 - 16 = 3.
  EXPECT_EQ(pixel(0, 1, 0), 0xFFAABBCCu); // (17, 0) in cell (0, 1)
  EXPECT_EQ(pixel(4, 7, 3), 0x80123456u); // (39, 19) in cell (1, 2)
  EXPECT_EQ(pixel(4, 8, 3), 0u);          // beyond the picture
}

TEST_F(ImageCommands, Dxt5RecordsSingleAndInParts) {
  std::vector<uint32_t> argb(300u * 8, 0xFFFF0000u);
  folder.WriteFile("pic.tga", GameTools::EncodeTga(300, 8, argb));
  ASSERT_EQ(Run({"image-dxt5", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--id", "500000001"}), 0) << errors;
  PackRecord r;
  std::vector<uint8_t> raw;
  ASSERT_TRUE(ReadBack(r, raw));
  EXPECT_EQ(r.format, PackRecord::kFormatDxt5);
  // A picture in one piece may have a part count of 0 or 1, so both are accepted.
  EXPECT_LT(r.partCount, 2);
  ASSERT_GE(raw.size(), 4u);
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 4), "DDS ");

  ASSERT_EQ(Run({"image-dxt5", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--parts", "--compression", "2"}), 0)
      << errors;
  ASSERT_TRUE(ReadBack(r, raw));
  ASSERT_EQ(r.partCount, 2);
  ASSERT_TRUE(r.parts);
  EXPECT_EQ(r.parts[1].column, 1);
  EXPECT_EQ(r.parts[1].row, 0);
  // The parts lie one after the other without a gap, so the second begins at parts[0].length, with
  // a DDS header of its own.
  EXPECT_EQ(r.parts[0].length + r.parts[1].length, r.rawSize);
  EXPECT_EQ(std::string(raw.begin() + r.parts[0].length, raw.begin() + r.parts[0].length + 4), "DDS ");
}

TEST_F(ImageCommands, BadPicturesAndOptionsAreRefused) {
  auto tga = GameTools::EncodeTga(40, 20, Pixels());
  folder.WriteFile("pic.tga", tga);
  auto truncated = tga;
  // One byte less than the header and pixels need.
  truncated.resize(truncated.size() - 1);
  folder.WriteFile("short.tga", truncated);
  auto rle = tga;
  // Byte 2 of a TGA header is the image type; 10 means run-length encoded true colour, which the
  // commands do not take.
  rle[2] = 10;
  folder.WriteFile("rle.tga", rle);
  // Each row has one mistake, so an accepted row points at the check that no longer works. Of the
  // two commands only image-tiled takes a --format.
  const std::vector<std::vector<std::string>> bad = {
      {"image-tiled", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--format", "22"},
      {"image-tiled", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--tile-exponent", "9"},
      {"image-tiled", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--offset", "70000,0"},
      {"image-tiled", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--id"},
      {"image-dxt5", Path("pic.tga"), Path("rec.bin"), Path("data.bin"), "--format", "21"},
      {"image-tiled", Path("short.tga"), Path("rec.bin"), Path("data.bin")},
      {"image-dxt5", Path("rle.tga"), Path("rec.bin"), Path("data.bin")},
      {"image-dxt5", Path("missing.tga"), Path("rec.bin"), Path("data.bin")},
      {"image-tiled", Path("pic.tga")},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(Run(args), 2);
    // Run replaces the error text each time, so the message found here belongs to this row.
    EXPECT_FALSE(errors.empty());
  }
  EXPECT_EQ(Run({"image-other"}), -1);
}
