/*
 * Writes pack records with the tool-side encoder and reads them back with
 * PackRecord::ReadFromBuffer. A test fills PackRecordFields, lets EncodeImageData or SetDxt5Parts
 * complete the fields that describe the data, and only then calls EncodePackRecord. The reader
 * needs version and baseOffset set beforehand: the version selects the 40-byte or 48-byte header,
 * and the base is added to the record's relative data offset. Further tests cover the cell and
 * part tables, copying, refused input and the tile size arithmetic.
 */
#include "Core/Pack/PackRecord.h"

#include <gtest/gtest.h>

#include <vector>

#include "Core/Pack/PackBlk.h"
#include "tools/PackRecordWriter.h"

using GameTools::BlockCompression;
using GameTools::CellOf;
using GameTools::PackRecordFields;

namespace {

// i * 7 alone would repeat every 256 bytes; the shifted term breaks that up. Byte 0 is 0, while
// byte 256 is 0 ^ 8 = 8.
std::vector<uint8_t> Image(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
  return v;
}

// Decodes a record's stored data the way the texture code chooses the codec.
std::vector<uint8_t> DecodeStored(const PackRecord& r, const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> out(r.rawSize);
  uint32_t length = r.rawSize;
  // The packed size comes from the record and not from the vector, so a wrong value read back
  // would spoil the decoding. Stored data returns early, past the length check; the caller's
  // comparison with the raw image covers it.
  switch (r.compression) {
  case PackRecord::kCompressionDeflate:
    EXPECT_TRUE(InflateBlock(stored.data(), r.packedSize, out.data(), &length));
    break;
  case PackRecord::kCompressionLzma:
    EXPECT_TRUE(LzmaUncompressBlock(stored.data(), r.packedSize, out.data(), &length));
    break;
  default: return std::vector<uint8_t>(stored.begin(), stored.begin() + r.packedSize);
  }
  EXPECT_EQ(length, r.rawSize);
  return out;
}

} // namespace

TEST(PackRecord, WrittenRecordsOfEveryVersionAndCompressionReadBack) {
  // Three tiles of 64 x 64 pixels at 4 bytes each, 49152 bytes. This agrees with tile exponent 6,
  // the 32-bit format and the three cells below: a stored width of 190 needs three columns of 64,
  // a height of 64 one row.
  const auto raw = Image(64 * 64 * 4 * 3);
  for (uint16_t version : {0, 1, 2}) {
    for (auto compression : {BlockCompression::Stored, BlockCompression::Deflate, BlockCompression::Lzma}) {
      SCOPED_TRACE(testing::Message() << "version " << version << " compression " << int(compression));
      PackRecordFields f;
      f.version = version;
      f.id = 100200301;
      f.format = PackRecord::kFormatA8R8G8B8;
      f.width = 200;
      f.height = 70;
      f.storedWidth = 190;
      f.storedHeight = 64;
      f.offsetX = -95;
      f.offsetY = -60;
      f.dataOffset = 0x200;
      f.tileExponent = 6;
      // Only the version 2 header has room for the embedded image. Older versions must read back
      // as -1 and 0, the values set here for them.
      f.embeddedOffset = version == 2 ? 64 : -1;
      f.embeddedSize = version == 2 ? 1000 : 0;
      f.cells = {CellOf(0, 0), CellOf(0, 1), CellOf(0, 2)};
      // Must run before EncodePackRecord: it fills in the compression and the packed and raw
      // sizes, which are not set by hand here and are checked after reading.
      const auto stored = GameTools::EncodeImageData(f, compression, raw);
      const auto bytes = GameTools::EncodePackRecord(f);
      // Each cell takes 2 bytes, so three cells add 6 to the header.
      ASSERT_EQ(bytes.size(), (version == 2 ? 48u : 40u) + 6u);
      ASSERT_EQ(bytes.size(), PackRecord::StoredSize(version, f.format, 3));

      PackRecord r;
      r.version = version;
      r.baseOffset = 0x1000;
      ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
      EXPECT_EQ(r.id, 100200301u);
      EXPECT_EQ(r.format, 21u);
      EXPECT_EQ(r.width, 200);
      EXPECT_EQ(r.height, 70);
      EXPECT_EQ(r.storedWidth, 190);
      EXPECT_EQ(r.storedHeight, 64);
      EXPECT_EQ(r.offsetX, -95);
      EXPECT_EQ(r.offsetY, -60);
      EXPECT_EQ(r.dataOffset, 0x1200u); // relative 0x200 + pack at 0x1000
      EXPECT_EQ(r.packedSize, stored.size());
      EXPECT_EQ(r.rawSize, raw.size());
      EXPECT_EQ(r.tileExponent, 6);
      EXPECT_EQ(r.compression, static_cast<uint8_t>(compression));
      EXPECT_EQ(r.embeddedOffset, version == 2 ? 64 : -1);
      EXPECT_EQ(r.embeddedSize, version == 2 ? 1000u : 0u);
      ASSERT_TRUE(r.cells);
      EXPECT_FALSE(r.parts);
      // CellOf puts its first argument in the high byte and its second in the low byte, so
      // CellOf(0, 2) is 0x0002.
      EXPECT_EQ(r.cells[2], 0x0002);
      EXPECT_EQ(DecodeStored(r, stored), raw);
    }
  }
}

TEST(PackRecord, SameBytesReadAsVersion2AndAsVersion0) {
  PackRecordFields f;
  f.version = 2;
  f.format = PackRecord::kFormatA4R4G4B4;
  // Each byte of the value differs so that its position shows. Stored low byte first from byte 36,
  // it reads 04 03 02 01, and the older layouts find their tile exponent in the 04 and their
  // compression in the 03.
  f.embeddedOffset = 0x01020304;
  f.embeddedSize = 0x0A0B0C0D;
  f.tileExponent = 9;
  f.compression = 2;
  const auto bytes = GameTools::EncodePackRecord(f);
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes[44], 9);
  EXPECT_EQ(bytes[45], 2);

  PackRecord v2;
  v2.version = 2;
  ASSERT_TRUE(v2.ReadFromBuffer(bytes.data(), 48));
  EXPECT_EQ(v2.tileExponent, 9);
  EXPECT_EQ(v2.compression, 2);
  EXPECT_EQ(v2.embeddedOffset, 0x01020304);
  EXPECT_EQ(v2.embeddedSize, 0x0A0B0C0Du);

  for (uint16_t version : {0, 1}) {
    PackRecord old;
    old.version = version;
    // The older header ends at byte 40 and there are no cells, so the last 8 bytes are left over.
    // A buffer longer than the record is accepted.
    ASSERT_TRUE(old.ReadFromBuffer(bytes.data(), 48));
    EXPECT_EQ(old.tileExponent, 0x04); // byte 36
    EXPECT_EQ(old.compression, 0x03);  // byte 37
    EXPECT_EQ(old.embeddedOffset, -1);
    EXPECT_EQ(old.embeddedSize, 0u);
  }

  // The version 2 record read again as version 0 drops its embedded image.
  v2.version = 0;
  // Reading into a used object has to reset the embedded fields, or the values of the earlier read
  // would survive.
  ASSERT_TRUE(v2.ReadFromBuffer(bytes.data(), 48));
  EXPECT_EQ(v2.tileExponent, 0x04);
  EXPECT_EQ(v2.embeddedOffset, -1);
  EXPECT_EQ(v2.embeddedSize, 0u);
}

TEST(PackRecord, TablesFollowFormatAndPartCount) {
  // 'DXT5' with one part: no table, the record ends with its header.
  {
    PackRecordFields f;
    const auto raw = GameTools::SetDxt5Parts(f, {{0, 0, 0}}, {Image(300)});
    EXPECT_EQ(raw.size(), 300u);
    const auto bytes = GameTools::EncodePackRecord(f);
    ASSERT_EQ(bytes.size(), 40u);
    PackRecord r;
    ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), 40));
    EXPECT_EQ(r.partCount, 1);
    EXPECT_FALSE(r.parts);
    EXPECT_FALSE(r.cells);
  }
  // 'DXT5' with three parts: 24 bytes of part table, files back to back.
  {
    PackRecordFields f;
    f.version = 2;
    // The third number of each part is its length, given as 0 here; SetDxt5Parts takes the real
    // one from the file. The table has 8 bytes per part, and the files add up to 100 + 250 + 7 =
    // 357.
    const auto raw = GameTools::SetDxt5Parts(f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Image(100), Image(250), Image(7)});
    EXPECT_EQ(raw.size(), 357u);
    const auto bytes = GameTools::EncodePackRecord(f);
    ASSERT_EQ(bytes.size(), 48u + 24u);
    PackRecord r;
    r.version = 2;
    ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
    ASSERT_TRUE(r.parts);
    EXPECT_FALSE(r.cells);
    EXPECT_EQ(r.parts[1].column, 1);
    EXPECT_EQ(r.parts[1].row, 0);
    EXPECT_EQ(r.parts[1].length, 250u);
    EXPECT_EQ(r.parts[2].row, 1);
    EXPECT_EQ(r.parts[2].length, 7u);

    // A copy owns its own table and keeps everything but the base offset.
    PackRecord copy;
    r.baseOffset = 99;
    r.containerNumber = 3;
    r.secondFolder = true;
    // The destination is the first argument. The fields set just above differ from a new record's
    // values, so the copy shows which of them were carried over.
    PackRecord::CopyFrom(copy, r);
    ASSERT_TRUE(copy.parts);
    EXPECT_NE(copy.parts.get(), r.parts.get());
    EXPECT_EQ(copy.parts[1].length, 250u);
    EXPECT_EQ(copy.version, 2);
    EXPECT_EQ(copy.containerNumber, 3);
    EXPECT_TRUE(copy.secondFolder);
    EXPECT_EQ(copy.baseOffset, 0u);
    copy.ClearFrames();
    EXPECT_FALSE(copy.parts);
  }
  // Format 21 with no tiles: an empty cell table, nothing read after the header.
  {
    PackRecordFields f;
    const auto bytes = GameTools::EncodePackRecord(f);
    ASSERT_EQ(bytes.size(), 40u);
    PackRecord r;
    ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), 40));
    EXPECT_EQ(r.partCount, 0);
    EXPECT_FALSE(r.cells);
  }
}

TEST(PackRecord, ShortBuffersAndBadValuesAreRefusedWithoutChange) {
  PackRecordFields f;
  f.format = PackRecord::kFormatA4R4G4B4;
  f.id = 5;
  f.dataOffset = 0x10;
  f.cells = {CellOf(1, 1), CellOf(1, 2)};
  const auto bytes = GameTools::EncodePackRecord(f); // 40 + 4

  PackRecord r;
  // The buffer holds id 5, so 77 remains only while no refused read has stored anything.
  r.id = 77;
  // The lengths are: nothing, one byte short of the header, the header without its table, and one
  // byte short of the full 44.
  for (uint32_t length : {0u, 39u, 40u, 43u}) {
    EXPECT_FALSE(r.ReadFromBuffer(bytes.data(), length)) << length;
    EXPECT_EQ(r.id, 77u);
    EXPECT_EQ(r.dataOffset, 0xFFFFFFFFu);
  }
  // Version 2 needs 48 bytes of header before its table.
  r.version = 2;
  // The 44 bytes that suffice for version 0 do not even fill the version 2 header.
  EXPECT_FALSE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  r.version = 3;
  EXPECT_FALSE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  // An absolute offset past 4 GiB points nowhere.
  r.version = 0;
  // 0xFFFFFFF8 + 0x10 is 0x100000008; cut to 32 bits it would wrap to offset 8 and look valid.
  r.baseOffset = 0xFFFFFFF8u;
  EXPECT_FALSE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_EQ(r.id, 77u);
  r.baseOffset = 0;
  // The same object reads normally once its base is valid again, so earlier refusals leave no
  // lasting state.
  ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_EQ(r.cells[1], 0x0102);
}

TEST(PackRecord, TileByteSize) {
  // The size is the squared tile edge times the bytes per pixel: 64 * 64 * 4 = 16384 for format
  // 21, while format 26 and DXT5 count 2 bytes. Exponent 14 gives 2^28 * 4 = 2^30, which fits an
  // int32_t; exponent 15 would give 2^32, so the result is 0, as it is for an exponent of 200.
  struct Case {
    uint32_t format;
    uint8_t exponent;
    int32_t bytes;
  } cases[] = {
      {21, 6, 16384}, {26, 6, 8192}, {PackRecord::kFormatDxt5, 6, 8192}, {21, 0, 4}, {21, 14, 1 << 30},
      {21, 15, 0},    {26, 200, 0},
  };
  for (const auto& c : cases) {
    PackRecord r;
    r.format = c.format;
    r.tileExponent = c.exponent;
    EXPECT_EQ(PackRecord::TileByteSize(r), c.bytes) << c.format << " " << int(c.exponent);
  }
}
