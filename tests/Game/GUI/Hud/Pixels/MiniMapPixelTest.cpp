// The mini map and the world map drawn by the built Game program: the role
// "Hero" enters the shell folder's town with two other players near it; the
// mini map shows the town's small picture around the player, the two
// players' yellow dots and the player's own marker at the view's centre;
// the world map opens at its place and ESC closes it.
#include <map>
#include <sstream>
#include <string>

#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/WorldMapWnd.h"
#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"
#include "tools/ShellWorld.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

// The window's place as the driver's `nth` "windows" line of it prints it.
bool MapPlaceOf(const std::string& out, const std::string& path, int32_t& x, int32_t& y, int nth = 0) {
  size_t at = std::string::npos;
  for (int i = 0; i <= nth; ++i) {
    at = out.find("window " + path + " ", at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos)
      return false;
  }
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> x >> y);
}

// Pixels of the colour in the rectangle [x0, x1) x [y0, y1).
int CountOf(const Picture& p, uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      n += gameprogram::NearColour(p.At(uint32_t(x), uint32_t(y)), colour) ? 1 : 0;
  return n;
}

class MiniMapPixels : public ProgramTest {
protected:
  MiniMapPixels() : ProgramTest("minimap-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(MiniMapPixels, TheTownAroundThePlayerWithTwoPlayersAndTheWorldMap) {
  StartGate(
      "send 1:12 f1=4 f2=x52346e64\n"
      "---\n"
      "on 3:204 send 3:254\n"
      "send 1:12 f1=4 f2=x52346e64\n"
      "expect 1:0 60000\n"
      "send 1:1 f1=4242 f2=0\n"
      "send 1:10 f1=0 f3=1 f4=101 f5[0].f1=101 f5[0].f2=\"Hero\" f5[0].f4=11 f5[0].f6=1 f5[0].f9=1\n"
      "expect 3:0 180000\n"
      "send 3:1 f1=0 f2=101 f4=0\n"
      "send 3:6 f2=\"town\" f3=10 f4=12\n"
      "send 3:11 f1=101 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n"
      "send 3:11 f1=102 f2=\"Ann\" f3=1 f8=14 f9=12 f10=4 f13=60000 f25=440\n"
      "send 3:11 f1=103 f2=\"Bob\" f3=1 f8=10 f9=15 f10=4 f13=60000 f25=440\n"
      "expect 3:20 600000\n");
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface 600000\n"
                                  // The packs of the pictures arrive and are drawn.
                                  "settle 300000\n"
                                  "windows\n"
                                  "shot MiniMap\n"
                                  "open WorldMapWnd\n"
                                  "expect WorldMapWnd\n"
                                  "settle 300000\n"
                                  "windows\n"
                                  "shot WorldMap\n"
                                  "key ESCAPE\n"
                                  "gone WorldMapWnd 10000\n"
                                  "send 3:20 f1=3\n"
                                  "wait 500\n"
                                  "quit\n",
                              600000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture mini, world;
  ASSERT_TRUE(mini.Load(root_ / "MiniMap.png")) << out;
  ASSERT_TRUE(world.Load(root_ / "WorldMap.png")) << out;
  int32_t mx = 0, my = 0;
  ASSERT_TRUE(MapPlaceOf(out, "GameMainInterface\\LittleMap", mx, my)) << out;
  const int32_t x0 = mx + LittleMap::kImageX, y0 = my + LittleMap::kImageY;
  // The town's picture fills the view but for the markers.
  const int town = CountOf(mini, GameTools::ShellWorldIds::kMiniMapColour, x0, y0, x0 + LittleMap::kViewWidth,
                           y0 + LittleMap::kViewHeight);
  EXPECT_GT(town, LittleMap::kViewWidth * LittleMap::kViewHeight * 9 / 10) << town;
  // 8 pixels a cell each way around the player at (10, 12): Ann four cells
  // east, Bob three cells south, each a 3 x 3 yellow dot.
  EXPECT_EQ(CountOf(mini, LittleMap::kPlayerColour, x0 + 73 + 32 - 1, y0 + 63 - 1, x0 + 73 + 32 + 2, y0 + 63 + 2), 9);
  EXPECT_EQ(CountOf(mini, LittleMap::kPlayerColour, x0 + 73 - 1, y0 + 63 + 24 - 1, x0 + 73 + 2, y0 + 63 + 24 + 2), 9);
  // The player's own marker covers the view's centre.
  EXPECT_FALSE(
      gameprogram::NearColour(mini.At(uint32_t(x0 + 73), uint32_t(y0 + 63)), GameTools::ShellWorldIds::kMiniMapColour));
  // The world map's frame where it stands.
  int32_t wx = 0, wy = 0;
  ASSERT_TRUE(MapPlaceOf(out, "WorldMapWnd", wx, wy)) << out;
  EXPECT_EQ(wx, WorldMapWnd::kX);
  EXPECT_EQ(wy, WorldMapWnd::kY);
  const uint32_t frame = GameTools::GameWindowImageFill(1991000650u);
  ASSERT_NE(frame, 0u);
  EXPECT_TRUE(gameprogram::NearColour(world.At(uint32_t(wx + 300), uint32_t(wy + 300)), frame))
      << std::hex << world.At(uint32_t(wx + 300), uint32_t(wy + 300));
}

} // namespace
