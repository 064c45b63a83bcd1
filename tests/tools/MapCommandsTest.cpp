#include "tools/MapCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GameBaseLib/Terrain/MapBytes.h"
#include "GameBaseLib/Terrain/TownMap.h"
#include "TestProgramFolder.h"

namespace {

class MapCommands : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.System(name).string(); }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(folder.System(name), std::ios::binary) << text;
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(folder.System(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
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
