// The catalogue, the record layouts as bytes, and the conversion of
// attribute texts into fields.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "data/Table/DBTable.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/SkillRecords.h"
#include "data/Table/TableCatalogue.h"
#include "data/Table/TableReaders.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

// Checks the catalogue against a hand-written list, entry by entry and in order. A table's
// position in the list is also its TableId value, so inserting or moving a table means changing
// the enum, the catalogue and these rows together.
TEST(TableCatalogue, ThirtyOneTablesInLoadOrderWithTheirFilesAndRecordSizes) {
  struct Row {
    const char* name;
    // The six region tables share one XML base name but each has a ".db" base of its own, so the
    // XML name alone does not identify a table.
    const char* xml;
    const char* db;
    uint32_t size;
  };
  const Row rows[] = {
      {"SafeRegion", "region_info", "saferegion", 36},
      {"StallRegion", "region_info", "stallregion", 36},
      {"AthleticsRegion", "region_info", "athleticsregion", 36},
      {"ReliveRegion", "region_info", "reliveregion", 36},
      {"RedNameRegion", "region_info", "rednameregion", 36},
      {"BornRegion", "region_info", "bornregion", 36},
      {"Jump", "jump", "jump", 240},
      {"MonsInfo", "mons_info", "mons_info", 1052},
      {"NpcGen", "npc_gen", "npc_gen", 64},
      {"LoadingWords", "loadingup", "loadingup", 4096},
      {"WorldIcon", "world_icon", "world_icon", 56},
      {"Item", "item", "item", 1996},
      {"Role", "role", "role", 96},
      {"Monster", "monster", "monster", 1196},
      {"Npc", "npc", "npc", 112},
      {"Skill", "skill", "skill", 1588},
      {"Att", "att", "att", 302},
      {"Buff", "buff", "buff", 412},
      {"Shop", "shop", "shop", 60},
      {"Map", "map", "map", 1184},
      {"Hair", "hair", "hair", 28},
      {"Castle", "castle", "castle", 86},
      {"Suit", "suit", "suit", 132},
      {"Title", "title", "title", 460},
      {"Mall", "mall", "mall", 304},
      {"Mapicon", "mapicon", "mapicon", 52},
      {"Vipshop", "vipshop", "vipshop", 328},
      {"Achievement", "achievement", "achievement", 548},
      {"NpcQuestBinding", "npc_quest_binding", "npc_quest_binding", 24},
      {"Avatar", "Avatar", "Avatar", 100},
      {"ItemRefine", "item_refine", "item_refine", 88},
  };
  // This has to be a view of the catalogue's own storage: the loop compares element addresses with
  // what FindTableSpec returns, and a copied container would fail there.
  const auto catalogue = TableCatalogue();
  // Stops the test on a mismatch, because the loop indexes rows by the catalogue's size and a
  // longer catalogue would read past the array.
  ASSERT_EQ(catalogue.size(), std::size(rows));
  for (size_t i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(catalogue[i].name, rows[i].name);
    EXPECT_STREQ(catalogue[i].xmlBase, rows[i].xml);
    EXPECT_STREQ(catalogue[i].dbBase, rows[i].db);
    EXPECT_EQ(catalogue[i].layout->size, rows[i].size);
    EXPECT_EQ(size_t(catalogue[i].id), i);
    EXPECT_EQ(FindTableSpec(rows[i].name), &catalogue[i]);
  }
  // Prompt can be found by name although it is not among the listed entries, so walking the
  // catalogue does not reach it.
  const TableSpec* prompt = FindTableSpec("Prompt");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->layout->size, 208u);
  EXPECT_STREQ(prompt->xmlBase, "prompt");
  // The lookup is case-sensitive: "Avatar" is found above, "avatar" is not.
  EXPECT_EQ(FindTableSpec("avatar"), nullptr);
  EXPECT_EQ(FindTableSpec("Regions"), nullptr);
}

// Raw bytes at the files' offsets come out in the right members.
TEST_F(TableFixture, RecordsTakenFromDbBytesReadAtTheirOffsets) {
  // Stores the low byte first, so 0xBEEF at offset 90 becomes EF at 90 and BE at 91. It does not
  // check bounds; offset plus size must stay within the record.
  const auto put = [](std::vector<uint8_t>& record, size_t offset, uint64_t value, size_t size) {
    for (size_t i = 0; i < size; ++i)
      record[offset + i] = uint8_t(value >> (8 * i));
  };
  {
    std::vector<uint8_t> role(96, 0);
    // The value needs more than 32 bits: a field read as only four bytes would give 705032704.
    put(role, 8, 5000000000ull, 8);
    DBTable table(GetTableSpec(TableId::Role));
    ASSERT_TRUE(LoadFromBin(Write("role.db", DbBytes(1, role)), table, true));
    EXPECT_EQ(table.RecordAt<RoleRecord>(0)->UpgradeExp, 5000000000ll);
  }
  {
    std::vector<uint8_t> achievement(548, 0);
    put(achievement, 407, 0xAB, 1);
    DBTable table(GetTableSpec(TableId::Achievement));
    ASSERT_TRUE(LoadFromBin(Write("achievement.db", DbBytes(1, achievement)), table, true));
    // Gender has to be an unsigned byte to match; as a signed one, 0xAB would read as -85.
    EXPECT_EQ(table.RecordAt<AchievementRecord>(0)->Gender, 0xAB);
  }
  {
    std::vector<uint8_t> suit(132, 0);
    // Att6 is one byte wide and Att7 two, so both are filled to catch a layout that gives them the
    // same width.
    put(suit, 81, 0xC7, 1);
    put(suit, 90, 0xBEEF, 2);
    DBTable table(GetTableSpec(TableId::Suit));
    ASSERT_TRUE(LoadFromBin(Write("suit.db", DbBytes(1, suit)), table, true));
    EXPECT_EQ(table.RecordAt<SuitRecord>(0)->Att6, 0xC7);
    EXPECT_EQ(table.RecordAt<SuitRecord>(0)->Att7, 0xBEEF);
  }
  {
    std::vector<uint8_t> skill(1588, 0);
    // Four bytes copy the terminator along with the three letters.
    std::memcpy(skill.data() + 425, "tip", 4);
    put(skill, 628, 70000, 4);
    DBTable table(GetTableSpec(TableId::Skill));
    ASSERT_TRUE(LoadFromBin(Write("skill.db", DbBytes(1, skill)), table, true));
    EXPECT_STREQ(table.RecordAt<SkillRecord>(0)->Tips, "tip");
    EXPECT_EQ(table.RecordAt<SkillRecord>(0)->SkillId, 70000);
  }
  {
    std::vector<uint8_t> item(1996, 0);
    put(item, 1698, 4464, 2);
    DBTable table(GetTableSpec(TableId::Item));
    ASSERT_TRUE(LoadFromBin(Write("item.db", DbBytes(1, item)), table, true));
    EXPECT_EQ(table.RecordAt<ItemRecord>(0)->Stack, 4464);
  }
  // Covers all the loads above: the fixture records each message box, and a successful load must
  // show none.
  EXPECT_TRUE(boxes.empty());
}

// And an XML row puts its values at the same offsets, padding left zero.
TEST(TableRecords, XmlRowsFillTheFileOffsets) {
  DBTable skill(GetTableSpec(TableId::Skill));
  ASSERT_TRUE(
      LoadFromDbe(TableXml(skill.Spec(), "<content Id=\"5\" SkillId=\"70000\" Tips=\"tip\" Site=\"-1\"/>"), skill));
  const auto* bytes = static_cast<const uint8_t*>(skill.Records()[0]);
  EXPECT_EQ(bytes[0], 5);
  // Site is a single byte just before Tips, so -1 is stored as 0xFF.
  EXPECT_EQ(bytes[424], 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 425)), "tip");
  // 70000 is 0x011170, that is 70, 11, 01 from the low byte up, so three bytes are enough to
  // rebuild it.
  EXPECT_EQ(bytes[628] | bytes[629] << 8 | bytes[630] << 16, 70000);
  // Tips ends at byte 624 and SkillId starts at 628, a multiple of four; the three bytes between
  // belong to no field.
  for (size_t padding : {625u, 626u, 627u})
    EXPECT_EQ(bytes[padding], 0) << padding;
  // A skill without Tips has 200 zero bytes there.
  for (size_t i = 425 + 3; i < 625; ++i)
    ASSERT_EQ(bytes[i], 0) << i;
}

// One row of one table, read from XML text, checked field by field.
TEST(TableRecords, AttributeTextsBecomeFieldValues) {
  struct Case {
    TableId table;
    // Pasted into the XML as it stands, so it must already be well-formed attribute text.
    std::string attributes;                         // of the one row
    const char* field;                              // checked field
    int64_t number;                                 // its value, for a number field
    // When set, it decides that the field is compared as text, and the 0 given as number in those
    // rows is ignored.
    std::optional<std::string> text = std::nullopt; // its value, for a text field
  };
  const std::string longDesc(250, 'd');
  const std::string longAchDes(300, 'a');
  // Narrow fields keep the low bits of the parsed number: 300 in one byte is 300 - 256 = 44, and
  // 70000 in two bytes is 70000 - 65536 = 4464. Saturation comes first, so a huge Weight becomes
  // INT32_MAX, whose low 16 bits are 65535, while a hugely negative one becomes INT32_MIN, whose
  // low 16 bits are 0.
  const Case cases[] = {
      {TableId::Item, "Type=\"300\"", "Type", 44},
      {TableId::Item, "LogicType=\"-1\"", "LogicType", 65535},
      {TableId::Item, "Stack=\"70000\"", "Stack", 4464},
      {TableId::Monster, "Poison=\"256\"", "Poison", 0},
      {TableId::Suit, "Att6=\"300\" Att7=\"300\"", "Att6", 44},
      {TableId::Suit, "Att6=\"300\" Att7=\"300\"", "Att7", 300},
      {TableId::Buff, "Att1=\"65536\" AttValue1=\"65536\"", "Att1", 0},
      {TableId::Buff, "Att1=\"65536\" AttValue1=\"65536\"", "AttValue1", 65536},
      {TableId::Role, "UpgradeExp=\"5000000000\"", "UpgradeExp", 5000000000ll},
      {TableId::Role, "UpgradeExp=\"12.9\"", "UpgradeExp", 12},
      {TableId::Role, "UpgradeExp=\"-12.9\"", "UpgradeExp", -12},
      {TableId::Role, "UpgradeExp=\"1e30\"", "UpgradeExp", INT64_MAX},
      {TableId::Role, "UpgradeExp=\"-1e30\"", "UpgradeExp", INT64_MIN},
      {TableId::Role, "UpgradeExp=\"nan\"", "UpgradeExp", 0},
      {TableId::Role, "UpgradeExp=\"exp\"", "UpgradeExp", 0},
      // atoi: blanks, one sign, digits up to the first other byte.
      {TableId::Role, "HP=\" +42abc\"", "HP", 42},
      {TableId::Role, "HP=\"--1\"", "HP", 0},
      {TableId::Role, "HP=\"\"", "HP", 0},
      {TableId::Role, "HP=\"0x10\"", "HP", 0},
      // Out of range saturates to 32 bits, then the field keeps its low bits.
      {TableId::Role, "HP=\"99999999999\"", "HP", INT32_MAX},
      {TableId::Role, "HP=\"-99999999999\"", "HP", INT32_MIN},
      {TableId::Role, "HP=\"4294967296\"", "HP", INT32_MAX},
      {TableId::Role, "Weight=\"99999999999\"", "Weight", 65535},
      {TableId::Role, "Weight=\"-99999999999\"", "Weight", 0},
      {TableId::Role, "LC=\"-99999999999\"", "LC", 0},
      // A missing attribute leaves zero; names compare case-sensitively.
      {TableId::Role, "HP=\"7\"", "MP", 0},
      {TableId::Avatar, "Id=\"9\"", "ID", 0},
      {TableId::Avatar, "ID=\"9\"", "ID", 9},
      // Texts of their width or longer keep width-1 bytes and a terminator.
      {TableId::Item, "Desc=\"" + longDesc + "\"", "Desc", 0, longDesc.substr(0, 199)},
      {TableId::Achievement, "AchDes=\"" + longAchDes + "\" Gender=\"2\"", "AchDes", 0, longAchDes.substr(0, 254)},
      {TableId::Achievement, "AchDes=\"" + longAchDes + "\" Gender=\"2\"", "Gender", 2},
      {TableId::SafeRegion, "KeyName=\"12345678901234567890\"", "KeyName", 0, "1234567890123456789"},
      {TableId::SafeRegion, "KeyName=\"1234567890123456789\"", "KeyName", 0, "1234567890123456789"},
      {TableId::MonsInfo, "map_name=\"m\"", "map_name", 0, "m"},
  };
  for (const Case& c : cases) {
    const TableSpec& tableSpec = GetTableSpec(c.table);
    // Only the first 40 characters are shown, which keeps the 250 and 300 letter texts out of
    // failure messages.
    SCOPED_TRACE(std::string(tableSpec.name) + ": " + c.attributes.substr(0, 40) + " -> " + c.field);
    // A new table for each case, so the single record checked below can only come from this row.
    DBTable table(tableSpec);
    ASSERT_TRUE(
        LoadFromDbe(TableXml(tableSpec, "<" + std::string(tableSpec.firstRow) + " " + c.attributes + "/>"), table));
    // Must hold before Records()[0] is read below.
    ASSERT_EQ(table.Size(), 1u);
    if (c.text)
      EXPECT_EQ(Text(table, table.Records()[0], c.field), *c.text);
    else
      EXPECT_EQ(Number(table, table.Records()[0], c.field), c.number);
  }
}

TEST(TableRecords, ConversionHelpersOnTheirOwn) {
  EXPECT_EQ(TextToInt32(nullptr), 0);
  EXPECT_EQ(TextToInt32("2147483647"), INT32_MAX);
  // One past the maximum stays at the maximum instead of wrapping to a negative number.
  EXPECT_EQ(TextToInt32("2147483648"), INT32_MAX);
  EXPECT_EQ(TextToInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(TextToInt32("-2147483649"), INT32_MIN);
  // Leading white space of any kind is skipped, but a blank after the digits ends the number.
  EXPECT_EQ(TextToInt32("\t\n 12 34"), 12);
  EXPECT_EQ(TextToInt32(std::string(5000, '9').c_str()), INT32_MAX);
  // As a double this text rounds up to 2^63, which is out of range, so the limit has to be applied
  // before the conversion to an integer.
  EXPECT_EQ(TextToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(TextToInt64("inf"), INT64_MAX);
  EXPECT_EQ(TextToInt64("-inf"), INT64_MIN);
  // TextToInt32 differs here: the HP case above stops at the x and gives 0.
  EXPECT_EQ(TextToInt64("0x10"), 16); // atof reads hexadecimal numbers
  EXPECT_EQ(TextToInt64(" 3.99e2"), 399);
}

} // namespace
