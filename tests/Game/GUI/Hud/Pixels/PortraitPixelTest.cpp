// The own portrait drawn by the built Game program: the role "Hero" enters
// the shell folder's town with five timed buffs; the portrait shows their
// five icons in one row and, the attack-mode button pressed, the attack
// mode menu below the button.
#include <sstream>
#include <string>

#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

class PortraitPixels : public ProgramTest {
protected:
  PortraitPixels() : ProgramTest("portrait-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(PortraitPixels, FiveBuffIconsAndTheOpenMenu) {
  std::string buffs = "send 3:70 f1=101 f2=5";
  for (int i = 0; i < 5; ++i) {
    const std::string at = " f3[" + std::to_string(i) + "].";
    buffs += at + "f1=" + std::to_string(i + 1) + at + "f2=2" + at + "f3=600";
  }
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
      "send 3:11 f1=101 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f13=60000 f25=440\n" +
      buffs + "\nexpect 3:20 600000\n");
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface 600000\n"
                                  "expect GameMainInterface\\PlayerHeaderInfo\\BuffInfo4 60000\n"
                                  "click GameMainInterface\\PlayerHeaderInfo\\AttackModeBtn\n"
                                  "expect GameMainInterface\\PlayerHeaderInfo\\AttackMode\n"
                                  // The packs of the pictures arrive meanwhile.
                                  "settle 300000\n"
                                  "windows\n"
                                  "shot PortraitBuffs\n"
                                  "send 3:20 f1=3\n"
                                  "wait 500\n"
                                  "quit\n",
                              600000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture shot;
  ASSERT_TRUE(shot.Load(root_ / "PortraitBuffs.png")) << out;
  const uint32_t icon = gameprogram::WindowPictureFill(1991000788);
  const uint32_t menu = gameprogram::WindowPictureFill(1991000782);
  ASSERT_TRUE(icon && menu);
  int32_t px = 0, py = 0, pw = 0, ph = 0;
  ASSERT_TRUE(gameprogram::LastWindowPlace(out, "GameMainInterface\\PlayerHeaderInfo", px, py, pw, ph)) << out;
  // The menu under the button, at (77, 72) of the portrait, over the first
  // icons.
  int32_t mx = 0, my = 0, mw = 0, mh = 0;
  ASSERT_TRUE(gameprogram::LastWindowPlace(out, "GameMainInterface\\PlayerHeaderInfo\\AttackMode", mx, my, mw, mh))
      << out;
  EXPECT_EQ(mx - px, PlayerHeaderInfo::kMenuX);
  EXPECT_EQ(my - py, PlayerHeaderInfo::kMenuY);
  EXPECT_TRUE(gameprogram::NearColour(shot.At(uint32_t(mx + 1), uint32_t(my + mh - 2)), menu))
      << std::hex << shot.At(uint32_t(mx + 1), uint32_t(my + mh - 2));
  // One row of five, 32 pixels apart; no sixth. The icons right of the
  // menu show their picture.
  for (int j = 0; j < 5; ++j) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    const std::string path = "GameMainInterface\\PlayerHeaderInfo\\BuffInfo" + std::to_string(j);
    ASSERT_TRUE(gameprogram::LastWindowPlace(out, path, x, y, w, h)) << path << "\n" << out;
    EXPECT_EQ(x - px, PlayerHeaderInfo::kIconLeft + PlayerHeaderInfo::kIconStepX * j) << j;
    EXPECT_EQ(y - py, PlayerHeaderInfo::kIconTop) << j;
    if (x + 8 >= mx + mw) {
      EXPECT_TRUE(gameprogram::NearColour(shot.At(uint32_t(x + 8), uint32_t(y + 8)), icon))
          << j << " " << std::hex << shot.At(uint32_t(x + 8), uint32_t(y + 8));
    }
  }
  EXPECT_EQ(out.find("PlayerHeaderInfo\\BuffInfo5 "), std::string::npos);
}

} // namespace
