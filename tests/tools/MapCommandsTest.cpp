#include "tools/MapCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GameBaseLib/Terrain/MapBytes.h"
#include "GameBaseLib/Terrain/TownMap.h"
#include "TestProgramFolder.h"
#include "tests/TestFiles.h"

namespace {

class MapCommands : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.System(name).string(); }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(folder.System(name), std::ios::binary) << text;
  }
  std::vector<uint8_t> Bytes(const std::string& name) const { return TestFiles::ReadBytes(folder.System(name)); }
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = GameTools::RunMapCommandTo(args, out, err);
    listing = out.str();
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string listing, errors;
};

} // namespace

TEST_F(MapCommands, MapAndMapInfoRoundTrip) {
  WriteText("town.txt", kTownDescription);
  ASSERT_EQ(Run({"map", Path("town.txt"), Path("town.map"), "--logic"}), 0) << errors;
  ASSERT_EQ(Run({"map", Path("town.txt"), Path("plain.map"), "--plain"}), 0) << errors;
  EXPECT_TRUE(std::filesystem::exists(folder.System("town.logic")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("plain.logic")));
  EXPECT_EQ(Bytes("town.map")[0], 0x5D);
  EXPECT_EQ(Bytes("plain.map")[0], 4);

  ASSERT_EQ(Run({"map-info", Path("town.map")}), 0) << errors;
  EXPECT_EQ(listing, kTownListing);
  ASSERT_EQ(Run({"map-info", Path("plain.map")}), 0) << errors;
  EXPECT_EQ(listing, kTownListing);

  // The listing is itself a description of the same map.
  WriteText("again.txt", listing);
  ASSERT_EQ(Run({"map", Path("again.txt"), Path("again.map"), "--plain"}), 0) << errors;
  EXPECT_EQ(Bytes("again.map"), Bytes("plain.map"));
}

TEST_F(MapCommands, PlainOutputIsTheExactContainer) {
  WriteText("small.txt",
            "size 2 1\n"
            "text-a ab\n"
            "cell 0 0 flags=5 l1=510203001 v6=0 v7=-1 v10=0x41\n"
            "cell 1 0 flags=2 v9=7\n"
            "effect 10 -20 30 1 2\n"
            "mover m part=7 stand-ms=100 move-ms=50 speed=500 move=3000,10 stand=2000,20 "
            "points=0,0,0;100,0,1000 texts=x|yz a=3 b=4\n"
            "guide 2 1 cell=5,6 costs=1,2,3,4,5,6,7,8,9\n");
  ASSERT_EQ(Run({"map", Path("small.txt"), Path("small.map"), "--plain"}), 0) << errors;

  MapBytes cells; // flags 5 need a data word (mask bits 0-2 = 7); 0 and -1 are left out
  cells.Text("ab").Text("").U32(2).U32(1);
  cells.Words({0x7 | 0x8 | 0x800, 5, 510203001, 0x41});
  cells.Words({0x2 | 0x400, 7});
  MapBytes effects;
  effects.U32(1).I32(10).I32(-20).U32(30).U16(1).U16(2);
  MapBytes movers;
  movers.U32(1).Text("m").U32(7).I32(100).I32(50).Zeros(112);
  movers.U32(2).Words({0, 0, 0, 100, 0, 1000});
  movers.Words({500, 3000, 10, 2000, 20}).U32(2).Text("x").Text("yz").U32(3).U32(4);
  MapBytes guides;
  guides.U32(1).I32(1).I32(2).I32(5).I32(6).Words({1, 2, 3, 4, 5, 6, 7, 8, 9}).Zeros(72);
  MapBytes packs;
  packs.U32(1).Text("51023");
  MapBytes file;
  file.Section(4, cells).Section(1, effects).Section(2, movers).Section(3, guides).Section(5, packs);
  EXPECT_EQ(Bytes("small.map"), file.v);
}

TEST_F(MapCommands, BadDescriptionsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"size 2 2\ncell 2 0 flags=1\n", "line 2: cell 2 0 lies outside the map"},
      {"size 2 2\ngrid\n..\n...\n", "line 4: a grid row of 3 characters"},
      {"size 2 2\ngrid\n.o\n..\n", "line 3: unknown grid mark 'o'"},
      {"size 2 2\ngrid\n..\n", "the grid has 1 of its 2 rows"},
      {"cell 0 0\n", "line 1: cell before size"},
      {"size 2 2\nsize 3 3\n", "line 2: size given twice"},
      {"size 2 2\ncell 0 0 colour=1\n", "line 2: unknown key colour"},
      {"size 2 2\ncell 0 0 l1=1 l1=2\n", "line 2: key l1 given twice"},
      {"size 2 2\ncell 0 0 v10=256\n", "line 2: v10 out of range"},
      {"size 2 2\ncell 0 0 l1=x\n", "line 2: bad l1: x"},
      {"size 2 2\nmover m part=1\n", "line 2: missing stand-ms="},
      {"size 2 2\nguide 0 0 cell=1 costs=0,0,0,0,0,0,0,0,0\n", "line 2: bad guide cell: 1"},
      {"size 2 2\neffect 1 2 3\n", "line 2: effect needs x, y, image, flags and param"},
      {"size 2 2\nroad 1\n", "line 2: unknown statement road"},
  };
  for (const auto& c : cases) {
    WriteText("bad.txt", c.text);
    EXPECT_EQ(Run({"map", Path("bad.txt"), Path("bad.map")}), 1) << c.text;
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

TEST_F(MapCommands, RefusedMapsAndBadCommandLines) {
  WriteText("junk.map", std::string("\x04\0\0\0\0\0\0\0\xFF\0\0\0", 12));
  EXPECT_EQ(Run({"map-info", Path("junk.map")}), 1);
  EXPECT_EQ(errors, "map-info: section 4 at byte 0 runs past the end of the data\n");
  EXPECT_EQ(listing, "");
  EXPECT_EQ(Run({"map-info", Path("missing.map")}), 1);
  EXPECT_EQ(errors, "map-info: the file cannot be opened\n");

  WriteText("ok.txt", "size 1 1\n");
  EXPECT_EQ(Run({"map", Path("ok.txt")}), 2);
  EXPECT_EQ(Run({"map", Path("ok.txt"), Path("ok.map"), "--packed"}), 2);
  EXPECT_EQ(Run({"map", Path("missing.txt"), Path("ok.map")}), 2);
  EXPECT_EQ(Run({"map-info"}), 2);
  EXPECT_EQ(Run({"map", Path("ok.txt"), Path("no-such-folder/ok.map")}), 1);
  EXPECT_EQ(Run({"maps"}), -1);
}

TEST_F(MapCommands, MapPathPrintsTheAnswerAndTheTrack) {
  WriteText("walk.txt", "size 8 4\ngrid\n....#...\n....#...\n....#...\n........\n");
  ASSERT_EQ(Run({"map", Path("walk.txt"), Path("walk.map")}), 0) << errors;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"0", "0", "3", "0"}, "result 1\ntrack 0,0 1,0 2,0 3,0\n"},
      {{"0", "0", "2", "2"}, "result 1\ntrack 0,0 1,1 2,2\n"},
      {{"2", "2", "2", "2"}, "result 0\ntrack\n"},
      // The goal is a wall cell: the track ends beside it.
      {{"0", "0", "4", "0"}, "result 1\ntrack 0,0 1,0 2,0 3,0\n"},
      // Round the wall's foot.
      {{"2", "0", "6", "0"}, "result 1\ntrack 2,0 3,1 3,2 4,3 5,2 6,1 6,0\n"},
      // A budget of 1 stops after the first expansion: towards the goal.
      {{"0", "0", "7", "0", "--budget", "1"}, "result 0\ntrack 0,0 1,0\n"},
      // No guide grid on so small a map: the direct search within 800.
      {{"0", "0", "7", "0", "--guide"}, "result 1\ntrack 0,0 1,1 2,2 3,3 4,3 5,3 6,2 7,1 7,0\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"map-path", Path("walk.map")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), 0) << errors;
    EXPECT_EQ(listing, c.out) << c.args[0] << "," << c.args[1] << " -> " << c.args[2] << "," << c.args[3];
  }

  // Bad command lines are usage errors; a refused map exits 1 with the reason.
  EXPECT_EQ(Run({"map-path", Path("walk.map"), "0", "0", "1"}), 2);
  EXPECT_EQ(Run({"map-path", Path("walk.map"), "0", "0", "1", "x"}), 2);
  EXPECT_EQ(Run({"map-path", Path("walk.map"), "0", "0", "1", "1", "--fast"}), 2);
  WriteText("bad.map", "not a map");
  EXPECT_EQ(Run({"map-path", Path("bad.map"), "0", "0", "1", "1"}), 1);
  EXPECT_NE(errors.find("map-path: "), std::string::npos) << errors;
  EXPECT_EQ(Run({"map-path", Path("missing.map"), "0", "0", "1", "1"}), 1);
}

TEST_F(MapCommands, GuideAutoComputesNodesAndLinks) {
  // 33 x 22 cells, 3 x 2 blocks. Block (0, 0): open. Block (1, 0): its
  // centre (16, 5) is a wall, the nearest walkable cells tie and the first
  // in row order (16, 4) is taken. Block (2, 0): all wall. Block (0, 1): cut
  // from (0, 0) by a wall along row 11 except at x 0-1, so the walk between
  // their cells bends round by the left edge (still 11 steps). Block (1, 1):
  // a wall at x 11 cuts it from (0, 1), and the walls close the corners
  // (10, 11) and (11, 11) that diagonal links would pass.
  std::vector<std::string> rows(22, std::string(33, '.'));
  rows[5][16] = '#';
  for (int y = 0; y < 11; ++y)
    for (int x = 22; x < 33; ++x)
      rows[size_t(y)][size_t(x)] = '#';
  for (int x = 2; x < 11; ++x)
    rows[11][size_t(x)] = '#';
  for (int y = 11; y < 22; ++y)
    rows[size_t(y)][11] = '#';
  std::string d = "size 33 22\ngrid\n";
  for (const auto& r : rows)
    d += r + "\n";
  d += "guide 2 0 cell=30,5 costs=0,0,0,0,0,0,0,0,0\nguide auto\n";
  WriteText("auto.txt", d);
  ASSERT_EQ(Run({"map", Path("auto.txt"), Path("auto.map")}), 0) << errors;
  ASSERT_EQ(Run({"map-info", Path("auto.map")}), 0) << errors;
  const auto node = [this](int column, int row) {
    const std::string head = "guide " + std::to_string(column) + " " + std::to_string(row) + " ";
    const size_t at = listing.find(head);
    return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
  };
  // Costs index (dy+1)*3 + (dx+1): 0 up-left, 1 up, 3 left, 5 right, 7
  // down, 8 down-right.
  EXPECT_EQ(node(0, 0), "guide 0 0 cell=5,5 costs=0,0,0,0,0,11,0,11,0");
  EXPECT_EQ(node(1, 0), "guide 1 0 cell=16,4 costs=0,0,0,11,0,0,0,12,12");
  EXPECT_EQ(node(2, 0), ""); // no walkable cell; the explicit line is replaced
  EXPECT_EQ(node(0, 1), "guide 0 1 cell=5,16 costs=0,11,0,0,0,0,0,0,0");
  EXPECT_EQ(node(1, 1), "guide 1 1 cell=16,16 costs=0,12,0,0,0,11,0,0,0");
  // Up-left through the open corner (21, 10)-(22, 11): 5 + 1 + 6 steps.
  EXPECT_EQ(node(2, 1), "guide 2 1 cell=27,16 costs=12,0,0,11,0,0,0,0,0");
}
