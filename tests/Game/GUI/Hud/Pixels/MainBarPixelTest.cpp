// The main bar and the leave panel drawn by the built Game program at
// 1024 x 768: the strip under the bar, its buttons where they stand, and
// the leave panel with its exit button.
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct BarPlace {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The window's place as the driver's "windows" line prints it.
bool BarPlaceOf(const std::string& out, const std::string& path, BarPlace& place) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> place.x >> place.y >> place.w >> place.h);
}

class MainBarPixels : public ProgramTest {
protected:
  MainBarPixels() : ProgramTest("main-bar-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(MainBarPixels, StripButtonsAndTheLeavePanel) {
  WriteFolder({});
  const std::string out =
      Run("expect PKNotic 20000\n"
          "settle 300000\n"
          "open GameMainInterface\n"
          "expect GameMainInterface\n"
          "settle 300000\n"
          "windows\n"
          "shot Bar\n"
          "open CampaignLeft\n"
          "expect CampaignLeft\n"
          "settle 300000\n"
          "windows\n"
          "shot Leave\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  Picture bar, leave;
  ASSERT_TRUE(bar.Load(root_ / "Bar.png")) << out;
  ASSERT_TRUE(leave.Load(root_ / "Leave.png")) << out;
  BarPlace mainBar, mail, panel, exit;
  ASSERT_TRUE(BarPlaceOf(out, "GameMainInterface\\GameMainBar", mainBar)) << out;
  ASSERT_TRUE(BarPlaceOf(out, "GameMainInterface\\GameMainBar\\Mail", mail)) << out;
  ASSERT_TRUE(BarPlaceOf(out, "CampaignLeft", panel)) << out;
  ASSERT_TRUE(BarPlaceOf(out, "CampaignLeft\\ExitGame", exit)) << out;
  const uint32_t tile = GameTools::GameWindowImageFill(1900300059);
  const uint32_t button = GameTools::GameWindowImageFill(1991000522);
  const uint32_t frame = GameTools::GameWindowImageFill(1991000550);
  const uint32_t quit = GameTools::GameWindowImageFill(1904700002);
  ASSERT_TRUE(tile && button && frame && quit);
  // The strip right of the chat panel, to its thirtieth tile.
  for (const int32_t x : {269 + 16 * 26 + 8, 269 + 16 * 29 + 8})
    EXPECT_TRUE(gameprogram::NearColour(bar.At(mainBar.x + x, mainBar.y + 63 + 8), tile))
        << x << " " << std::hex << bar.At(mainBar.x + x, mainBar.y + 63 + 8);
  EXPECT_TRUE(gameprogram::NearColour(bar.At(mail.x + mail.w / 2, mail.y + mail.h / 2), button))
      << std::hex << bar.At(mail.x + mail.w / 2, mail.y + mail.h / 2);
  // The panel centred across, a third down, its exit button showing the
  // quit picture.
  EXPECT_EQ(panel.x, (1024 - panel.w) / 2);
  EXPECT_EQ(panel.y, (768 - panel.h) / 3);
  EXPECT_TRUE(gameprogram::NearColour(leave.At(panel.x + 4, panel.y + panel.h - 4), frame))
      << std::hex << leave.At(panel.x + 4, panel.y + panel.h - 4);
  EXPECT_TRUE(gameprogram::NearColour(leave.At(exit.x + exit.w / 2, exit.y + exit.h / 2), quit))
      << std::hex << leave.At(exit.x + exit.w / 2, exit.y + exit.h / 2);
}

} // namespace
