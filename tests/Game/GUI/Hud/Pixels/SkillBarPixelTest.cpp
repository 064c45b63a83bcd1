// The skill bar drawn by the built Game program at 1024 x 768, the role
// "Hero" in the world behind a test gate that sends the shortcut-bar notice
// (the strike in slot 0, the potion in slot 2): the bar's frame picture
// behind its ten cells and the potion's count, 0, under its cell in the
// labels' yellow, no count under the skill's or the empty cells.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"
#include "tools/ShellWorld.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct BarArea {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

bool BarAreaOf(const std::string& out, const std::string& path, BarArea& area) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> area.x >> area.y >> area.w >> area.h);
}

bool BarNear(uint32_t a, uint32_t b, int tolerance) {
  for (const int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
      return false;
  return true;
}

int BarCount(const Picture& picture, const BarArea& area, uint32_t colour, int tolerance) {
  int n = 0;
  for (int32_t y = std::max(area.y, 0); y < std::min<int32_t>(area.y + area.h, int32_t(picture.height)); ++y)
    for (int32_t x = std::max(area.x, 0); x < std::min<int32_t>(area.x + area.w, int32_t(picture.width)); ++x)
      n += BarNear(picture.At(uint32_t(x), uint32_t(y)), colour, tolerance) ? 1 : 0;
  return n;
}

std::string BarGateScript() {
  const std::string potion = std::to_string(GameTools::ShellWorldIds::kPotion);
  const std::string strike = std::to_string(GameTools::ShellWorldIds::kPlainAttack);
  std::string notice = "send 3:136 f1=10";
  for (int i = 0; i < 10; ++i) {
    const std::string at = " f2[" + std::to_string(i) + "].";
    const char* kind = i == 0 ? "2" : i == 2 ? "1" : "0";
    const std::string id = i == 0 ? strike : i == 2 ? potion : "0";
    notice += at + "f1=" + kind + at + "f2=" + std::to_string(i) + at + "f3=" + id + at + "f4=0";
  }
  return "send 1:12 f1=4 f2=x52346e64\n"
         "---\n"
         "on 3:204 send 3:254\n"
         "send 1:12 f1=4 f2=x52346e64\n"
         "expect 1:0 60000\n"
         "send 1:1 f1=4242 f2=0\n"
         "send 1:10 f1=0 f3=1 f4=101 f5[0].f1=101 f5[0].f2=\"Hero\" f5[0].f4=11 f5[0].f6=1 f5[0].f9=1\n"
         "expect 3:0 180000\n"
         "send 3:1 f1=0 f2=101 f4=0\n"
         "send 3:6 f2=\"town\" f3=10 f4=12\n"
         "send 3:11 f1=101 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n" +
         notice +
         "\n"
         "expect 2:2 600000\n";
}

class SkillBarPixels : public ProgramTest {
protected:
  SkillBarPixels() : ProgramTest("skill-bar-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(SkillBarPixels, FrameCellsAndTheItemCount) {
  StartGate(BarGateScript());
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface\\SkillBar 600000\n"
                                  // The panels' pictures arrive from their packs.
                                  "settle 300000\n"
                                  "windows\n"
                                  "shot SkillBar\n"
                                  "send 2:2 f1=1 f2=\"go\"\n"
                                  "quit\n",
                              300000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture shot;
  ASSERT_TRUE(shot.Load(root_ / "SkillBar.png")) << out;

  BarArea frame;
  ASSERT_TRUE(BarAreaOf(out, "GameMainInterface\\SkillBar\\GUI_2", frame)) << out;
  EXPECT_EQ(frame.w, 426);
  const uint32_t fill = GameTools::GameWindowImageFill(1991000050u);
  ASSERT_NE(fill, 0u);
  // The frame shows around the labels and through the cells, which hold
  // no icon here.
  EXPECT_GT(BarCount(shot, frame, fill, 8), frame.w * frame.h / 2);
  for (int i = 0; i < 10; ++i) {
    BarArea cell;
    ASSERT_TRUE(BarAreaOf(out, "GameMainInterface\\SkillBar\\Skill" + std::to_string(i), cell)) << i << out;
    EXPECT_EQ(cell.w, 33);
  }
  // The labels' yellow (0xFEE24E): the potion's "0" under its cell only.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    BarArea label;
    ASSERT_TRUE(BarAreaOf(out, "GameMainInterface\\SkillBar\\Edit" + std::to_string(i), label)) << out;
    const int yellow = BarCount(shot, label, 0xFEE24Eu, 40);
    if (i == 2)
      EXPECT_GT(yellow, 0);
    else
      EXPECT_EQ(yellow, 0);
  }
}

} // namespace
