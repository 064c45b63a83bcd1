/*
 * Checks how TerrainDataServer reads, writes and refuses map files. Valid maps come from a text
 * description through GameTools, or from cells set in memory. Special and damaged ones are put
 * together word by word with MapBytes, so that the server's own writer cannot hide a mistake of
 * its reader. The MapFile fixture puts the bytes into a folder of the test program, and the tests
 * then compare cells, the text listing, the guide table, the error text and the process log.
 * Refusal tests first load a good map and afterwards expect it unchanged, since a failed read must
 * not touch what was loaded before.
 */
#include "GameBaseLib/Terrain/TerrainDataServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/Log/RDLogCL.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/RDBufferStream.h"
#include "FailingAllocations.h"
#include "GameBaseLib/Terrain/MapBytes.h"
#include "GameBaseLib/Terrain/TownMap.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "tests/TestFiles.h"
#include "tools/MapDescription.h"

namespace {

// The process log, opened beside the test program before any test folder
// becomes the program folder.
struct PinnedLog {
  PinnedLog() { RDLogCL::Instance(); }
};

class MapFile : public testing::Test {
protected:
  // Joined with a backslash for the project's own file calls; Write and Read go through
  // folder.System instead, because they use standard library files.
  std::string Path(const std::string& name) const { return folder.Path() + "\\" + name; }
  // The stream closes when the function returns, so the file is complete before the caller opens
  // the returned path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(folder.System(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Path(name);
  }
  std::vector<uint8_t> Read(const std::string& name) const { return TestFiles::ReadBytes(folder.System(name)); }
  static std::string Listing(const TerrainDataServer& map) { return GameTools::DescribeMap(map); }
  // Writes the sections without packing into a growing memory stream. The bytes are copied out
  // because the buffer belongs to the local stream; GetUsed, not the buffer's capacity, says how
  // many count.
  static std::vector<uint8_t> PlainBytes(TerrainDataServer& map) {
    RDBufferStream plain(0, nullptr);
    EXPECT_TRUE(map.WriteSections(plain));
    return std::vector<uint8_t>(plain.GetWriteBuffer().get(), plain.GetWriteBuffer().get() + plain.GetUsed());
  }
  // The vector starts at the largest size packing could need. length goes in as that capacity and
  // comes back as the bytes really used, to which the vector is then cut.
  static std::vector<uint8_t> Packed(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> packed(size_t(LzmaCompressBound(uint32_t(plain.size()))));
    uint32_t length = uint32_t(packed.size());
    EXPECT_TRUE(LzmaCompressBlock(packed.data(), &length, plain.data(), uint32_t(plain.size())));
    packed.resize(length);
    return packed;
  }
  // Lines of the process log that refuse the map file at path.
  static std::vector<std::string> Refusals(const std::string& path) {
    // An absent log gives an empty list, which a test expecting one line reports as a failure.
    std::vector<std::string> lines;
    const auto log = Os::ReadWholeFile(Os::ExecutableDirectory() + "\\OALog.txt");
    if (!log)
      return lines;
    const std::string text(log->begin(), log->end()), needle = "Map file \"" + path + "\" refused: ";
    // The needle holds the full path, so refusals of other files are not counted. The reason is
    // the text between the needle and the next carriage return; without one, substr stops at the
    // end of the log.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      lines.push_back(text.substr(at + needle.size(), text.find('\r', at) - at - needle.size()));
    return lines;
  }

  // Must stay declared before folder: members are constructed in declaration order, and the log
  // has to be open before the test folder takes over as program folder. Refusals looks for it
  // beside the executable.
  PinnedLog pin;
  TestProgramFolder folder;
};

// Leaves out random, which is drawn while reading, so two reads of the same file may rightly
// differ there.
bool SameCell(const TerrainCell& a, const TerrainCell& b) {
  return a.flags == b.flags && a.layer1 == b.layer1 && a.layer2 == b.layer2 && a.layer3 == b.layer3 &&
         a.objectImage == b.objectImage && a.objectOffsetY == b.objectOffsetY && a.value6 == b.value6 &&
         a.value7 == b.value7 && a.value9 == b.value9 && a.value10 == b.value10;
}

} // namespace

TEST_F(MapFile, TownReadsBackTheSamePackedAndPlain) {
  GameTools::WriteMapFile(kTownDescription, Path("town.map"));
  // The last argument true asks for the plain container. Read takes both forms, and the first byte
  // tells them apart here: 0x5D when packed, the low byte of section key 4 when plain.
  GameTools::WriteMapFile(kTownDescription, Path("plain.map"), true);
  EXPECT_EQ(Read("town.map")[0], 0x5D); // LZMA properties
  EXPECT_EQ(Read("plain.map")[0], 4);   // the first section's key

  TerrainDataServer packed, plain;
  ASSERT_EQ(packed.Read(Path("town.map")), 1) << packed.GetLastError();
  ASSERT_EQ(plain.Read(Path("plain.map")), 1) << plain.GetLastError();
  EXPECT_EQ(Listing(packed), kTownListing);
  EXPECT_EQ(Listing(plain), kTownListing);
  // The town is 6 wide and 4 high, so this covers the whole grid up to cell (5, 3).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_TRUE(SameCell(*packed.GetCell(x, y), *plain.GetCell(x, y))) << x << "," << y;
  EXPECT_EQ(packed.GetMoveObjects(), plain.GetMoveObjects());
  ASSERT_EQ(packed.GetMoveObjects().size(), 2u);
  EXPECT_EQ(packed.GetMoveObjects()[0].name, "boat");
  EXPECT_EQ(packed.GetMoveObjects()[0].texts[0], "甲"); // GB2312 in the map

  // The logic grid comes zeroed with the cells; outside the grid there is nothing.
  ASSERT_EQ(packed.GetLogic().GetWidth(), 6);
  ASSERT_EQ(packed.GetLogic().GetHeight(), 4);
  EXPECT_EQ(packed.GetLogic().GetRow(3)[5], 0u);
  EXPECT_EQ(packed.GetCell(6, 0), nullptr);
  EXPECT_EQ(packed.GetCell(0, 4), nullptr);
  EXPECT_EQ(packed.GetCell(-1, 0), nullptr);
  ASSERT_NE(packed.GetCellRows(), nullptr);
  // The row list is indexed by y first, while GetCell takes x first; both must reach the same cell
  // object, not a copy.
  EXPECT_EQ(&packed.GetCellRows()[2][3], packed.GetCell(3, 2));
}

// Bits 0 to 2 of a mask are the flags themselves unless all three are set; then a flags word
// follows, so mask 7 with word 5 gives flags 5. Bits 3 to 11 announce one word each, in order:
// layer1, layer2, layer3, objectImage, objectOffsetY, value6, value7, value9 and value10, the last
// cut to a byte (0x1FF reads 0xFF). Fields without a bit are 0, but value6 and value7 are -1. A
// stored 0 in value6 stays 0 here, unlike in the full form.
TEST_F(MapFile, CompactCellsDecodeTheirMasks) {
  const struct {
    std::vector<uint32_t> words; // the mask, then its data words
    TerrainCell cell;
  } cases[] = {
      {{0}, DefaultTerrainCell()},
      {{2}, {2, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}},
      {{4}, {4, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}}, // no data word: bits 0-2 are the flags
      {{5}, {5, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}},
      {{6}, {6, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}},
      {{7, 5}, {5, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}},
      {{0x1009, 11, 0xAAAA}, {1, 11, 0, 0, 0, 0, -1, -1, 0, 0, 0, {}}}, // bit 12 costs a word
      {{0x800, 0x12345641}, {0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0x41, {}}},
      {{0xFFF, 0x100, 1, 2, 3, 4, 0xFFFFFFF6, 0, 7, 9, 0x1FF}, {0x100, 1, 2, 3, 4, -10, 0, 7, 0, 9, 0xFF, {}}},
  };
  MapBytes cells;
  // One row as wide as the case list, so case i is cell (i, 0). A case that consumed a wrong
  // number of words would also shift the cells after it.
  cells.Text("a").Text("").U32(std::size(cases)).U32(1);
  for (const auto& c : cases)
    for (uint32_t w : c.words)
      cells.U32(w);
  const std::string path = Write("masks.map", MapBytes().Section(4, cells).v);

  TerrainDataServer map;
  ASSERT_EQ(map.Read(path), 1) << map.GetLastError();
  ASSERT_EQ(map.GetWidth(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(SameCell(*map.GetCell(int(i), 0), cases[i].cell)) << "cell " << i;
}

TEST_F(MapFile, FullCellSectionComesFirst) {
  // A compact section 4 before a full section 0 with other values: section 0
  // is read, a stored word 6 or 7 of 0 reads -1 and the random word is drawn.
  MapBytes compact;
  compact.Text("four").Text("").U32(3).U32(2).Words({1, 1, 1, 1, 1, 1});
  MapBytes full;
  full.Text("zero").Text("b").U32(3).U32(2);
  // Records run row by row through the 3 x 2 grid. Record 3 is cell (0, 1): 3 % 2 is 1 and 3 % 3
  // is 0, so words 6 and 7 are both stored as 0 and both must read -1. Word 8 is the one that must
  // not reach the cell.
  for (uint32_t i = 0; i < 6; ++i)
    full.Add(FullCell({10 + i, 100 + i, 200 + i, 300 + i, 400 + i, uint32_t(-5 - int(i)), i % 2 ? 0u : 6u,
                       i % 3 ? 7u : 0u, 0xDEADBEEF, 900 + i},
                      uint8_t(i + 1)));
  const std::string path = Write("both.map", MapBytes().Section(4, compact).Section(0, full).v);

  TerrainDataServer map;
  ASSERT_EQ(map.Read(path), 1) << map.GetLastError();
  EXPECT_EQ(map.GetTextA(), "zero");
  EXPECT_EQ(map.GetTextB(), "b");
  for (uint32_t i = 0; i < 6; ++i) {
    const TerrainCell& c = *map.GetCell(int(i % 3), int(i / 3));
    const TerrainCell want{10 + i,         100 + i,        200 + i, 300 + i, 400 + i,        -5 - int(i),
                           i % 2 ? -1 : 6, i % 3 ? 7 : -1, 0,       900 + i, uint8_t(i + 1), {}};
    EXPECT_TRUE(SameCell(c, want)) << "cell " << i;
    EXPECT_LE(c.random, uint32_t(Os::kRandMax)); // drawn, never the stored word
  }
}

TEST_F(MapFile, SectionsLeftOutLeaveNothingOfTheMapBefore) {
  GameTools::WriteMapFile(kTownDescription, Path("town.map"));
  MapBytes cells;
  // The single mask 3 has only bits 0 and 1 set, so the cell gets flags 3 and no data word
  // follows.
  cells.Text("").Text("").U32(1).U32(1).U32(3);
  const std::string cellsOnly = Write("cells.map", MapBytes().Section(4, cells).v);
  TerrainDataServer map;
  ASSERT_EQ(map.Read(Path("town.map")), 1);
  ASSERT_EQ(map.Read(cellsOnly), 1);
  EXPECT_EQ(Listing(map), "size 1 1\ncell 0 0 flags=3\n");
  EXPECT_TRUE(map.GetEffects().empty());
  EXPECT_TRUE(map.GetMoveObjects().empty());
  EXPECT_TRUE(map.GetPackNames().empty());

  // No cell section at all, or a size of 0 in one direction: no cells.
  ASSERT_EQ(map.Read(Write("none.map", MapBytes().Section(1, MapBytes().U32(0)).v)), 1);
  EXPECT_EQ(map.GetWidth(), 0);
  EXPECT_EQ(map.GetCellRows(), nullptr);
  EXPECT_EQ(map.GetLogic().GetWidth(), 0);
  // The direction that is not 0 keeps its value, so a 3 x 0 map still reports width 3 although it
  // has no row list. Both cell section kinds must agree on this.
  for (auto [w, h] : {std::pair{0u, 5u}, {3u, 0u}}) {
    for (uint32_t key : {0u, 4u}) {
      MapBytes flat;
      flat.Text("").Text("").U32(w).U32(h);
      ASSERT_EQ(map.Read(Write("flat.map", MapBytes().Section(key, flat).v)), 1) << w << "x" << h;
      EXPECT_EQ(map.GetWidth(), int(w));
      EXPECT_EQ(map.GetHeight(), int(h));
      EXPECT_EQ(map.GetCellRows(), nullptr);
      EXPECT_EQ(map.GetCell(0, 0), nullptr);
      EXPECT_EQ(map.SavePlain(Path("flat-again.map"), true), 1); // writes 0 cells, as read
      TerrainDataServer again;
      ASSERT_EQ(again.Read(Path("flat-again.map")), 1);
      EXPECT_EQ(again.GetWidth(), int(w));
    }
  }
}

TEST_F(MapFile, LaterGuideNodeOfAnIndexWins) {
  // Builds one guide record of 124 bytes: four position words, nine costs and 72 zero bytes.
  const auto node = [](int32_t row, int32_t column, int32_t cellX) {
    MapBytes b;
    b.I32(row).I32(column).I32(cellX).I32(0).Words({1, 2, 3, 4, 5, 6, 7, 8, 9}).Zeros(72);
    return b;
  };
  MapBytes guides;
  guides.U32(3).Add(node(0, 1, 8)).Add(node(2, 3, 4)).Add(node(0, 1, 9));
  MapBytes cells;
  cells.Text("").Text("").U32(1).U32(1).U32(0);
  const std::string path = Write("guides.map", MapBytes().Section(4, cells).Section(3, guides).v);

  // The server fills this table in place, so it is declared before the map and outlives it. A
  // node's slot is row * 256 + column: (0, 1) is slot 1 and (2, 3) is slot 515. Slot 7 would be
  // (0, 7), which the file does not hold, so the read has to reset it to -1.
  std::vector<GuideNode> table(kGuideTableSize);
  table[7].row = table[7].column = 5; // left from an earlier map
  TerrainDataServer map;
  map.SetGuideTable(table.data());
  ASSERT_EQ(map.Read(path), 1) << map.GetLastError();
  EXPECT_EQ(table[1].cellX, 9);
  EXPECT_EQ(table[2 * 256 + 3].cellX, 4);
  EXPECT_EQ(table[2 * 256 + 3].costs[8], 9);
  EXPECT_EQ(table[7].row, -1);
  EXPECT_EQ(table[7].column, -1);
  // Counts the occupied slots of the whole table, where -1 in row or column marks a free one.
  // Three records on two indexes must give 2; this also catches leftovers in slots that no other
  // check looks at.
  const auto nodes = [&table] {
    int n = 0;
    for (const GuideNode& g : table)
      n += g.row != -1 && g.column != -1;
    return n;
  };
  EXPECT_EQ(nodes(), 2);

  // The next map's read leaves nothing of this one's nodes, nor of nodes
  // written into the table through the server since.
  map.GetGuideTable()[GuideIndex(9, 9)] = table[1];
  MapBytes one;
  one.U32(1).Add(node(4, 4, 1));
  // The expected count of 1 shows that a read clears the whole table and not just the slots filled
  // by the read before: slot (9, 9) was written from outside.
  ASSERT_EQ(map.Read(Write("one.map", MapBytes().Section(4, cells).Section(3, one).v)), 1);
  EXPECT_EQ(nodes(), 1);
  EXPECT_EQ(table[4 * 256 + 4].cellX, 1);
  ASSERT_EQ(map.Read(Write("none.map", MapBytes().Section(4, cells).v)), 1);
  EXPECT_EQ(nodes(), 0);
}

TEST_F(MapFile, PackNamesNameEachPackOnce) {
  const struct {
    uint32_t id, pack;
  } packs[] = {{510203001, 51023}, {510213001, 51023}, {1200304000, 120034},  {300001000, 30000},
               {1000, 0},          {999999999, 99999}, {4294967295u, 429490}, {1100099999, 110009}};
  // Several ids can share a pack: 510203001 and 510213001 differ in one digit and both belong to
  // 51023. The list also covers the largest 32-bit id, which a signed calculation would get wrong.
  for (const auto& p : packs)
    EXPECT_EQ(PackNumberOfImage(p.id), p.pack) << p.id;

  TerrainDataServer map;
  map.Create(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      TerrainCell& c = *map.GetCell(x, y);
      c.layer1 = 510203001 + uint32_t(x); // all pack 51023
      c.objectImage = (x + y) % 2 ? 1200304000 : 0;
      c.layer3 = y == 19 ? 300001000 : 0;
    }
  ASSERT_EQ(map.SavePlain(Path("packs.map"), false), 1);
  // This is the order in which a walk row by row first meets the packs: 51023 in cell (0, 0),
  // 120034 in cell (1, 0) and 30000 only in the last row. An image id of 0 adds no name.
  const std::vector<std::string> want = {"51023", "120034", "30000"};
  EXPECT_EQ(map.GetPackNames(), want);
  TerrainDataServer back;
  ASSERT_EQ(back.Read(Path("packs.map")), 1) << back.GetLastError();
  EXPECT_EQ(back.GetPackNames(), want);
}

TEST_F(MapFile, SaveWritesTheWalkGridBesideTheMap) {
  TerrainDataServer map;
  GameTools::BuildMap(kTownDescription, map);
  ASSERT_EQ(map.Save(Path("town.map"), true), 1);
  const auto logic = Read("town.logic");
  // Width and height take 8 bytes and the 24 cells one word each, 104 bytes in all. The words are
  // the cells' flags, row by row.
  ASSERT_EQ(logic.size(), 8u + 6 * 4 * 4);
  MapBytes want;
  want.U32(6).U32(4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      want.U32(map.GetCell(x, y)->flags);
  EXPECT_EQ(logic, want.v);
  EXPECT_EQ(Read("town.map")[0], 0x5D);
  EXPECT_FALSE(std::filesystem::exists(folder.System("town.map.tmp")));
  TerrainDataServer back;
  ASSERT_EQ(back.Read(Path("town.map")), 1);
  EXPECT_EQ(Listing(back), kTownListing);

  // Without withLogic no walk grid; into a missing folder nothing at all.
  ASSERT_EQ(map.Save(Path("other.map"), false), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.System("other.logic")));
  EXPECT_EQ(map.Save(Path("missing\\town.map"), true), 0);
  EXPECT_EQ(map.SaveLogic(Path("missing\\town.logic")), 0);
}

TEST_F(MapFile, FailedPackLeavesAReadablePlainMap) {
  // The packed bytes go through a file beside the map; when that cannot be
  // written the map stays as the plain container.
  std::filesystem::create_directory(folder.System("town.map.tmp"));
  TerrainDataServer map;
  GameTools::BuildMap(kTownDescription, map);
  // A result of 0 does not mean that no map was written: the plain container is already in place
  // when packing fails, hence the first byte 4 instead of 0x5D.
  EXPECT_EQ(map.Save(Path("town.map"), false), 0);
  EXPECT_EQ(Read("town.map")[0], 4);
  TerrainDataServer back;
  ASSERT_EQ(back.Read(Path("town.map")), 1);
  EXPECT_EQ(Listing(back), kTownListing);
}

TEST_F(MapFile, ReadHeaderFillsSizeAndTextsOnly) {
  GameTools::WriteMapFile(kTownDescription, Path("town.map"));
  TerrainDataServer fresh;
  ASSERT_EQ(fresh.ReadHeader(Path("town.map")), 1);
  EXPECT_EQ(fresh.GetWidth(), 6);
  EXPECT_EQ(fresh.GetHeight(), 4);
  EXPECT_EQ(fresh.GetTextA(), "城镇");
  EXPECT_EQ(fresh.GetTextB(), "second text");
  EXPECT_EQ(fresh.GetCellRows(), nullptr);
  EXPECT_EQ(fresh.GetCell(0, 0), nullptr);
  EXPECT_TRUE(fresh.GetEffects().empty());
  EXPECT_TRUE(fresh.GetMoveObjects().empty());
  EXPECT_TRUE(fresh.GetPackNames().empty());
  EXPECT_EQ(fresh.FindGuideTable(), nullptr);
  // A header alone cannot be written as a map.
  EXPECT_EQ(fresh.Save(Path("again.map"), false), 0);
  EXPECT_EQ(fresh.SaveLogic(Path("again.logic")), 0);

  GameTools::WriteMapFile("size 2 2\ntext-a other\n", Path("small.map"));
  TerrainDataServer loaded;
  // Reading a header over a loaded map must drop its cells, movers and logic grid too, or they
  // would stand beside a size they do not belong to. The second text becomes empty because the
  // small map has none.
  ASSERT_EQ(loaded.Read(Path("town.map")), 1);
  ASSERT_EQ(loaded.ReadHeader(Path("small.map")), 1);
  EXPECT_EQ(loaded.GetWidth(), 2);
  EXPECT_EQ(loaded.GetTextA(), "other");
  EXPECT_EQ(loaded.GetTextB(), "");
  EXPECT_EQ(loaded.GetCellRows(), nullptr);
  EXPECT_TRUE(loaded.GetMoveObjects().empty());
  EXPECT_EQ(loaded.GetLogic().GetWidth(), 0);

  const std::string bad = Write("bad.map", {1, 2, 3});
  EXPECT_EQ(loaded.ReadHeader(bad), 0);
  EXPECT_EQ(loaded.GetTextA(), "other");
  // Read accepts these same bytes as a map without cells, but ReadHeader refuses them, since there
  // is no size or text to take. Width and texts then stay those of small.map.
  MapBytes noCells;
  noCells.Section(1, MapBytes().U32(0));
  EXPECT_EQ(loaded.ReadHeader(Write("nocells.map", noCells.v)), 0);
  EXPECT_EQ(loaded.GetWidth(), 2);
}

TEST_F(MapFile, SaveToStreamHandsBackAPackedMap) {
  TerrainDataServer map;
  GameTools::BuildMap(kTownDescription, map);
  auto stream = std::make_unique<RDBufferStream>(0, nullptr);
  // Kept for its address alone: SaveToStream puts another stream into the pointer, and the one
  // given may be gone by then, so it must not be dereferenced.
  const RDBufferStream* given = stream.get();
  ASSERT_EQ(map.SaveToStream(stream), 1);
  ASSERT_NE(stream.get(), given);
  ASSERT_GT(stream->GetDataLength(), 5u);
  EXPECT_EQ(stream->GetData()[0], 0x5D);
  TerrainDataServer back;
  ASSERT_EQ(back.ReadMemory(stream->GetData(), stream->GetDataLength(), "stream"), 1) << back.GetLastError();
  EXPECT_EQ(Listing(back), kTownListing);
}

TEST_F(MapFile, PackedDataBeyondTheFilesSizePlusSevenMiBIsRefused) {
  // 14 MB of cells that pack to a few kilobytes: more than the file's size +
  // 7 MiB, which no map made for the game needs. A stream like it could
  // decode to a gigabyte, and its cells take ten times that.
  TerrainDataServer small;
  small.Create(3, 2);
  ASSERT_EQ(small.Save(Path("small.map"), false), 1);
  TerrainDataServer map;
  // Each field except random differs from its default, and flags 9 does not fit into the mask's
  // three bits. A cell thus takes the mask and ten words, 44 bytes, and 320000 cells make 14080000
  // bytes, well over the 7340032 of 7 MiB.
  map.Create(800, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 800; ++x)
      *map.GetCell(x, y) = {9, 510203001, 510203002, 510203003, 510203004, -7, 6, 7, 0, 9, 10, {}};
  ASSERT_EQ(map.Save(Path("large.map"), false), 1);
  const auto packed = Read("large.map");
  EXPECT_LT(packed.size() + 0x700000, 800u * 400 * 44);

  TerrainDataServer back;
  ASSERT_EQ(back.Read(Path("small.map")), 1);
  EXPECT_EQ(back.Read(Path("large.map")), 0);
  // The shift rounds down to whole MiB, so with a few kilobytes of packed data the message says 7.
  EXPECT_EQ(back.GetLastError(),
            "the packed data unpacks to more than " + std::to_string((packed.size() + 0x700000) >> 20) + " MiB");
  EXPECT_EQ(back.GetWidth(), 3) << "the loaded map stays";
  // A lower cap holds as before.
  EXPECT_EQ(back.ReadMemory(packed.data(), packed.size(), "capped", 2u << 20), 0);
  EXPECT_EQ(back.GetLastError(), "the packed data unpacks to more than 2 MiB");
}

TEST_F(MapFile, MemoryRunningOutRefusesTheMap) {
  TerrainDataServer map;
  map.Create(300, 123);
  ASSERT_EQ(map.Save(Path("rows.map"), false), 1);
  TerrainDataServer back;
  {
    // Only requests of exactly this size fail, 984 bytes with 8-byte pointers. The unusual height
    // of 123 keeps other allocations from matching. The guard must go out of scope before the
    // second read, which shows that the failure left the object usable.
    const FailAllocationsOfSize fail(123 * sizeof(void*)); // the row list
    EXPECT_EQ(back.Read(Path("rows.map")), 0);
  }
  EXPECT_EQ(back.GetLastError(), "not enough memory for a map of 300 x 123 cells");
  EXPECT_EQ(back.Read(Path("rows.map")), 1);
}

TEST_F(MapFile, PackedDataMayEndInZeroBytes) {
  // A stream without end marker may decode to zero bytes after the map; a
  // dozen of them look like an empty section 0, which must not hide section 4.
  TerrainDataServer map;
  GameTools::BuildMap(kTownDescription, map);
  const auto plain = PlainBytes(map);
  // A section header takes 12 bytes. Tails of 1 and 5 are too short for one, 12 is exactly one
  // empty section 0, and 30 is two of them with 6 bytes left over.
  for (size_t zeros : {1, 5, 12, 30}) {
    auto tailed = plain;
    tailed.insert(tailed.end(), zeros, 0);
    TerrainDataServer packed;
    ASSERT_EQ(packed.Read(Write("tail.map", Packed(tailed))), 1) << zeros << ": " << packed.GetLastError();
    EXPECT_EQ(Listing(packed), kTownListing) << zeros;
    // Only the decoder's tail is forgiven: a plain file must end with its last section.
    TerrainDataServer plainMap;
    EXPECT_EQ(plainMap.Read(Write("tail.map", tailed)), 0) << zeros;
  }
}

TEST_F(MapFile, TextsJustUnderTheirLimitsRead) {
  MapBytes cells;
  cells.Text(std::string(1023, 'a')).Text(std::string(1023, 'b')).U32(1).U32(1).U32(0);
  MapBytes packs;
  // The explicit length 5 keeps the zero and the letters behind it in the string. The reader has
  // to step over all five bytes but keep only the two before the zero.
  packs.U32(2).Text(std::string(27, '7')).Text(std::string("12\0xy", 5));
  const std::string path = Write("long.map", MapBytes().Section(4, cells).Section(5, packs).v);
  TerrainDataServer map;
  ASSERT_EQ(map.Read(path), 1) << map.GetLastError();
  EXPECT_EQ(map.GetTextA().size(), 1023u);
  EXPECT_EQ(map.GetPackNames()[0].size(), 27u);
  EXPECT_EQ(map.GetPackNames()[1], "12"); // a text ends at its first zero byte
}

TEST_F(MapFile, BadInputIsRefusedAndTheLoadedMapStays) {
  const auto cells = [](uint32_t w, uint32_t h, std::initializer_list<uint32_t> words) {
    MapBytes b;
    b.Text("").Text("").U32(w).U32(h).Words(words);
    return b;
  };
  // With 1 and 1 this is a well-formed record holding one way-point and one text, so a larger
  // argument makes just that count wrong. Behind the section's own count of 4 bytes, the name
  // takes 5, the part id 4 and the frame block 120, which puts the way-point count at byte 133.
  // One point of 12 bytes and five words later, the text count is at byte 169.
  const auto mover = [](uint32_t points, uint32_t texts) {
    MapBytes b;
    b.Text("m").U32(1).Zeros(120).U32(points).Zeros(12).Words({0, 0, 0, 0, 0}).U32(texts).Text("t").U32(0).U32(0);
    return b;
  };
  // A 12-byte header and a 24-byte body, so whatever is appended starts at byte 36, the offset
  // named in the messages for the following section.
  const MapBytes good = MapBytes().Section(4, cells(2, 1, {1, 2}));
  MapBytes runsPast = good;
  runsPast.Section(5, MapBytes().U32(1).Text("51023"), 1);
  MapBytes tooManyCells = MapBytes().Section(4, cells(1000, 1000, {1, 2}));
  // Mask 0x18 has bits 3 and 4 set and needs two data words, but one is left in the section.
  MapBytes cellCut = MapBytes().Section(4, cells(2, 1, {0x18, 5}));
  MapBytes effectCount = good;
  effectCount.Section(1, MapBytes().U32(1000).Zeros(16));
  MapBytes packName = good;
  packName.Section(5, MapBytes().U32(1).Text(std::string(28, '1')));
  MapBytes longText = MapBytes().Section(4, MapBytes().Text(std::string(1024, 'a')).Text("").Words({1, 1, 0}));
  MapBytes wayPoints = good;
  wayPoints.Section(2, MapBytes().U32(1).Add(mover(1000, 1)));
  MapBytes textCount = good;
  textCount.Section(2, MapBytes().U32(1).Add(mover(1, 1000)));
  MapBytes moverCount = good;
  // The section claims two movers and holds one complete record, so nothing but the count is
  // wrong.
  moverCount.Section(2, MapBytes().U32(2).Add(mover(1, 1)));
  MapBytes guideCount = good;
  guideCount.Section(3, MapBytes().U32(2).Zeros(124));
  MapBytes trailing = good;
  trailing.Zeros(5);
  // 2147483648 is one more than a signed 32-bit size can hold. The height of 0 makes the cell
  // count 0, so a check of the product alone would let it pass.
  MapBytes hugeSize = MapBytes().Section(4, cells(0x80000000u, 0, {}));

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"section past the end", runsPast.v, "section 5 at byte 36 runs past the end of the data"},
      {"packed, section past the end", Packed(runsPast.v),
       "unpacked data: section 5 at byte 36 runs past the end of the data"},
      {"size beyond the section", tooManyCells.v, "section 4: 1000 x 1000 cells do not fit in the 8 bytes left"},
      {"size out of range", hugeSize.v, "section 4: a size of 2147483648 x 0 cells is out of range"},
      {"cell cut off", cellCut.v, "section 4: cell (0, 0) at byte 16 runs past the end of the section"},
      {"effect count", effectCount.v, "section 1: a count of 1000 effects at byte 0 runs past the end"},
      {"pack name at its limit", packName.v, "section 5: a text of 28 bytes at byte 4 reaches its limit of 28"},
      {"text at its limit", longText.v, "section 4: a text of 1024 bytes at byte 0 reaches its limit of 1024"},
      {"way-point count", wayPoints.v, "section 2: moving object 0: a count of 1000 way-points at byte 133 runs past"},
      {"text count", textCount.v, "section 2: moving object 0: a count of 1000 texts at byte 169 runs past"},
      {"mover count", moverCount.v, "section 2: a count of 2 moving objects at byte 0 runs past"},
      {"guide count", guideCount.v, "section 3: a count of 2 guide nodes at byte 0 runs past"},
      {"bytes after the last section", trailing.v, "5 bytes after section 4 cannot hold a section header"},
      {"shorter than a header", {4, 0, 0, 0, 0, 0, 0}, "a file of 7 bytes cannot hold a section header"},
      {"empty file", {}, "the file is empty"},
  };

  TerrainDataServer map;
  GameTools::WriteMapFile(kTownDescription, Path("town.map"));
  ASSERT_EQ(map.Read(Path("town.map")), 1);
  // The row list's address is remembered because an equal listing would not reveal that the cells
  // had been freed and built again.
  const TerrainCell* const* rows = map.GetCellRows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file name of its own, so the log must hold exactly one refusal for that
    // path.
    const std::string path = Write(std::string(c.name) + ".map", c.bytes);
    EXPECT_EQ(map.Read(path), 0);
    // Searched for as a part, because some of the expected reasons stop before the end of the
    // message.
    EXPECT_NE(map.GetLastError().find(c.reason), std::string::npos) << map.GetLastError();
    const auto lines = Refusals(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], map.GetLastError());
    EXPECT_EQ(map.GetCellRows(), rows);
    EXPECT_EQ(Listing(map), kTownListing);
  }

  EXPECT_EQ(map.Read(Path("missing.map")), 0);
  EXPECT_EQ(Refusals(Path("missing.map")), std::vector<std::string>{"the file cannot be opened"});

  // A fixed seed gives the same noise on each run, so a failing n can be repeated. Unsigned
  // overflow wraps by definition, and the byte comes from bits 16 to 23 because the low bits of
  // such a generator repeat quickly.
  uint32_t seed = 12345;
  for (int n = 0; n < 200; ++n) {
    // Lengths go up in steps of 7 and wrap at 600: n = 0 is empty input, n = 85 gives 595 bytes
    // and n = 86 gives 2.
    std::vector<uint8_t> noise(size_t(n) * 7 % 600);
    for (auto& b : noise) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
    // A believable first byte takes every third input past the test for packed data, so that the
    // decoder itself meets noise.
    if (n % 3 == 0 && noise.size() > 5) // sane LZMA properties in front
      noise[0] = 0x5D;
    EXPECT_EQ(map.ReadMemory(noise.data(), noise.size(), "noise"), 0) << n;
  }
  EXPECT_EQ(Listing(map), kTownListing);
  EXPECT_EQ(map.GetCellRows(), rows);
}
