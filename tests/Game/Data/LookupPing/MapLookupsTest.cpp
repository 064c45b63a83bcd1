// The regions, jumps and placements of the maps, keyed by rectangle and
// map name, built once from the loaded tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

// Builds map stores from rows the tests write by hand, and checks their keys, order and contents.
// The helpers put zeroed records into the process-wide tables and fill their fields; Load then
// turns each record into an entry keyed "left_top_width_height_map", where the first holder of a
// key stays. Rows must be in place before Load, since a store that has loaded them ignores later
// ones. The tables outlive a single test, so the fixture destroys those listed here before and
// after each one.
constexpr TableId kLookupTables[] = {TableId::SafeRegion,   TableId::StallRegion,   TableId::AthleticsRegion,
                                     TableId::ReliveRegion, TableId::RedNameRegion, TableId::BornRegion,
                                     TableId::Jump,         TableId::NpcGen};

// Zeroes the field first and copies at most N - 1 bytes, so a terminator always remains; longer
// text is cut silently. N comes from the array, while callers name the record type themselves.
template <class, size_t N>
void SetText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

class MapLookups : public ::testing::Test {
protected:
  void SetUp() override { DestroyAll(); }
  void TearDown() override { DestroyAll(); }
  static void DestroyAll() {
    for (const TableId id : kLookupTables)
      DestroyTable(id);
  }
  // The returned pointer is taken before the buffer's ownership moves to the table, and callers
  // fill the fields through it after the insert. It is good only until the table is destroyed.
  template <class R>
  static R* Row(TableId id) {
    // Runs for every row, so it must leave an existing table's rows alone: three Jump calls have
    // to give three rows.
    CreateTable(id);
    auto bytes = std::make_unique<uint8_t[]>(sizeof(R));
    std::memset(bytes.get(), 0, sizeof(R));
    R* record = reinterpret_cast<R*>(bytes.get());
    GetTable(id)->Insert(std::move(bytes));
    return record;
  }
  static void Region(TableId id, const std::string& map, int32_t l, int32_t t, int32_t w, int32_t h) {
    RegionRecord* r = Row<RegionRecord>(id);
    SetText<RegionRecord>(r->KeyName, map);
    r->left = l;
    r->top = t;
    r->width = w;
    r->height = h;
  }
  // Sets the source side only; the target fields stay zero and to_map empty unless the test fills
  // them.
  static JumpRecord* Jump(const std::string& from, int32_t l, int32_t t, int32_t w, int32_t h) {
    JumpRecord* j = Row<JumpRecord>(TableId::Jump);
    SetText<JumpRecord>(j->from_map, from);
    j->from_left = l;
    j->from_top = t;
    j->from_width = w;
    j->from_height = h;
    return j;
  }
  static NpcGenRecord* Place(const std::string& key, const std::string& map, int32_t x, int32_t y) {
    NpcGenRecord* n = Row<NpcGenRecord>(TableId::NpcGen);
    SetText<NpcGenRecord>(n->KeyName, key);
    SetText<NpcGenRecord>(n->map_name, map);
    n->x = x;
    n->y = y;
    return n;
  }
  static std::vector<std::string> Keys(const CRegionDataMgr& regions) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : regions.GetRegions())
      keys.push_back(key + " kind " + std::to_string(entry.Kind));
    return keys;
  }
};

TEST_F(MapLookups, RegionsAndJumps) {
  // A safe and a stall region of one rectangle: the safe one, read first.
  Region(TableId::StallRegion, "a", 1, 2, 3, 4);
  // Inserted after the stall row, yet it wins: the order in which Load reads the tables decides,
  // not the order of insertion.
  Region(TableId::SafeRegion, "a", 1, 2, 3, 4);
  Region(TableId::BornRegion, "b", -5, 0, 2147483647, 1);
  JumpRecord* j = Jump("a", 10, 20, 3, 4);
  SetText<JumpRecord>(j->to_map, "b");
  j->to_left = 7;
  j->to_top = 8;
  j->to_width = 9;
  j->to_height = 10;
  j->jump_pic = 1234;
  j->ShowEffect = 1;
  // A jump on the same rectangle as a region: the region came first.
  Jump("a", 1, 2, 3, 4);

  CRegionDataMgr regions;
  regions.Load();
  EXPECT_TRUE(regions.IsLoaded());
  // Keys sort as text, not as numbers: '0' comes before '_', so "10_20_..." precedes "1_2_...".
  EXPECT_EQ(Keys(regions),
            (std::vector<std::string>{"-5_0_2147483647_1_b kind 5", "10_20_3_4_a kind 6", "1_2_3_4_a kind 0"}));
  const RegionEntry& jump = regions.GetRegions().at("10_20_3_4_a");
  EXPECT_EQ(jump.FromMap, "a");
  EXPECT_EQ(jump.KeyName, "");
  EXPECT_EQ(jump.ToMap, "b");
  EXPECT_EQ(std::vector<int32_t>({jump.ToLeft, jump.ToTop, jump.ToWidth, jump.ToHeight, jump.JumpPic, jump.ShowEffect}),
            std::vector<int32_t>({7, 8, 9, 10, 1234, 1}));
  EXPECT_EQ(regions.GetRegions().at("1_2_3_4_a").KeyName, "a");
  // The key is made from the source rectangle and map; the target side would have given
  // "7_8_9_10_b".
  EXPECT_EQ(CRegionDataMgr::MakeKey(jump), "10_20_3_4_a");

  // A second load changes nothing, though the tables grew.
  Region(TableId::RedNameRegion, "c", 0, 0, 1, 1);
  regions.Load();
  EXPECT_EQ(regions.GetRegions().size(), 3u);

  // Each region table gives its kind.
  const TableId order[] = {TableId::SafeRegion,   TableId::StallRegion,   TableId::AthleticsRegion,
                           TableId::ReliveRegion, TableId::RedNameRegion, TableId::BornRegion};
  DestroyAll();
  // The kind doubles as the left edge, so the six keys differ: kind 3 gives "3_0_1_1_m".
  for (int kind = 0; kind < 6; ++kind)
    Region(order[kind], "m", kind, 0, 1, 1);
  CRegionDataMgr kinds;
  kinds.Load();
  for (int kind = 0; kind < 6; ++kind)
    EXPECT_EQ(kinds.GetRegions().at(std::to_string(kind) + "_0_1_1_m").Kind, kind);
}

TEST_F(MapLookups, LongMapNamesKeepTheirWholeKey) {
  // Map names of 99 bytes (all the jump table holds) that differ only in
  // their last byte: each keeps its own entry.
  const std::string stem(98, 'm');
  // With these extreme numbers the key is 32 characters before the map name and 131 in all. Were
  // it cut short, the last letter would be lost and the three jumps would fall together as one.
  Jump(stem + "a", 2147483647, -2147483647 - 1, 100000, 1);
  Jump(stem + "b", 2147483647, -2147483647 - 1, 100000, 1);
  Jump(stem + "c", 2147483647, -2147483647 - 1, 100000, 1);
  CRegionDataMgr regions;
  regions.Load();
  ASSERT_EQ(regions.GetRegions().size(), 3u);
  for (const char last : {'a', 'b', 'c'}) {
    const std::string key = "2147483647_-2147483648_100000_1_" + stem + last;
    ASSERT_TRUE(regions.GetRegions().count(key)) << key;
    EXPECT_EQ(regions.GetRegions().at(key).FromMap.size(), 99u);
  }
}

TEST_F(MapLookups, Placements) {
  NpcGenRecord* elder = Place("elder", "a", 120, 85);
  elder->direction = 3;
  // The value is too large for a positive int32_t, so the row holds the same bits as a negative
  // number; the marker gives them back unsigned.
  elder->color = int32_t(0xFF102030);
  elder->AddToMap = 1;
  elder->r = 9;
  Place("elder", "b", 5, 6);    // "5_..." sorts after "120_..."
  Place("guard", "a", 100, 1);  // "100_1_..." sorts first
  Place("other", "a", 120, 85); // the same cell on the same map: the first stays

  CMonsterNPCDataMgr placements;
  placements.Load();
  EXPECT_TRUE(placements.IsLoaded());
  const CMonsterNPCDataMgr::MarkerMap all = placements.CopyAll();
  std::vector<std::string> keys;
  for (const auto& [key, marker] : all)
    keys.push_back(key + " " + marker.KeyName);
  EXPECT_EQ(keys, (std::vector<std::string>{"100_1_1_1_a guard", "120_85_1_1_a elder", "5_6_1_1_b elder"}));

  const MapMarker& m = all.at("120_85_1_1_a");
  EXPECT_EQ(m.Kind, 1);
  // The row is given no size, yet the marker is 1 by 1, which supplies the "_1_1_" in its key.
  EXPECT_EQ(std::vector<int32_t>({m.X, m.Y, m.Width, m.Height}), std::vector<int32_t>({120, 85, 1, 1}));
  EXPECT_EQ(m.MapName, "a");
  EXPECT_EQ(m.Direction, 3);
  EXPECT_EQ(m.Color, 0xFF102030u);
  EXPECT_EQ(m.AddToMap, 1u);
  EXPECT_EQ(m.Reserved32, 0xFFFFFFFFu);
  EXPECT_EQ(m.Reserved16, 0);
  EXPECT_EQ(CMonsterNPCDataMgr::MakeKey(m), "120_85_1_1_a");

  // By key name: the marker whose key sorts first.
  const MapMarker* found = placements.FindByKeyName("elder");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->MapName, "a");
  // Case counts in the name, and a miss gives null.
  EXPECT_EQ(placements.FindByKeyName("Elder"), nullptr);
  EXPECT_EQ(placements.FindByKeyName(""), nullptr);

  // A second load changes nothing.
  Place("late", "c", 1, 1);
  placements.Load();
  EXPECT_EQ(placements.CopyAll().size(), 3u);
}

// Loading without tables still marks both stores as loaded, and creates the tables on the way.
TEST_F(MapLookups, MissingTablesGiveEmptyLoadedStores) {
  CRegionDataMgr regions;
  CMonsterNPCDataMgr placements;
  regions.Load();
  placements.Load();
  EXPECT_TRUE(regions.IsLoaded());
  EXPECT_TRUE(placements.IsLoaded());
  EXPECT_TRUE(regions.GetRegions().empty());
  EXPECT_TRUE(placements.CopyAll().empty());
  // The tables now exist, empty, for whoever reads them next.
  for (const TableId id : kLookupTables)
    if (id != TableId::MonsInfo) {
      ASSERT_TRUE(GetTable(id));
      EXPECT_TRUE(GetTable(id)->Empty());
    }
}

} // namespace
