// The second-password hub drawn by the built Game program at 1024 x 768
// over the heads-up display, the role "Hero" in the world behind a test
// gate without a second password: the hub's frame at 23 % and 20 % of the
// screen, the set button's label drawn over its picture, and the
// protection icon beside the portrait.
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct HubArea {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

bool HubAreaOf(const std::string& out, const std::string& path, HubArea& area) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> area.x >> area.y >> area.w >> area.h);
}

// The login, "Hero" entered with no second password; the driver's chat
// line asks for the hub ("帐号安全").
constexpr const char* kHubGateScript =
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
    "expect 2:2 600000\n"
    "send 3:30 f1=\"\\xd5\\xca\\xba\\xc5\\xb0\\xb2\\xc8\\xab\" f2=0\n"
    "expect 2:2 600000\n";

class DefendPanelPixels : public ProgramTest {
protected:
  DefendPanelPixels() : ProgramTest("defend-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(DefendPanelPixels, TheHubOverTheDisplay) {
  StartGate(kHubGateScript);
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface 600000\n"
                                  // The panels' pictures arrive from their packs.
                                  "settle 300000\n"
                                  "send 2:2 f1=1 f2=\"safe\"\n"
                                  "expect DefendPanel 30000\n"
                                  "wait 1500\n"
                                  "windows\n"
                                  "shot DefendPanel\n"
                                  "send 2:2 f1=1 f2=\"done\"\n"
                                  "quit\n",
                              300000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture shot;
  ASSERT_TRUE(shot.Load(root_ / "DefendPanel.png")) << out;
  HubArea hub, set, icon;
  ASSERT_TRUE(HubAreaOf(out, "DefendPanel", hub)) << out;
  ASSERT_TRUE(HubAreaOf(out, "DefendPanel\\BtnSet", set)) << out;
  ASSERT_TRUE(HubAreaOf(out, "GameMainInterface\\DefendIcon", icon)) << out;
  EXPECT_NEAR(hub.x, 1024 * 0.23, 1);
  EXPECT_NEAR(hub.y, 768 * 0.2, 1);
  // Its frame below the buttons, the icon's frame beside the portrait.
  const uint32_t frame = gameprogram::WindowPictureFill(1993009000),
                 iconFrame = gameprogram::WindowPictureFill(1991000010),
                 button = gameprogram::WindowPictureFill(1993009020);
  ASSERT_TRUE(frame && iconFrame && button);
  EXPECT_TRUE(gameprogram::NearColour(shot.At(hub.x + 6, hub.y + hub.h - 6), frame))
      << std::hex << shot.At(hub.x + 6, hub.y + hub.h - 6);
  EXPECT_TRUE(gameprogram::NearColour(shot.At(icon.x + icon.w - 3, icon.y + icon.h - 3), iconFrame));
  // The buttons drawn where they stand, the set button's label over its
  // picture.
  int label = 0, buttonPixels = 0;
  for (int32_t y = set.y + 2; y < set.y + set.h - 2; ++y)
    for (int32_t x = set.x + 2; x < set.x + set.w - 2; ++x) {
      buttonPixels += gameprogram::NearColour(shot.At(x, y), button) ? 1 : 0;
      label += gameprogram::NearColour(shot.At(x, y), button) || gameprogram::NearColour(shot.At(x, y), frame) ? 0 : 1;
    }
  EXPECT_GT(buttonPixels, 100);
  EXPECT_GT(label, 20);
}

} // namespace
