/*
 * Builds record streams as raw bytes with RecordStreamWriter and checks how they parse and how
 * they are written. A table of cases, each with the records it must yield, is run through three
 * routes: a buffer stream over a block, a file stream over a block and a file stream over a real
 * file. One checker judges all three, so the routes must agree. The remaining tests cover repeated
 * ids, cursor limits, buffer growth and named files. A record is a 12-byte header followed by its
 * data, and the sizes in the tests follow from that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Pack/RDBufferStream.h"
#include "Core/Pack/RDFileCL.h"
#include "TempFolder.h"
#include "tools/RecordStreamWriter.h"

using GameTools::RecordStreamWriter;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }
std::vector<uint8_t> Filled(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

struct Expect {
  uint32_t id;
  std::vector<uint8_t> data;
};

// The count is kept apart from the two lists, so a record that is parsed but named in neither list
// still fails the case.
struct ParseCase {
  const char* name;
  std::vector<uint8_t> stream;
  std::vector<Expect> found;     // records that must be there, with their data
  std::vector<uint32_t> missing; // ids that must not be found
  size_t count;
};

std::vector<ParseCase> ParseCases() {
  std::vector<ParseCase> cases;
  cases.push_back({"empty block", {}, {}, {0}, 0});
  // Eleven bytes are one short of a header. Read as a header they would give id 0, which is why 0
  // is listed as missing here and in the case with a tail.
  cases.push_back({"block of 11 bytes", Filled(11, 0), {}, {0}, 0});
  cases.push_back({"one empty record", RecordStreamWriter().Add(7, 1, {}).Bytes(), {{7, {}}}, {}, 1});
  {
    const auto b = Bytes({1, 2, 3});
    // The records take 12 + 3 = 15 and 12 + 40 = 52 bytes, so 11 of the 78 bytes are left after
    // them. That is too few for a header: the tail is ignored and both records stay.
    cases.push_back({"records then a short tail",
                     RecordStreamWriter().Add(1, 0, b).Add(2, 0, Filled(40, 9)).AddBytes(Filled(11, 0)).Bytes(),
                     {{1, b}, {2, Filled(40, 9)}},
                     {0},
                     2});
  }
  // A record with no data as the very last 12 bytes is a record like any other.
  cases.push_back({"empty record at the end",
                   RecordStreamWriter().Add(1, 0, Bytes({5})).Add(2, 0, {}).Bytes(),
                   {{1, Bytes({5})}, {2, {}}},
                   {},
                   2});
  // The second header declares 100 bytes and 99 follow. A record that is short by even one byte is
  // dropped whole, not cut to fit, and the record before it is kept.
  cases.push_back({"size runs past the end",
                   RecordStreamWriter().Add(1, 0, Bytes({5})).AddWithDeclaredSize(2, 0, 100, Filled(99, 1)).Bytes(),
                   {{1, Bytes({5})}},
                   {2},
                   1});
  // 12 + 0xFFFFFFF8 wraps to 4 in 32 bits: parsing must stop, not step 4 on.
  cases.push_back({"size near 4 GiB",
                   RecordStreamWriter()
                       .Add(1, 0, Bytes({5}))
                       .AddWithDeclaredSize(2, 0, 0xFFFFFFF8u, {})
                       .Add(3, 0, Filled(30, 3))
                       .Bytes(),
                   {{1, Bytes({5})}},
                   {2, 3},
                   1});
  return cases;
}

// A failed ASSERT_TRUE leaves this function but not the test that called it, so the other routes
// and cases still run.
void CheckParsed(const RDStreamOpeBase& stream, const ParseCase& c) {
  EXPECT_EQ(stream.GetRecordCount(), c.count);
  for (const auto& e : c.found) {
    auto cursor = stream.GetRecord(e.id);
    ASSERT_TRUE(cursor) << "record " << e.id;
    EXPECT_EQ(cursor->position, 0u);
    EXPECT_EQ(cursor->ownsData, 0u);
    EXPECT_EQ(std::vector<uint8_t>(cursor->data, cursor->data + cursor->size), e.data);
  }
  for (uint32_t id : c.missing)
    EXPECT_FALSE(stream.GetRecord(id)) << "record " << id;
}

} // namespace

TEST(RecordStream, ParseCasesThroughFileMemoryAndBufferStream) {
  TempFolder folder;
  for (const auto& c : ParseCases()) {
    SCOPED_TRACE(c.name);
    // data() of an empty vector may or may not be null, so null is passed explicitly; the expected
    // result of memory.Open() below depends on it.
    const uint8_t* data = c.stream.empty() ? nullptr : c.stream.data();
    const uint32_t n = static_cast<uint32_t>(c.stream.size());

    RDBufferStream buffer(n, data);
    EXPECT_TRUE(buffer.Open());
    CheckParsed(buffer, c);

    RDFileCL memory(n, data);
    EXPECT_EQ(memory.Open(), data != nullptr); // no block: an unnamed file stream
    // This runs even where Open has just failed: a stream without a block must report no records
    // and find none.
    CheckParsed(memory, c);

    // The path string is a temporary that is gone before Open runs. The same file name serves all
    // cases: the stream of one case is destroyed before the next case overwrites the file.
    RDFileCL file(folder.WriteFile("stream.map", c.stream).c_str(), "rb");
    EXPECT_TRUE(file.Open());
    CheckParsed(file, c);
  }
}

TEST(RecordStream, FirstOfTwoRecordsWithOneIdWinsAndExtraIsCarried) {
  // The two records differ in size, 1 and 2 bytes, so the size already tells which of them a
  // lookup returned.
  const auto bytes = RecordStreamWriter().Add(4, 11, Bytes({1})).Add(4, 22, Bytes({2, 2})).Bytes();
  RDBufferStream stream(uint32_t(bytes.size()), bytes.data());
  ASSERT_TRUE(stream.Open());
  auto cursor = stream.GetRecord(4);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->size, 1u);
  EXPECT_EQ(cursor->data[0], 1);
  // Parsing again does not duplicate the list.
  stream.ReadAll();
  // Both records are counted, although a lookup by id gives the first.
  EXPECT_EQ(stream.GetRecordCount(), 2u);
  // Close forgets the records.
  EXPECT_TRUE(stream.Close());
  EXPECT_FALSE(stream.GetRecord(4));
}

TEST(RecordStream, CursorReadsStayInsideTheRecord) {
  // Record 2 follows directly, so there are readable bytes after record 1. A read that is too long
  // must therefore be refused by the size of the record, not by the end of the block.
  const auto bytes = RecordStreamWriter().Add(1, 0, Bytes({1, 2, 3, 4, 5})).Add(2, 0, Bytes({9})).Bytes();
  RDFileCL stream(uint32_t(bytes.size()), bytes.data());
  ASSERT_TRUE(stream.Open());
  auto cursor = stream.GetRecord(1);
  ASSERT_TRUE(cursor);
  uint8_t out[8] = {};
  EXPECT_TRUE(cursor->Read(out, 3));
  EXPECT_EQ(cursor->Remaining(), 2u);
  // After 3 of 5 bytes, 2 are left. A read of 3 is refused as a whole and leaves the position at
  // 3, so the read of 2 that follows still gets the bytes 4 and 5.
  EXPECT_FALSE(cursor->Read(out, 3)); // would run into record 2
  EXPECT_EQ(cursor->position, 3u);
  EXPECT_TRUE(cursor->Read(out + 3, 2));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), Bytes({1, 2, 3, 4, 5}));
}

TEST(RecordStream, BufferStreamGrowsAndKeepsEarlierRecords) {
  RDBufferStream stream(0, nullptr);
  EXPECT_EQ(stream.GetCapacity(), 0u);
  std::vector<std::vector<uint8_t>> written;
  // Five records of 1000 bytes each (12 header + 988 data): 5000 bytes.
  for (uint32_t i = 0; i < 5; ++i) {
    // The pointer for the record is taken from back() after the push, when the new data has its
    // place in the list.
    written.push_back(Filled(988, uint8_t(i + 1)));
    StreamRecord record{i, i * 10, 988, written.back().data()};
    ASSERT_TRUE(stream.WriteRecord(&record));
    // Four records use 4000 bytes and fit into the first 4096. The fifth needs 5000, so the
    // capacity doubles to 8192.
    EXPECT_EQ(stream.GetCapacity(), i < 4 ? 4096u : 8192u) << i;
  }
  EXPECT_EQ(stream.GetUsed(), 5000u);
  EXPECT_EQ(stream.GetFree(), 8192u - 5000u);

  // A second stream parses what the first one wrote, which shows that the four records written
  // before the growth came through it unchanged.
  RDBufferStream back(stream.GetUsed(), stream.GetWriteBuffer().get());
  ASSERT_TRUE(back.Open());
  EXPECT_EQ(back.GetRecordCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    auto cursor = back.GetRecord(i);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(std::vector<uint8_t>(cursor->data, cursor->data + cursor->size), written[i]);
  }

  // One record larger than twice the capacity doubles more than once.
  std::vector<uint8_t> big(20000, 7);
  StreamRecord record{9, 0, uint32_t(big.size()), big.data()};
  ASSERT_TRUE(stream.WriteRecord(&record));
  // 5000 + 12 + 20000 = 25012 bytes are needed: 8192 doubles to 16384, which is still too small,
  // and then to 32768.
  EXPECT_EQ(stream.GetCapacity(), 32768u);
  EXPECT_EQ(stream.GetUsed(), 5000u + 20012u);

  // A null pointer with a size of 5 is refused. With a size of 0 it is a valid empty record, as
  // the named file test below shows.
  StreamRecord noData{1, 0, 5, nullptr};
  EXPECT_FALSE(stream.WriteRecord(&noData));
}

TEST(RecordStream, NamedFileWritesWithWbAndReadsWithUpperCaseRb) {
  TempFolder folder;
  const std::string path = folder.ProgramPath("world.map");
  const auto payload = Bytes({10, 20, 30});
  {
    RDFileCL writer(path.c_str(), "wb");
    StreamRecord record{3, 77, 3, payload.data()};
    // The refused write must leave no trace: the file is later compared byte for byte with just
    // the two accepted records.
    EXPECT_FALSE(writer.WriteRecord(&record)); // not open yet
    ASSERT_TRUE(writer.Open());
    EXPECT_EQ(writer.GetRecordCount(), 0u); // "wb" reads nothing
    EXPECT_TRUE(writer.WriteRecord(&record));
    StreamRecord empty{4, 0, 0, nullptr};
    EXPECT_TRUE(writer.WriteRecord(&empty));
    // The writer is closed before the file is read back, so the comparison sees the finished file.
    EXPECT_TRUE(writer.Close());
  }
  EXPECT_EQ(folder.ReadFile("world.map"), RecordStreamWriter().Add(3, 77, payload).Add(4, 0, {}).Bytes());

  RDFileCL reader(path.c_str(), "RB");
  ASSERT_TRUE(reader.Open());
  // The mode is given as "RB" and reported in lower case.
  EXPECT_STREQ(reader.GetMode(), "rb");
  EXPECT_STREQ(reader.GetName(), path.c_str());
  EXPECT_EQ(reader.GetRecordCount(), 2u);
  auto cursor = reader.GetRecord(3);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(std::vector<uint8_t>(cursor->data, cursor->data + cursor->size), payload);
  EXPECT_TRUE(reader.GetRecord(4));

  RDFileCL missing(folder.ProgramPath("nothing.map").c_str(), "rb");
  EXPECT_FALSE(missing.Open());
  RDFileCL unnamed("", "rb");
  EXPECT_FALSE(unnamed.Open());
  // A memory stream given no block is an empty named-kind stream.
  RDFileCL none(10, nullptr);
  EXPECT_FALSE(none.Open());
}
