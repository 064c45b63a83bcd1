// The containers and the cutting under the socket managers, without sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net/BufferPool.h"
#include "net/CPacketParser.h"
#include "net/FrameCutter.h"
#include "net/NetEvent.h"
#include "net/RingBuffer.h"

namespace {

// Values count up from first, so a byte lost, repeated or moved changes the sequence; the cast
// wraps them at 256. RingBytes(16, 100) gives 100 to 115.
std::vector<uint8_t> RingBytes(int n, uint8_t first) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
  return v;
}

TEST(RingBufferTest, HoldsOneByteLessThanItsCapacityAndWraps) {
  RingBuffer ring;
  // One byte of the capacity stays unused, so 17 gives room for exactly the 16 bytes of a.
  ASSERT_TRUE(ring.Init(nullptr, 17));
  const auto a = RingBytes(16, 1);
  EXPECT_TRUE(ring.Push(16, a.data()));
  const uint8_t one = 9;
  EXPECT_FALSE(ring.Push(1, &one)); // full: nothing written
  EXPECT_EQ(ring.Size(), 16);
  std::vector<uint8_t> out(16);
  EXPECT_FALSE(ring.Pop(17, out.data())); // more than held: nothing taken
  EXPECT_EQ(ring.Size(), 16);
  ASSERT_TRUE(ring.Peek(16, out.data()));
  EXPECT_EQ(out, a);
  ASSERT_TRUE(ring.Pop(16, out.data()));
  EXPECT_EQ(out, a);
  EXPECT_EQ(ring.Size(), 0);
  // 16 bytes again, now wrapping over the end.
  const auto b = RingBytes(16, 100);
  ASSERT_TRUE(ring.Push(16, b.data()));
  // Both positions stood at 16 after the first round. The second push puts one byte at index 16
  // and the other 15 from index 0, so the write position is (16 + 16) mod 17 = 15.
  EXPECT_EQ(ring.WriteOffset(), 15);
  ASSERT_TRUE(ring.Pop(16, out.data()));
  EXPECT_EQ(out, b);
  // A negative count must be refused before it can turn into a huge unsigned copy length.
  EXPECT_FALSE(ring.Push(-1, b.data()));
  EXPECT_FALSE(ring.Pop(-1, out.data()));
}

TEST(RingBufferTest, APushEndingAtTheEndLeavesTheWritePositionAtTheFront) {
  uint8_t storage[17];
  RingBuffer ring;
  // storage is declared before ring and so outlives it, which a ring working in borrowed memory
  // needs.
  ASSERT_TRUE(ring.Init(storage, 17)); // not owned: Free leaves it
  const auto a = RingBytes(10, 1);
  ASSERT_TRUE(ring.Push(10, a.data()));
  std::vector<uint8_t> out(10);
  ASSERT_TRUE(ring.Pop(10, out.data()));
  const auto b = RingBytes(7, 50);
  ASSERT_TRUE(ring.Push(7, b.data()));
  // The positions stood at 10 and seven bytes fill indexes 10 to 16, the last one. The write
  // position must then read 0, not 17.
  EXPECT_EQ(ring.WriteOffset(), 0);
  EXPECT_EQ(std::memcmp(storage + 10, b.data(), 7), 0);
  out.resize(7);
  ASSERT_TRUE(ring.Pop(7, out.data()));
  EXPECT_EQ(out, b);
  EXPECT_EQ(ring.ReadOffset(), 0);
  RingBuffer unusable;
  // With no capacity Init fails, and a push on such a ring has to fail too instead of writing.
  EXPECT_FALSE(unusable.Init(nullptr, 0));
  EXPECT_FALSE(unusable.Push(1, a.data()));
}

TEST(RingBufferTest, EventsKeepTheirReserveForProducersThatMayNotWait) {
  constexpr int kEvents = 10000;
  const int size = static_cast<int>(sizeof(NetEvent));
  RingBuffer ring;
  // One byte stays unused, so kEvents * size would hold only 9999 whole events. The extra event's
  // worth of room makes it 10000, with size - 1 bytes left over.
  ASSERT_TRUE(ring.Init(nullptr, (kEvents + 1) * size));
  NetEvent e{};
  int pushed = 0;
  while (ring.PushEvent(e, 1000 * size))
    ++pushed;
  // After 9000 events 1001 * size - 1 bytes are free. One more event would leave fewer than the
  // 1000 * size bytes of the reserve, so PushEvent stops here.
  EXPECT_EQ(pushed, 9000);
  // Plain Push knows no reserve and takes the last 1000 places.
  while (ring.Push(size, &e))
    ++pushed;
  EXPECT_EQ(pushed, 10000);
  ASSERT_TRUE(ring.Pop(size, &e));
  // The pop made room for one event. That room belongs to the reserve, so PushEvent still fails
  // while Push succeeds.
  EXPECT_FALSE(ring.PushEvent(e, 1000 * size));
  EXPECT_TRUE(ring.Push(size, &e));
}

TEST(RingBufferTest, OneProducerAndOneConsumerOnTwoThreads) {
  RingBuffer ring;
  // The 1000 usable bytes hold 83 records of 12 bytes, so both threads can run into a full or an
  // empty ring. 1001 is no multiple of 12, so records also get split over the end, at changing
  // places.
  ASSERT_TRUE(ring.Init(nullptr, 1001));
  constexpr int kRecords = 200000;
  std::thread producer([&] {
    for (uint32_t i = 0; i < kRecords;) {
      // The second and third words follow from the first, so a record mixed from two pushes or
      // read too early does not match. i advances only after a successful push; a refused one is
      // tried again with the same record.
      const uint32_t record[3] = {i, i * 7u, ~i};
      if (ring.Push(sizeof(record), record))
        ++i;
      else
        std::this_thread::yield();
    }
  });
  // Only the consuming thread touches bad, so it needs no lock. Counting also keeps a broken ring
  // from printing a failure for thousands of records.
  uint32_t bad = 0;
  for (uint32_t i = 0; i < kRecords;) {
    uint32_t record[3];
    if (!ring.Pop(sizeof(record), record)) {
      std::this_thread::yield();
      continue;
    }
    if (record[0] != i || record[1] != i * 7u || record[2] != ~i)
      ++bad;
    ++i;
  }
  // A std::thread destroyed while still joinable ends the program, and the producer uses ring by
  // reference, so it is joined before either goes out of scope.
  producer.join();
  EXPECT_EQ(bad, 0u);
}

TEST(BufferPoolTest, ReusesBlocksOfExactlyTheSameSize) {
  BufferPool pool;
  uint8_t* a = pool.Allocate(100);
  uint8_t* b = pool.Allocate(100);
  ASSERT_TRUE(a && b);
  // The order of release matters: a goes back before b, and the allocations below expect them in
  // that same order.
  pool.Release(a, 100);
  pool.Release(b, 100);
  EXPECT_EQ(pool.Pooled(100), 2u);
  EXPECT_EQ(pool.Allocate(100), a); // oldest first
  EXPECT_EQ(pool.Allocate(100), b);
  uint8_t* c = pool.Allocate(101);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  pool.Release(c, 101);
  EXPECT_EQ(pool.Pooled(101), 1u);
  // A size never handed out is freed at once (the sanitizers see the pair).
  pool.Release(new uint8_t[64], 64);
  EXPECT_EQ(pool.Pooled(64), 0u);
  pool.Release(nullptr, 100);
  pool.Release(a, 0); // ignored: a is still ours
  pool.Release(a, 100);
  pool.Release(b, 100);
  pool.Clear();
  EXPECT_EQ(pool.Pooled(100), 0u);
}

TEST(CPacketParserTest, LengthWordCountsItself) {
  struct Case {
    std::vector<uint8_t> bytes;
    int available;
    int length;
  };
  // The word is little-endian and includes its own four bytes: {8, 0, 0, 0} announces four more.
  // {1, 0, 2, 0} is 0x00020001 = 131073, one above 128 KiB. In the first row data() may be null,
  // so the parser has to look at available before it reads.
  const Case cases[] = {
      {{}, 0, 0},
      {{8, 0, 0}, 3, 0},
      {{8, 0, 0, 0, 1, 2, 3}, 7, 0}, // one byte short
      {{8, 0, 0, 0, 1, 2, 3, 4}, 8, 8},
      {{8, 0, 0, 0, 1, 2, 3, 4, 9}, 9, 8},
      {{2, 0, 0, 0}, 4, 2}, // too short to carry a message, still a frame
      {{0, 0, 0, 0}, 4, 0}, // never completes
      {{0, 0, 0, 0x80}, 4, INT32_MIN},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 4, -1},
      {{0x01, 0x00, 0x02, 0x00}, 4, 0}, // above 128 KiB: waits
  };
  CPacketParser parser;
  for (const auto& c : cases)
    EXPECT_EQ(parser.GetPacketLength(c.bytes.data(), c.available), c.length);
}

// A buffer fed chunk by chunk, cut into a ring.
struct CutFixture {
  // The extra byte lets the ring hold as much as a full buffer. In the initialisers capacity means
  // the parameter, so buffer can be built before the member of that name is set.
  explicit CutFixture(int capacity) : buffer(static_cast<size_t>(capacity)), capacity(capacity) {
    ring.Init(nullptr, capacity + 1);
  }
  // Appends the bytes behind those still held and cuts what is complete; they must fit into the
  // rest of the buffer. CutFrames lowers held by what it took. An empty chunk just tries the held
  // bytes again, and skips memcpy because data() may then be null.
  FrameCut Feed(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty())
      std::memcpy(buffer.data() + held, bytes.data(), bytes.size());
    held += static_cast<int32_t>(bytes.size());
    return CutFrames(buffer.data(), held, capacity, &parser, ring, [&](int length) { lengths.push_back(length); });
  }
  std::vector<uint8_t> buffer;
  int32_t capacity;
  int32_t held = 0;
  RingBuffer ring;
  CPacketParser parser;
  std::vector<int> lengths;
};

// Writes the length as given, even one below 4, but makes the vector at least four bytes long so
// that the length word fits.
std::vector<uint8_t> RingFrame(uint32_t length, uint8_t fill) {
  std::vector<uint8_t> f(length < 4 ? 4 : length, fill);
  std::memcpy(f.data(), &length, 4);
  return f;
}

TEST(FrameCutterTest, CutsCompleteFramesAndKeepsTheRest) {
  CutFixture f(64);
  auto bytes = RingFrame(8, 1);
  const auto second = RingFrame(10, 2);
  // Five bytes are the second frame's length word and one byte of its body, so its length is known
  // while the frame is incomplete. Of the 13 bytes fed, 8 are cut and 5 stay.
  bytes.insert(bytes.end(), second.begin(), second.begin() + 5);
  FrameCut cut = f.Feed(bytes);
  EXPECT_EQ(cut.error, 0);
  EXPECT_EQ(f.lengths, std::vector<int>{8});
  EXPECT_EQ(f.held, 5); // the start of the second, moved to the front
  cut = f.Feed(std::vector<uint8_t>(second.begin() + 5, second.end()));
  EXPECT_EQ(f.lengths, (std::vector<int>{8, 10}));
  EXPECT_EQ(f.held, 0);
  std::vector<uint8_t> out(10);
  // Frames lie in the ring back to back with their length words, so the reader has to pop exactly
  // the lengths reported to the callback.
  ASSERT_TRUE(f.ring.Pop(8, out.data()));
  ASSERT_TRUE(f.ring.Pop(10, out.data()));
  EXPECT_EQ(out, second);
}

TEST(FrameCutterTest, BrokenStreamsAndAFullRing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int error;
  };
  // Such a frame can never complete: all 64 bytes are in use and one is still missing. Waiting for
  // more would block the connection for good, hence an error.
  std::vector<uint8_t> full = RingFrame(65, 0); // longer than the 64-byte buffer
  full.resize(64);
  const Case cases[] = {
      {"negative length", {0, 0, 0, 0x80, 1, 2}, kNetBrokenStream},
      {"minus one", {0xFF, 0xFF, 0xFF, 0xFF}, kNetBrokenStream},
      {"full buffer without a frame", full, kNetBrokenStream},
      {"length zero fills the buffer", std::vector<uint8_t>(64, 0), kNetBrokenStream},
      {"incomplete, not full", {65, 0, 0, 0, 1}, 0},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each row, since bytes left in held would come before the next row's.
    CutFixture f(64);
    EXPECT_EQ(f.Feed(c.bytes).error, c.error) << c.name;
  }
  // A parser that claims more than the ring holds.
  struct Liar : IPacketParser {
    // 65 is more than the 10 bytes held and one more than the ring can ever take, so no pop could
    // make room for it.
    int GetPacketLength(const uint8_t*, int) override { return 65; }
  } liar;
  CutFixture f(64);
  f.held = 10;
  EXPECT_EQ(CutFrames(f.buffer.data(), f.held, 64, &liar, f.ring, [](int) {}).error, kNetFrameTooLong);
  // Without a parser everything held is one frame.
  f.held = 10;
  EXPECT_EQ(CutFrames(f.buffer.data(), f.held, 64, nullptr, f.ring, [](int) {}).error, 0);
  EXPECT_EQ(f.ring.Size(), 10);

  // The ring fills: the frame stays in the buffer and is cut after a pop.
  CutFixture g(64);
  auto many = RingFrame(40, 1);
  const auto next = RingFrame(20, 2);
  many.insert(many.end(), next.begin(), next.end());
  // These 10 bytes leave 54 free. The frame of 40 fits and leaves 14, too few for the frame of 20.
  g.ring.Push(10, many.data());
  FrameCut cut = g.Feed(many);
  EXPECT_TRUE(cut.ringFull);
  EXPECT_EQ(g.lengths, std::vector<int>{40});
  EXPECT_EQ(g.held, 20);
  uint8_t drop[64];
  // 10 + 40 bytes leave the ring, which empties it. The empty feed then cuts the waiting frame
  // without new input.
  g.ring.Pop(50, drop);
  cut = g.Feed({});
  EXPECT_FALSE(cut.ringFull);
  EXPECT_EQ(g.lengths, (std::vector<int>{40, 20}));
}

} // namespace
