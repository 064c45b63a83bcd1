#include "Core/Pack/PackBlk.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Os/DebugOutput.h"
#include "tools/BlockWriter.h"

using GameTools::BlockCompression;
using GameTools::EncodeBlock;

namespace {

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

// Text-like bytes that compress well but not trivially.
std::vector<uint8_t> Texty(size_t n) {
  static const char* words[] = {"tile ", "pack ", "record ", "image ", "0123 ", "\xC4\xE3\xBA\xC3 "};
  std::vector<uint8_t> v;
  uint32_t seed = 7;
  while (v.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const char* w = words[(seed >> 16) % 6];
    v.insert(v.end(), w, w + std::strlen(w));
  }
  v.resize(n);
  return v;
}

struct Sample {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<Sample> Samples() {
  return {{"empty", {}},
          {"one byte", {0x42}},
          {"zeros 70000", std::vector<uint8_t>(70000, 0)},
          {"text 300000", Texty(300000)},
          {"noise 70000", Noise(70000, 99)}};
}

} // namespace

TEST(PackBlk, BlocksFromTheWriterDecodeToTheOriginal) {
  for (const auto& s : Samples()) {
    SCOPED_TRACE(s.name);
    const uint32_t n = static_cast<uint32_t>(s.bytes.size());

    const auto deflated = EncodeBlock(BlockCompression::Deflate, s.bytes);
    std::vector<uint8_t> out(n + 16, 0xEE);
    uint32_t length = n;
    EXPECT_TRUE(InflateBlock(deflated.data(), uint32_t(deflated.size()), out.data(), &length));
    EXPECT_EQ(length, n);
    EXPECT_TRUE(std::equal(s.bytes.begin(), s.bytes.end(), out.begin()));
    length = n + 16; // more room than needed: the stream's end decides
    EXPECT_EQ(uncompress_my(out.data(), &length, deflated.data(), uint32_t(deflated.size())), 0);
    EXPECT_EQ(length, n);

    const auto block = EncodeBlock(BlockCompression::Lzma, s.bytes);
    ASSERT_GE(block.size(), 5u);
    EXPECT_EQ(block[0], 0x5D); // lc 3, lp 0, pb 2
    EXPECT_EQ(block[1] | block[2] << 8 | block[3] << 16 | block[4] << 24, 1 << 20);
    std::fill(out.begin(), out.end(), 0xEE);
    length = n;
    EXPECT_TRUE(LzmaUncompressBlock(block.data(), uint32_t(block.size()), out.data(), &length));
    EXPECT_EQ(length, n);
    EXPECT_TRUE(std::equal(s.bytes.begin(), s.bytes.end(), out.begin()));
    EXPECT_EQ(out[n], 0xEE); // nothing written past the requested length

    EXPECT_EQ(EncodeBlock(BlockCompression::Stored, s.bytes), s.bytes);
  }
}

TEST(PackBlk, RawDeflateFailuresAreVisible) {
  const auto raw = Texty(50000);
  const auto deflated = EncodeBlock(BlockCompression::Deflate, raw);
  std::vector<uint8_t> out(raw.size());

  // Extra input after the stream's end is ignored.
  auto padded = deflated;
  padded.insert(padded.end(), {1, 2, 3, 4, 5, 6, 7});
  uint32_t length = uint32_t(out.size());
  EXPECT_EQ(uncompress_my(out.data(), &length, padded.data(), uint32_t(padded.size())), 0);
  EXPECT_EQ(length, raw.size());

  // Room too small: Z_BUF_ERROR, length unchanged; InflateBlock says how far it got.
  length = 1000;
  EXPECT_EQ(uncompress_my(out.data(), &length, deflated.data(), uint32_t(deflated.size())), -5);
  EXPECT_EQ(length, 1000u);
  length = 1000;
  EXPECT_FALSE(InflateBlock(deflated.data(), uint32_t(deflated.size()), out.data(), &length));
  EXPECT_EQ(length, 1000u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, raw.begin()));

  // Input cut short: the stream never ends.
  length = uint32_t(out.size());
  EXPECT_EQ(uncompress_my(out.data(), &length, deflated.data(), uint32_t(deflated.size() / 2)), -5);
  EXPECT_EQ(length, out.size());
  EXPECT_FALSE(InflateBlock(deflated.data(), uint32_t(deflated.size() / 2), out.data(), &length));
  EXPECT_LT(length, raw.size());

  // A damaged stream: block type 3 does not exist.
  const uint8_t bad[] = {0x07, 0x00, 0x00, 0x00};
  length = uint32_t(out.size());
  EXPECT_EQ(uncompress_my(out.data(), &length, bad, sizeof bad), -3);
  EXPECT_EQ(length, out.size());
  EXPECT_FALSE(InflateBlock(bad, sizeof bad, out.data(), &length));
}

TEST(PackBlk, LzmaBlockCutShortGivesTheShorterOutput) {
  const auto raw = Noise(20000, 5);
  const auto block = EncodeBlock(BlockCompression::Lzma, raw);
  std::vector<uint8_t> out(raw.size());

  const uint32_t cut = uint32_t(block.size() / 2);
  uint32_t length = uint32_t(out.size());
  EXPECT_TRUE(LzmaUncompressBlock(block.data(), cut, out.data(), &length));
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, raw.size());
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + length, raw.begin()));

  // Only the properties: nothing decoded, still accepted.
  length = uint32_t(out.size());
  EXPECT_TRUE(LzmaUncompressBlock(block.data(), 5, out.data(), &length));
  EXPECT_EQ(length, 0u);

  // Fewer than the 5 properties bytes is refused, length untouched.
  for (uint32_t n : {0u, 1u, 4u}) {
    length = 77;
    EXPECT_FALSE(LzmaUncompressBlock(block.data(), n, out.data(), &length)) << n;
    EXPECT_EQ(length, 77u);
  }
}

TEST(PackBlk, LzmaRejectsBadPropertiesAndData) {
  const auto raw = Texty(4000);
  auto block = EncodeBlock(BlockCompression::Lzma, raw);
  std::vector<uint8_t> out(raw.size());
  uint32_t length = uint32_t(out.size());

  auto badProps = block;
  badProps[0] = 225; // beyond lc 8, lp 4, pb 4
  EXPECT_FALSE(LzmaUncompressBlock(badProps.data(), uint32_t(badProps.size()), out.data(), &length));

  auto badData = block;
  badData[5] = 0xFF; // a range coder stream always starts with a zero byte
  EXPECT_FALSE(LzmaUncompressBlock(badData.data(), uint32_t(badData.size()), out.data(), &length));

  // A hostile dictionary size does not make the decoder reserve it.
  auto hugeDict = block;
  hugeDict[1] = hugeDict[2] = hugeDict[3] = hugeDict[4] = 0xFF;
  length = uint32_t(out.size());
  EXPECT_TRUE(LzmaUncompressBlock(hugeDict.data(), uint32_t(hugeDict.size()), out.data(), &length));
  EXPECT_EQ(length, raw.size());
  EXPECT_EQ(out, raw);
}

TEST(PackBlk, LzmaStreamWithEndMarkerFromAnotherEncoderDecodes) {
  // The .lzma format of other tools is the same properties and stream with
  // an 8-byte size between them and an end marker.
  const auto raw = Texty(30000);
  lzma_options_lzma options{};
  ASSERT_FALSE(lzma_lzma_preset(&options, 6));
  lzma_stream stream = LZMA_STREAM_INIT;
  ASSERT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
  std::vector<uint8_t> alone(raw.size() + 1024);
  stream.next_in = raw.data();
  stream.avail_in = raw.size();
  stream.next_out = alone.data();
  stream.avail_out = alone.size();
  ASSERT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
  alone.resize(stream.total_out);
  lzma_end(&stream);

  std::vector<uint8_t> block(alone.begin(), alone.begin() + 5);
  block.insert(block.end(), alone.begin() + 13, alone.end());
  std::vector<uint8_t> out(raw.size() + 100);
  uint32_t length = uint32_t(out.size());
  EXPECT_TRUE(LzmaUncompressBlock(block.data(), uint32_t(block.size()), out.data(), &length));
  EXPECT_EQ(length, raw.size());
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin()));
}

TEST(PackBlk, LzmaBlockCarriesNoEndMarker) {
  // A strict decoder told the exact size refuses a stream that goes on
  // with an end marker after the last byte.
  const auto raw = Texty(12345);
  const auto block = EncodeBlock(BlockCompression::Lzma, raw);
  lzma_options_lzma options{};
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.dict_size = 1 << 20;
  options.ext_flags = 0;
  lzma_set_ext_size(options, raw.size());
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream stream = LZMA_STREAM_INIT;
  ASSERT_EQ(lzma_raw_decoder(&stream, filters), LZMA_OK);
  std::vector<uint8_t> out(raw.size() + 64);
  stream.next_in = block.data() + 5;
  stream.avail_in = block.size() - 5;
  stream.next_out = out.data();
  stream.avail_out = out.size();
  EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
  EXPECT_EQ(stream.total_out, raw.size());
  lzma_end(&stream);
  out.resize(raw.size());
  EXPECT_EQ(out, raw);
}

TEST(PackBlk, LzmaCompressReportsLackOfRoom) {
  const auto raw = Noise(10000, 3);
  std::vector<uint8_t> out(raw.size() / 2);
  const bool debugOutputWas = Os::IsDebugOutputEnabled();
  Os::SetDebugOutputEnabled(true);
  for (uint32_t room : {0u, 4u, 5u, uint32_t(out.size())}) {
    testing::internal::CaptureStderr();
    uint32_t length = room;
    EXPECT_FALSE(LzmaCompressBlock(out.data(), &length, raw.data(), uint32_t(raw.size()))) << room;
    EXPECT_EQ(length, room);
    // An encoder that ran out of room tells the debugger; a block without
    // room for its properties never reaches the encoder.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), room >= 5 ? "Compress Failed\n" : "") << room;
  }
  Os::SetDebugOutputEnabled(debugOutputWas);
}

TEST(PackBlk, LzmaDecodeTellsAFullRoomFromTheEnd) {
  // Blocks of several kinds and sizes: whatever the room, the decoder says
  // whether it stopped for room or at the end of its input.
  int longerThanPacked = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const size_t n = 1000 + seed * 997;
    auto raw = seed % 3 == 0 ? Texty(n) : Noise(n, seed);
    if (seed % 3 == 2) // mostly zeros, as map cells are
      for (auto& b : raw)
        b = b < 180 ? 0 : b;
    const auto block = EncodeBlock(BlockCompression::Lzma, raw);
    std::vector<uint8_t> out(n + 4096, 0xEE);

    uint32_t length = uint32_t(n / 2);
    EXPECT_EQ(LzmaDecodeBlock(block.data(), uint32_t(block.size()), out.data(), &length), LzmaDecodeEnd::RoomFull);
    EXPECT_EQ(length, n / 2);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + length, raw.begin()));

    length = uint32_t(out.size());
    ASSERT_EQ(LzmaDecodeBlock(block.data(), uint32_t(block.size()), out.data(), &length), LzmaDecodeEnd::Ended);
    ASSERT_GE(length, n);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin()));
    // Without an end marker the last range-coder bytes may still give a few
    // zero bytes, never anything else.
    EXPECT_TRUE(std::all_of(out.begin() + n, out.begin() + length, [](uint8_t b) { return b == 0; }));
    longerThanPacked += length > n;
  }
  EXPECT_GT(longerThanPacked, 0); // the tail is real, not a theory

  const auto raw = Texty(20000);
  auto block = EncodeBlock(BlockCompression::Lzma, raw);
  std::vector<uint8_t> out(raw.size() * 2);
  // Input cut short, room to spare: everything the input holds has come out.
  uint32_t length = uint32_t(out.size());
  EXPECT_EQ(LzmaDecodeBlock(block.data(), uint32_t(block.size() / 2), out.data(), &length), LzmaDecodeEnd::Ended);
  EXPECT_LT(length, raw.size());
  block[5] = 0xFF;
  length = uint32_t(out.size());
  EXPECT_EQ(LzmaDecodeBlock(block.data(), uint32_t(block.size()), out.data(), &length), LzmaDecodeEnd::Failed);
  EXPECT_EQ(length, out.size());
}
