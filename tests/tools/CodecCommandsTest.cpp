/*
 * Runs the codec commands inside the test process on files in a temporary folder, then reads the
 * results with the same stream, record and decompression code that the pack library offers. What
 * is checked is therefore that written files can be loaded again, more than their exact bytes. The
 * tests share the folder and the error text kept by Run, which holds only the last command's
 * messages. A status of 0 means done, 2 a refused argument or file, and -1 a command name this
 * runner does not handle.
 */
#include "tools/CodecCommands.h"

#include <gtest/gtest.h>

#include "CommandTest.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Pack/RDBufferStream.h"

namespace {

class CodecCommands : public CommandTest<GameTools::RunCodecCommand> {
protected:
  // A pattern of period 13 that shifts by one every 256 bytes: it compresses well, yet blocks that
  // change places are noticed. With seed 3, byte 256 is 3 + 9 + 1 = 13. The cast wraps larger
  // sums.
  static std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
      v[i] = static_cast<uint8_t>(seed + i % 13 + (i >> 8));
    return v;
  }
};

} // namespace

TEST_F(CodecCommands, RecordStreamFromFiles) {
  folder.WriteFile("a.bin", {1, 2, 3});
  // The first field is the id, in decimal or with 0x in hexadecimal, so 0x10 is looked up as 16
  // below. A dash in place of the file makes a record without data.
  ASSERT_EQ(Run({"record-stream", Path("out.map"), "7:100:" + Path("a.bin"), "0x10:0:-"}), 0) << errors;
  const auto stream = folder.ReadFile("out.map");
  // A record costs 12 bytes besides its data: 12 + 3 for the first, 12 for the empty one.
  ASSERT_EQ(stream.size(), 12u + 3u + 12u);
  RDBufferStream reader(uint32_t(stream.size()), stream.data());
  ASSERT_TRUE(reader.Open());
  auto seven = reader.GetRecord(7);
  ASSERT_TRUE(seven);
  EXPECT_EQ(std::vector<uint8_t>(seven->data, seven->data + seven->size), std::vector<uint8_t>({1, 2, 3}));
  ASSERT_TRUE(reader.GetRecord(16));
  EXPECT_EQ(reader.GetRecord(16)->size, 0u);

  EXPECT_EQ(Run({"record-stream", Path("bad.map"), "x:0:-"}), 2);
  EXPECT_NE(errors.find("bad id"), std::string::npos);
  EXPECT_EQ(Run({"record-stream", Path("bad.map"), "1:0:" + Path("missing.bin")}), 2);
}

TEST_F(CodecCommands, BlockAndUnblockEveryCompression) {
  const auto raw = Bytes(100000, 3);
  folder.WriteFile("raw.bin", raw);
  // The raw size is given to unblock on the command line, so it has to match the 100000 bytes
  // written above.
  for (const char* compression : {"0", "1", "2"}) {
    SCOPED_TRACE(compression);
    ASSERT_EQ(Run({"block", compression, Path("raw.bin"), Path("stored.bin")}), 0) << errors;
    ASSERT_EQ(Run({"unblock", compression, "100000", Path("stored.bin"), Path("back.bin")}), 0) << errors;
    EXPECT_EQ(folder.ReadFile("back.bin"), raw);
  }
  // Asking for more bytes than the block holds is an error, not a silent short file.
  EXPECT_EQ(Run({"unblock", "1", "100001", Path("stored.bin"), Path("back.bin")}), 2);
  // 0, 1 and 2 are the accepted compressions; the next number is refused.
  EXPECT_EQ(Run({"block", "3", Path("raw.bin"), Path("stored.bin")}), 2);
}

TEST_F(CodecCommands, PackRecordWithStoredData) {
  // 64 x 64 pixels of four bytes make 16384, the same figure as in the --embedded option.
  const auto raw = Bytes(64 * 64 * 4, 9);
  folder.WriteFile("image.raw", raw);
  ASSERT_EQ(Run({"pack-record",
                 Path("rec.bin"),
                 "--version",
                 "2",
                 "--id",
                 "300100201",
                 "--format",
                 "21",
                 "--size",
                 "64x64",
                 "--stored",
                 "60x62",
                 "--offset",
                 "-32,-60",
                 "--data-offset",
                 "0x80",
                 "--tile-exponent",
                 "6",
                 "--compression",
                 "2",
                 "--embedded",
                 "0:16384",
                 "--cells",
                 "0:0",
                 "--data",
                 Path("image.raw"),
                 "--data-out",
                 Path("image.stored")}),
            0)
      << errors;
  const auto bytes = folder.ReadFile("rec.bin");
  const auto stored = folder.ReadFile("image.stored");
  PackRecord r;
  // The version is set before reading because the caller has to tell the record which layout to
  // expect; it matches --version 2.
  r.version = 2;
  ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  // 48 bytes of fixed fields and two for the single cell given with --cells.
  EXPECT_EQ(bytes.size(), 48u + 2u);
  EXPECT_EQ(r.id, 300100201u);
  EXPECT_EQ(r.storedWidth, 60);
  EXPECT_EQ(r.offsetX, -32);
  EXPECT_EQ(r.dataOffset, 0x80u);
  EXPECT_EQ(r.compression, 2);
  EXPECT_EQ(r.embeddedSize, 16384u);
  // No option states the packed or raw size: the command takes them from the compressed output and
  // from the --data file.
  EXPECT_EQ(r.packedSize, stored.size());
  EXPECT_EQ(r.rawSize, raw.size());
  std::vector<uint8_t> decoded(r.rawSize);
  // length goes in as the room in decoded; its address is passed so that the decoder can report
  // how much it wrote.
  uint32_t length = r.rawSize;
  ASSERT_TRUE(LzmaUncompressBlock(stored.data(), r.packedSize, decoded.data(), &length));
  EXPECT_EQ(decoded, raw);
}

TEST_F(CodecCommands, Dxt5RecordFromPartFiles) {
  folder.WriteFile("p0.dds", Bytes(500, 1));
  folder.WriteFile("p1.dds", Bytes(300, 2));
  // A part is column:row:file. The files are joined in the order given and compressed as one
  // block, so a single InflateBlock returns all 800 bytes, with the second part starting at offset
  // 500.
  ASSERT_EQ(Run({"pack-record", Path("rec.bin"), "--format", "dxt5", "--compression", "1", "--part",
                 "0:0:" + Path("p0.dds"), "--part", "1:0:" + Path("p1.dds"), "--data-out", Path("parts.stored")}),
            0)
      << errors;
  const auto bytes = folder.ReadFile("rec.bin");
  PackRecord r;
  ASSERT_TRUE(r.ReadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  ASSERT_EQ(r.partCount, 2);
  ASSERT_TRUE(r.parts);
  EXPECT_EQ(r.parts[0].length, 500u);
  EXPECT_EQ(r.parts[1].column, 1);
  EXPECT_EQ(r.parts[1].length, 300u);
  EXPECT_EQ(r.rawSize, 800u);
  const auto stored = folder.ReadFile("parts.stored");
  std::vector<uint8_t> decoded(800);
  uint32_t length = 800;
  ASSERT_TRUE(InflateBlock(stored.data(), uint32_t(stored.size()), decoded.data(), &length));
  EXPECT_EQ(length, 800u);
  EXPECT_EQ(std::vector<uint8_t>(decoded.begin(), decoded.begin() + 500), Bytes(500, 1));

  // Refused in turn: an unsupported version, an unknown option, and an output file for data when
  // no data was given.
  EXPECT_EQ(Run({"pack-record", Path("rec.bin"), "--version", "3"}), 2);
  EXPECT_EQ(Run({"pack-record", Path("rec.bin"), "--frobnicate", "1"}), 2);
  EXPECT_EQ(Run({"pack-record", Path("rec.bin"), "--data-out", Path("x")}), 2);
  EXPECT_EQ(Run({"no-such-command"}), -1);
}
