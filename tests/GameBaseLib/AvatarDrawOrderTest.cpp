/*
 * Checks the table that gives the draw order of an avatar's five slots, read from XML, and the
 * table of frame counts per action. The tests write a file, load it and look results up by number,
 * so the XML and the lookup have to agree on one packed key. A draw-order table is an object whose
 * Load replaces its content, while the action table is shared and its loads add up.
 */
#include "GameBaseLib/AvatarDrawOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "AvatarTestSupport.h"

namespace {

using Slots = std::array<uint8_t, 5>;
constexpr uint8_t N = AvatarOrder::kNoSlot;

class AvatarDrawOrderTest : public ::testing::Test {
protected:
  std::string Write(const std::string& text, const std::string& name = "Setting/AvatarDrawOrder.xml") {
    return WriteGameFile(folder, name, text);
  }
  TestProgramFolder folder;
};

// Turns a missing entry into nines, which are no slot numbers, so a comparison fails instead of
// reading through null.
Slots Of(const AvatarOrder* order) { return order ? order->slots : Slots{9, 9, 9, 9, 9}; }

} // namespace

// The id is direction x 1000000 + action x 10000 + weapon x 100 + frame. Find(3, 2, 0, 6)
// therefore looks for 3000000 + 60000 + 0 + 2 = 3060002. The element's name doesn't matter, so
// Order and Entry both count.
TEST_F(AvatarDrawOrderTest, EntriesAreFoundByTheirKeyOnlyInsideTheLimits) {
  AvatarDrawOrder table;
  ASSERT_TRUE(
      table.Load(Write("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                       "<AvatarDrawOrder>\n"
                       "  <Order id=\"3060002\" orders=\"40312\"/>\n"
                       "  <Entry id=\"1240700\" orders=\"01234\"/>\n"
                       "  <Order id=\"7000000\" orders=\"32104\"/>\n"
                       "  <Order id=\"1240700\" orders=\"43210\"/>\n"
                       "</AvatarDrawOrder>\n")));
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_EQ(Of(table.Find(3, 2, 0, 6)), (Slots{4, 0, 3, 1, 2}));
  // Weapon entry (frame 0); the later entry of one id replaces the earlier.
  EXPECT_EQ(Of(table.Find(1, 0, 7, 24)), (Slots{4, 3, 2, 1, 0}));
  EXPECT_EQ(Of(table.Find(7, 0, 0, 0)), (Slots{3, 2, 1, 0, 4}));

  // Directions run from 0 to 7, weapons and actions to 24, and no number may be negative. The last
  // case keeps these limits but has the largest int as frame, where the key's sum no longer fits
  // an int.
  struct Case {
    int direction, frame, weapon, action;
  };
  // Outside the limits nothing is looked up; inside, an absent key is none.
  for (const Case& c : std::vector<Case>{{3, 2, 0, 25},
                                         {1, 0, 25, 24},
                                         {8, 2, 0, 6},
                                         {-1, 2, 0, 6},
                                         {3, -1, 0, 6},
                                         {3, 2, 0, -1},
                                         {3, 2, -1, 6},
                                         {3, 3, 0, 6},
                                         {0, 2147483647, 24, 24}})
    EXPECT_EQ(table.Find(c.direction, c.frame, c.weapon, c.action), nullptr)
        << c.direction << " " << c.frame << " " << c.weapon << " " << c.action;
}

TEST_F(AvatarDrawOrderTest, DefaultOrderOfEachDirection) {
  const std::vector<Slots> expected = {{4, 0, 3, 1, 2}, {4, 0, 3, 1, 2}, {4, 0, 3, 1, 2}, {4, 2, 0, 3, 1},
                                       {4, 2, 3, 0, 1}, {4, 2, 3, 0, 1}, {4, 3, 0, 2, 1}, {4, 3, 0, 1, 2}};
  for (int d = 0; d < 8; ++d)
    EXPECT_EQ(AvatarDrawOrder::DefaultOrder(d).slots, expected[size_t(d)]) << d;
  // An unknown direction gets the slots in plain sequence, where Find would answer null.
  for (int d : {8, -1, 100})
    EXPECT_EQ(AvatarDrawOrder::DefaultOrder(d).slots, (Slots{0, 1, 2, 3, 4})) << d;
}

TEST_F(AvatarDrawOrderTest, OrdersAreFiveSlotsAndBadOnesLeaveGaps) {
  struct Case {
    const char* attributes;
    Slots slots;
  };
  // The text is read place by place: the 5 in 45312 empties just the second place, and x0312 names
  // slot 0 twice without being refused.
  const std::vector<Case> cases = {
      {"orders=\"4031\"", {4, 0, 3, 1, N}},                             // short: the fifth draws nothing
      {"orders=\"45312\"", {4, N, 3, 1, 2}},                            // a digit above 4 is no part
      {"orders=\"403129876\"", {4, 0, 3, 1, 2}},                        // longer: the first five
      {"orders=\"x0312\"", {0, 0, 3, 1, 2}},                            // a non-digit reads as 0
      {"orders=\"\"", {N, N, N, N, N}},          {"", {N, N, N, N, N}}, // no orders attribute
  };
  std::string xml = "<Root>\n";
  for (size_t i = 0; i < cases.size(); ++i)
    xml += "<O id=\"" + std::to_string(i) + "\" " + cases[i].attributes + "/>\n";
  xml += "<O orders=\"21043\"/>\n</Root>\n"; // no id: key 0 (frame 0 of direction 0)
  AvatarDrawOrder table;
  ASSERT_TRUE(table.Load(Write(xml)));
  // The entry without an id came last and took key 0, so the loop starts at 1 and key 0 is looked
  // up by itself.
  for (size_t i = 1; i < cases.size(); ++i)
    EXPECT_EQ(Of(table.Find(0, int(i), 0, 0)), cases[i].slots) << cases[i].attributes;
  EXPECT_EQ(Of(table.Find(0, 0, 0, 0)), (Slots{2, 1, 0, 4, 3}));
}

TEST_F(AvatarDrawOrderTest, BadFilesLeaveTheTableEmpty) {
  AvatarDrawOrder table;
  // A good entry goes in first: a failed load that kept the old content would still find it.
  ASSERT_TRUE(table.Load(Write("<R><O id=\"5\" orders=\"01234\"/></R>")));
  ASSERT_NE(table.Find(0, 5, 0, 0), nullptr);
  struct Case {
    const char* what;
    const char* text; // null: no file
    bool loaded;
  };
  for (const Case& c : std::vector<Case>{{"missing file", nullptr, false},
                                         {"no root", "<?xml version=\"1.0\"?>\n", false},
                                         {"not XML", "<R><O id=\"5\" orders=\"0", false},
                                         {"empty file", "", false},
                                         {"root without children", "<R/>", true},
                                         {"children without attributes", "<R><A/><B></B></R>", true}}) {
    const std::string path = c.text ? Write(c.text, "Setting/bad.xml") : folder.Path() + "\\Setting\\none.xml";
    EXPECT_EQ(table.Load(path), c.loaded) << c.what;
    EXPECT_EQ(table.Find(0, 5, 0, 0), nullptr) << c.what;
  }
  EXPECT_EQ(table.GetCount(), 2); // the last file's two entries, both under key 0
  // An element needs no attributes to make an entry: it is found under key 0 and draws nothing.
  EXPECT_EQ(Of(table.Find(0, 0, 0, 0)), (Slots{N, N, N, N, N}));
}

TEST_F(AvatarDrawOrderTest, EntriesPastTenThousandAreIgnored) {
  std::string xml = "<R>\n";
  for (int i = 0; i < 10005; ++i)
    xml += "<O id=\"" + std::to_string(i) + "\" orders=\"43210\"/>\n";
  xml += "</R>\n";
  AvatarDrawOrder table;
  ASSERT_TRUE(table.Load(Write(xml)));
  // The limit goes by file order: ids 0 to 9999 are kept, the five after them are skipped, and
  // Load still succeeds.
  EXPECT_EQ(table.GetCount(), 10000);
  EXPECT_NE(table.Find(0, 9999, 0, 0), nullptr);
  EXPECT_EQ(table.Find(0, 10000, 0, 0), nullptr);
  EXPECT_EQ(table.Find(0, 10004, 0, 0), nullptr);
}

TEST_F(AvatarDrawOrderTest, TheProcessTableReadsTheProgramSettingFolder) {
  // Written before the table is asked for, since the entry has to be there when the table is read.
  Write("<R><O id=\"4000003\" orders=\"10\"/></R>");
  AvatarDrawOrder* table = AvatarDrawOrder::Instance();
  ASSERT_EQ(table, AvatarDrawOrder::Instance());
  EXPECT_EQ(Of(table->Find(4, 3, 0, 0)), (Slots{1, 0, N, N, N}));
}

// A part's key is its id divided by 10 without remainder, times 100, plus the action. 1000 and
// 1009 both give 100, so action 0 has key 10000 and the second file's 12 replaces the 8.
TEST_F(AvatarDrawOrderTest, ActionFilesMergeAndTheLaterOneWins) {
  const std::string first = Write(
      "<AvatarParts>\n"
      "  <Part ID=\"1000\" Action=\"0\" FrameNumber=\"8\"/>\n"
      "  <Part ID=\"1005\" Action=\"2\" FrameNumber=\"6\"/>\n"
      "  <Part ID=\"1239\" Action=\"3\" FrameNumber=\"7\"/>\n"
      "</AvatarParts>\n",
      "resource2/AvatarPartData.xml");
  const std::string second = Write(
      "<?xml version=\"1.0\"?>\n<AvatarParts>\n"
      "  <Part ID=\"1009\" Action=\"0\" FrameNumber=\"12\"/>\n"
      "  <Other Action=\"4\" FrameNumber=\"3\"/>\n"
      "</AvatarParts>\n",
      "extra/1/Resource2/AvatarPartData.xml");
  ASSERT_TRUE(AvatarDrawOrder::LoadActionTable(first));
  ASSERT_TRUE(AvatarDrawOrder::LoadActionTable(second));
  // Ids 1000 to 1009 share key 100 x 100 + action.
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(100, 0), 12);
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(100, 2), 6);
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(123, 3), 7);
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(123, 4), 0);
  // The argument is the id already divided by 10, so 1000 asks for key 100000, which is absent and
  // yields 0.
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(1000, 0), 0);
  EXPECT_EQ(AvatarDrawOrder::GetActionFrames(0, 4), 3); // no ID: 0
  // Refused files change nothing.
  for (const char* text :
       {"<Parts><Part ID=\"1000\" Action=\"0\" FrameNumber=\"1\"/></Parts>", "<AvatarParts><P", ""}) {
    // The root must be named AvatarParts. The first text is well-formed with another root, and
    // would turn the 12 into 1 if it were taken.
    EXPECT_FALSE(AvatarDrawOrder::LoadActionTable(Write(text, "resource2/bad.xml"))) << text;
    EXPECT_EQ(AvatarDrawOrder::GetActionFrames(100, 0), 12) << text;
  }
  EXPECT_FALSE(AvatarDrawOrder::LoadActionTable(folder.Path() + "\\resource2\\none.xml"));
}
