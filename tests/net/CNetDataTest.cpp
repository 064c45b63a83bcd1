/*
 * Checks the byte cursor that writes and reads packet fields in a caller's buffer. Init sets the
 * buffer and its capacity and rewinds to 0; writing and reading then share one position, and calls
 * return the new position or -1. A refused field leaves the position alone, except that a string
 * reader which has taken the length stays behind it. Most write tests use a room fenced with guard
 * bytes, while read tests fill the target with a marker to expose stray writes.
 */
#include "net/CNetData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// A buffer with guard bytes around the cursor's room, so that a write past
// the room or a partial field shows.
struct Guarded {
  // Four guard bytes lie on each side: a room of 6 makes 14 bytes, the cursor owns indexes 4 to 9,
  // and bytes[10] is the first guard behind it. The cursor points into the vector, so a copied
  // Guarded would still write to the original.
  explicit Guarded(int room) : bytes(size_t(room) + 8, 0xEE) { cursor.Init(bytes.data() + 4, room); }
  uint8_t* Room() { return bytes.data() + 4; }
  // Offsets count from the start of the room and exclude the end: (2, 5) looks at bytes[6] to
  // bytes[8].
  bool Untouched(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
      if (bytes[4 + i] != 0xEE)
        return false;
    return true;
  }
  std::vector<uint8_t> bytes;
  CNetData cursor;
};

} // namespace

TEST(CNetData, NewCursorHasNoRoom) {
  CNetData d;
  EXPECT_EQ(d.GetPos(), 0);
  EXPECT_EQ(d.GetCapacity(), 0);
  EXPECT_EQ(d.AddByte(1), -1);
  uint8_t b;
  EXPECT_EQ(d.GetByte(&b), -1);
  // A negative capacity counts as none.
  uint8_t buffer[4];
  d.Init(buffer, -5);
  EXPECT_EQ(d.GetCapacity(), 0);
  EXPECT_EQ(d.AddBlock(buffer, 1), -1);
}

TEST(CNetData, FieldThatDoesNotFitWritesNothing) {
  // Exactly four bytes left: the u32 ends at the capacity.
  Guarded fits(6);
  ASSERT_EQ(fits.cursor.AddWord(0x0201), 2);
  EXPECT_EQ(fits.cursor.AddDword(0x06050403), 6);
  EXPECT_EQ(fits.cursor.GetPos(), fits.cursor.GetCapacity());
  EXPECT_EQ(std::vector<uint8_t>(fits.Room(), fits.Room() + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fits.bytes[10], 0xEE);

  // Three left: -1, nothing written, the position stays.
  Guarded tight(5);
  ASSERT_EQ(tight.cursor.AddWord(0x0201), 2);
  EXPECT_EQ(tight.cursor.AddDword(0x06050403), -1);
  EXPECT_EQ(tight.cursor.GetPos(), 2);
  EXPECT_TRUE(tight.Untouched(2, 5));
  EXPECT_EQ(tight.cursor.AddQword(1), -1);
  // The refusals did no lasting harm: a smaller field still goes in at position 2.
  EXPECT_EQ(tight.cursor.AddByte(7), 3);
}

TEST(CNetData, LittleEndianEveryWidth) {
  uint8_t buffer[15];
  CNetData d;
  d.Init(buffer, sizeof buffer);
  EXPECT_EQ(d.AddByte(0xAB), 1);
  EXPECT_EQ(d.AddWord(0x0102), 3);
  EXPECT_EQ(d.AddDword(0x01020304), 7);
  // Bytes 01..08 from the most to the least significant go out as 08..01.
  EXPECT_EQ(d.AddQword(0x0102030405060708ull), 15);
  const uint8_t expect[15] = {0xAB, 2, 1, 4, 3, 2, 1, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(buffer, expect, 15), 0);

  // The two-halves form writes the low half first.
  uint8_t halves[8];
  d.Init(halves, 8);
  EXPECT_EQ(d.AddQword(0x05060708u, 0x01020304u), 8);
  // The last eight expected bytes are those of the single 64-bit value, so both forms must give
  // the same wire.
  EXPECT_EQ(std::memcmp(halves, expect + 7, 8), 0);

  // A second Init rewinds without clearing the buffer, so the reads see what was just written.
  d.Init(buffer, sizeof buffer);
  uint8_t b = 0;
  uint16_t w = 0;
  uint32_t dw = 0;
  uint64_t q = 0;
  EXPECT_EQ(d.GetByte(&b), 1);
  EXPECT_EQ(d.GetWord(&w), 3);
  EXPECT_EQ(d.GetDword(&dw), 7);
  EXPECT_EQ(d.GetQword(&q), 15);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(w, 0x0102);
  EXPECT_EQ(dw, 0x01020304u);
  EXPECT_EQ(q, 0x0102030405060708ull);
  EXPECT_EQ(d.GetByte(&b), -1);
}

TEST(CNetData, StringsAreCountedAndCut) {
  struct Case {
    const char* what;
    std::vector<char> text; // the field's bytes
    int fieldSize;
    int room;
    int result;
    std::vector<uint8_t> wire;
  };
  const std::vector<char> forty(40, 'a');
  std::vector<char> withNul = {'a', 'b', '\0', 'c'};
  std::vector<uint8_t> cut = {31, 0};
  // A field of 32 keeps one byte for the NUL, which leaves 31 of text; with the two length bytes
  // the position becomes 33.
  cut.insert(cut.end(), 31, 'a');
  const Case cases[] = {
      {"a 40-byte text into str(32) sends 31 bytes", forty, 32, 100, 33, cut},
      {"an empty text sends the two zero bytes", {'\0'}, 32, 100, 2, {0, 0}},
      {"the text ends at its first NUL", withNul, 8, 100, 4, {2, 0, 'a', 'b'}},
      {"length and text must both fit", {'a', 'b', 'c', '\0'}, 8, 4, -1, {}},
      {"the length alone does not fit", {'\0'}, 8, 1, -1, {}},
      {"a field of no room is refused", {'\0'}, 0, 10, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guarded g(c.room);
    // Some rows state a field larger than their vector, such as 8 for four bytes, so the writer
    // must stop at the NUL and not read on.
    EXPECT_EQ(g.cursor.AddString(c.text.data(), c.fieldSize), c.result);
    if (c.result < 0) {
      EXPECT_EQ(g.cursor.GetPos(), 0);
      // Three characters need 2 + 3 = 5 bytes and the room has 4; not even the length may be left
      // behind.
      EXPECT_TRUE(g.Untouched(0, size_t(c.room)));
    } else {
      EXPECT_EQ(std::vector<uint8_t>(g.Room(), g.Room() + c.result), c.wire);
    }
  }
}

TEST(CNetData, StringReaderRefusesWhatDoesNotFitItsField) {
  struct Case {
    const char* what;
    std::vector<uint8_t> wire;
    int fieldSize;
    int result;
    // 2 where the length was read and the text then refused, 0 where the length itself was cut
    // short.
    int positionAfter;
  };
  std::vector<uint8_t> length31 = {31, 0}, length32 = {32, 0};
  length31.insert(length31.end(), 31, 'x');
  length32.insert(length32.end(), 32, 'x');
  const Case cases[] = {
      {"31 bytes fit str(32) with their NUL", length31, 32, 33, 33},
      {"32 bytes are refused by str(32)", length32, 32, -1, 2},
      {"a body beyond the payload is refused", {5, 0, 'a', 'b'}, 32, -1, 2},
      {"no room for the length", {5}, 32, -1, 0},
      {"an empty text", {0, 0}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> payload = c.wire;
    CNetData d;
    d.Init(payload.data(), int(payload.size()));
    // One byte longer than the field, so a NUL written past its end would replace a '#'.
    std::vector<char> field(size_t(c.fieldSize) + 1, '#');
    EXPECT_EQ(d.GetString(field.data(), c.fieldSize), c.result);
    EXPECT_EQ(d.GetPos(), c.positionAfter);
    if (c.result >= 0) {
      // The low length byte is enough here, as the accepted texts are shorter than 256.
      const size_t length = c.wire[0];
      EXPECT_EQ(std::string(field.data(), length), std::string(c.wire.begin() + 2, c.wire.end()));
      EXPECT_EQ(field[length], '\0');
      EXPECT_EQ(field[length + 1], '#'); // nothing past the NUL
    } else {
      EXPECT_EQ(field[0], '#');
    }
  }
}

TEST(CNetData, Blocks) {
  Guarded g(4);
  const uint8_t source[5] = {1, 2, 3, 4, 5};
  // A block of length 0 leaves the position alone.
  EXPECT_EQ(g.cursor.AddBlock(source, 0), 0);
  EXPECT_EQ(g.cursor.AddBlock(source, 3), 3);
  EXPECT_EQ(g.cursor.AddBlock(source, 2), -1);
  EXPECT_EQ(g.cursor.AddBlock(source, -1), -1);
  EXPECT_EQ(g.cursor.GetPos(), 3);
  EXPECT_TRUE(g.Untouched(3, 4));
  // Room checks compare with the room left: a huge count cannot wrap them.
  volatile int huge = INT_MAX;
  EXPECT_EQ(g.cursor.AddBlock(source, huge), -1);
  EXPECT_EQ(g.cursor.AddString("ab", huge), -1);

  uint8_t target[4] = {9, 9, 9, 9};
  // The same room again, now with a capacity of 3, so the bytes written above are read back.
  g.cursor.Init(g.Room(), 3);
  EXPECT_EQ(g.cursor.GetBlock(target, 0), 0);
  EXPECT_EQ(g.cursor.GetBlock(target, 4), -1);
  EXPECT_EQ(target[0], 9);
  EXPECT_EQ(g.cursor.GetBlock(target, 3), 3);
  EXPECT_EQ(std::vector<uint8_t>(target, target + 4), (std::vector<uint8_t>{1, 2, 3, 9}));
  EXPECT_EQ(g.cursor.GetBlock(target, huge), -1);
}
