/*
 * Computes MD5 digests of the same bytes along several routes and expects them to agree: one
 * buffer call, updates in pieces, a file, a mapped file and several streams hashed side by side.
 * The fixed digests of the RFC suite anchor DigestBuffer, and the later comparisons take
 * DigestBuffer as their reference, so a failure in the suite test should be looked at first. Test
 * bytes come from generators with fixed seeds, so a failure repeats on the next run. The failure
 * tests prefill the digest to show that an unsuccessful call wrote nothing.
 */
#include "Core/Pack/MD5.h"
#include "Core/Pack/MD5Lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Base/MappedFileReader.h"
#include "TempFolder.h"

namespace {

struct Rfc1321Case {
  const char* input;
  const char* hex;
};

// RFC 1321, appendix A.5.
const Rfc1321Case kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string Hex(const uint8_t digest[16], bool upper) {
  char out[33];
  // Filling with 'x' first means the null at index 32 can only come from ToHexString: 32 digits
  // plus the terminator make 33.
  std::memset(out, 'x', sizeof out);
  MD5::ToHexString(out, digest, upper);
  EXPECT_EQ(out[32], '\0');
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A linear congruential generator modulo 2^32. Bits 16 to 23 are taken because the low bits of
// such a generator repeat after very short periods. The first step gives x = 3554416254, so the
// first byte is 220. A shorter pattern is the start of a longer one.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

} // namespace

TEST(MD5, RfcSuiteThroughBufferAndFileInBothCases) {
  TempFolder folder;
  for (const auto& c : kRfcSuite) {
    SCOPED_TRACE(c.input);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.input);
    // strlen is enough because no input of the suite contains a zero byte. The first case gives n
    // = 0, so the file and mapping routes below must accept an empty file too.
    const uint32_t n = static_cast<uint32_t>(std::strlen(c.input));

    uint8_t digest[16];
    MD5::DigestBuffer(bytes, n, digest);
    EXPECT_EQ(Hex(digest, false), c.hex);
    EXPECT_EQ(Hex(digest, true), Upper(c.hex));

    // Each round writes the same name, so the new content has to replace the previous case's.
    const std::string path = folder.WriteFile("rfc.bin", std::vector<uint8_t>(bytes, bytes + n));
    uint8_t fromFile[16] = {};
    ASSERT_TRUE(MD5::DigestFile(path.c_str(), fromFile));
    EXPECT_EQ(Hex(fromFile, false), c.hex);

    MappedFileReader reader;
    uint32_t skip = 0;
    ASSERT_TRUE(reader.Map(path, 0, &skip));
    uint8_t fromMapping[16] = {};
    ASSERT_TRUE(MD5::DigestMapped(&reader, skip, fromMapping));
    EXPECT_EQ(Hex(fromMapping, true), Upper(c.hex));
  }
}

TEST(MD5, PiecewiseUpdatesMatchOneCall) {
  // Split points around the 56- and 64-byte boundaries of padding and blocks.
  const auto data = Pattern(1000);
  uint8_t whole[16];
  MD5::DigestBuffer(data.data(), uint32_t(data.size()), whole);
  // The message stays 1000 bytes long, 15 blocks and 40 bytes, so the padding is the same in each
  // round and only the buffering between calls differs. Step 63 leaves 63 bytes pending, and the
  // next call needs a single byte to complete the block.
  for (uint32_t step : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 999u}) {
    MD5 context;
    // The last piece is cut to what remains: step 119 ends with 48 bytes, step 999 with one.
    for (uint32_t off = 0; off < data.size(); off += step)
      MD5::Update(context, data.data() + off, std::min<uint32_t>(step, uint32_t(data.size()) - off));
    uint8_t digest[16];
    MD5::Final(context, digest);
    EXPECT_EQ(0, std::memcmp(digest, whole, 16)) << "step " << step;
    // Final leaves the context cleared; Init makes it fresh again.
    EXPECT_EQ(context.state[0], 0u);
    MD5::Init(context);
    MD5::Update(context, data.data(), uint32_t(data.size()));
    MD5::Final(context, digest);
    EXPECT_EQ(0, std::memcmp(digest, whole, 16));
  }
}

TEST(MD5, FileLargerThanReadChunkMatchesBuffer) {
  TempFolder folder;
  // 307217 bytes are 4800 whole blocks and 17 bytes, so the end of the file also exercises a
  // partial block.
  const auto data = Pattern(300 * 1024 + 17);
  const std::string path = folder.WriteFile("big.bin", data);
  uint8_t expect[16], got[16];
  MD5::DigestBuffer(data.data(), uint32_t(data.size()), expect);
  ASSERT_TRUE(MD5::DigestFile(path.c_str(), got));
  EXPECT_EQ(0, std::memcmp(expect, got, 16));
}

TEST(MD5, MappedWithSkipOverSeveralWindowsMatchesBufferFromThatOffset) {
  TempFolder folder;
  const auto data = Pattern(2 * 0x400000 + 4321); // two full windows and a tail
  const std::string path = folder.WriteFile("large.pak", data);
  MappedFileReader reader;
  uint32_t skip = 0;
  // Offset 60 is no multiple of the 64-byte block. Counted from the file's start, a 0x400000-byte
  // window leaves 4194244 bytes after the skip, 65535 blocks and 4 bytes, so a block continues
  // into the next window.
  ASSERT_TRUE(reader.Map(path, 60, &skip));
  EXPECT_EQ(skip, 60u);
  uint8_t expect[16], got[16];
  MD5::DigestBuffer(data.data() + 60, uint32_t(data.size() - 60), expect);
  ASSERT_TRUE(MD5::DigestMapped(&reader, skip, got));
  EXPECT_EQ(Hex(got, false), Hex(expect, false));

  // A reader that was never mapped gives the digest of no bytes.
  MappedFileReader unmapped;
  // got still holds the previous digest, so a call that returned true without writing would fail
  // the next check.
  ASSERT_TRUE(MD5::DigestMapped(&unmapped, 0, got));
  EXPECT_EQ(Hex(got, false), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, MissingFileFailsAndLeavesDigestUntouched) {
  TempFolder folder;
  uint8_t digest[16];
  std::memset(digest, 0xAB, sizeof digest);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(MD5::DigestFile(folder.ProgramPath("missing.bin").c_str(), digest));
  const std::string said = testing::internal::GetCapturedStdout();
  // Only the end of the message is matched, which leaves the text before it free to vary.
  EXPECT_NE(said.find("can't be opened\n"), std::string::npos);
  for (uint8_t b : digest)
    EXPECT_EQ(b, 0xAB);
}

TEST(MD5, FolderInPlaceOfFileIsAFailure) {
  // fopen succeeds on a folder here but every read fails: that must not
  // pass for an empty file.
  TempFolder folder;
  uint8_t digest[16];
  std::memset(digest, 0xAB, sizeof digest);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(MD5::DigestFile(Os::FromSystemPath(folder.SystemPath().string()).c_str(), digest));
  // The text is dropped, but the call is needed: it ends the capture, and gtest allows only one
  // stdout capture at a time.
  testing::internal::GetCapturedStdout();
  for (uint8_t b : digest)
    EXPECT_EQ(b, 0xAB);
}

namespace {

// Streams hashed together agree with each one hashed alone: every lane
// count, several block counts, streams that already hold blocks, and the
// rest of each stream added afterwards through the plain update.
TEST(MD5Lanes, StreamsHashedTogetherAgreeWithEachAlone) {
  std::vector<std::vector<uint8_t>> streams(MD5Lanes::kLanes);
  // A xorshift generator needs a non-zero seed, since zero would stay zero. It runs on from stream
  // to stream, so the lanes hold different data and swapped lanes would show.
  uint32_t x = 2463534242u;
  for (size_t l = 0; l < streams.size(); ++l) {
    // 40 blocks cover the largest case below, 3 + 31 = 34. The extra 13 bytes per lane give each
    // stream its own length.
    streams[l].resize(64 * 40 + 13 * l);
    for (auto& b : streams[l]) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
  }
  for (int lanes = 1; lanes <= MD5Lanes::kLanes; ++lanes) {
    for (size_t first : {0u, 1u, 3u}) { // blocks added one at a time before
      for (size_t blocks : {0u, 1u, 2u, 31u}) {
        // Sized before any address is taken: growing the vector later would invalidate the
        // pointers collected below.
        std::vector<MD5> contexts(static_cast<size_t>(lanes));
        std::vector<MD5*> pointers;
        std::vector<const uint8_t*> data;
        for (int l = 0; l < lanes; ++l) {
          // Only whole blocks go in here, so no partial block is pending when UpdateBlocks takes
          // over.
          MD5::Update(contexts[static_cast<size_t>(l)], streams[static_cast<size_t>(l)].data(),
                      static_cast<uint32_t>(64 * first));
          pointers.push_back(&contexts[static_cast<size_t>(l)]);
          data.push_back(streams[static_cast<size_t>(l)].data() + 64 * first);
        }
        MD5Lanes::UpdateBlocks(pointers.data(), data.data(), lanes, blocks);
        for (int l = 0; l < lanes; ++l) {
          const auto& s = streams[static_cast<size_t>(l)];
          const size_t done = 64 * (first + blocks);
          MD5& c = contexts[static_cast<size_t>(l)];
          // With first 3 and blocks 31, done is 2176 and 384 + 13 * l bytes remain. Final pads
          // with the total length, so the digests match only if UpdateBlocks also advanced the
          // length count.
          MD5::Update(c, s.data() + done, static_cast<uint32_t>(s.size() - done));
          uint8_t together[16];
          uint8_t alone[16];
          MD5::Final(c, together);
          MD5::DigestBuffer(s.data(), static_cast<uint32_t>(s.size()), alone);
          EXPECT_EQ(Hex(alone, false), Hex(together, false))
              << "lanes " << lanes << " lane " << l << " first " << first << " blocks " << blocks;
        }
      }
    }
  }
}

} // namespace
