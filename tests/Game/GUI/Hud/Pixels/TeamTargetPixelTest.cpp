// The team column and the target portrait drawn by the built Game program:
// the role "Hero" enters the shell folder's town, the chat centre sends a
// team of three and a monster appears beside the player; selected, its
// portrait shows top centre while the two other members' portraits stand
// in the team column.
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

class TeamTargetPixels : public ProgramTest {
protected:
  TeamTargetPixels() : ProgramTest("team-target-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(TeamTargetPixels, TeamOfThreeBesideATargetedMonster) {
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
      "send 2:12 f1.f1=77 f1.f2=101 f1.f3=\"Hero\" f1.f5=3 f1.f6[0].f1=101 f1.f6[0].f2=\"Hero\" "
      "f1.f6[1].f1=201 f1.f6[1].f2=\"Ann\" f1.f6[1].f5=12 f1.f6[1].f7=2 "
      "f1.f6[2].f1=202 f1.f6[2].f2=\"Bob\" f1.f6[2].f5=9 f1.f6[2].f7=1\n"
      "send 3:12 f1=2305843009213693999 f2=1 f3=12 f4=12 f5=4 f6=30 f7=60 f10=440\n"
      "expect 3:20 600000\n");
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out =
      Run(std::string(gameprogram::kDriverIntoTheWorld) +
              "expect GameMainInterface 600000\n"
              "expect GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_1 60000\n"
              "wait 1000\n"
              "click-role 2305843009213693999\n"
              "expect OtherRoleHeadInfo 30000\n"
              // The packs of the pictures arrive meanwhile.
              "settle 300000\n"
              "windows\n"
              "shot TeamAndTarget\n"
              "send 3:20 f1=3\n"
              "wait 500\n"
              "quit\n",
          600000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture shot;
  ASSERT_TRUE(shot.Load(root_ / "TeamAndTarget.png")) << out;
  const uint32_t member = gameprogram::WindowPictureFill(1991000900);
  const uint32_t target = gameprogram::WindowPictureFill(1991000902);
  ASSERT_TRUE(member && target);

  // The target top centre, its frame drawn.
  int32_t tx = 0, ty = 0, tw = 0, th = 0;
  ASSERT_TRUE(gameprogram::LastWindowPlace(out, "OtherRoleHeadInfo", tx, ty, tw, th)) << out;
  EXPECT_EQ(ty, 0);
  EXPECT_EQ(tx, (int32_t(shot.width) - tw) / 2);
  int32_t fx = 0, fy = 0, fw = 0, fh = 0;
  ASSERT_TRUE(gameprogram::LastWindowPlace(out, "OtherRoleHeadInfo\\GUI_2", fx, fy, fw, fh)) << out;
  EXPECT_TRUE(gameprogram::NearColour(shot.At(uint32_t(fx + fw - 3), uint32_t(fy + fh - 3)), target))
      << std::hex << shot.At(uint32_t(fx + fw - 3), uint32_t(fy + fh - 3));

  // Two members in the column, one below the other; no third.
  const std::string column = "GameMainInterface\\TeamMemberWindow\\TeamMemberWindow_Empty\\TEAMROLE_";
  int32_t y0 = 0;
  for (int j = 0; j < 2; ++j) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(gameprogram::LastWindowPlace(out, column + std::to_string(j) + "\\GUI_2", x, y, w, h)) << j << "\n"
                                                                                                       << out;
    EXPECT_TRUE(gameprogram::NearColour(shot.At(uint32_t(x + w - 3), uint32_t(y + h - 3)), member))
        << j << " " << std::hex << shot.At(uint32_t(x + w - 3), uint32_t(y + h - 3));
    if (j == 0)
      y0 = y;
    else
      EXPECT_GT(y, y0);
  }
}

} // namespace
