// The item pickup page, the audio window and a size change by the video
// window, drawn by the built Game program: the page's master switch drawn
// ticked in the dialog, the volume thumb where the stored volume puts it,
// and after 1280 x 720 windowed was chosen (on a 1920 x 1080 offscreen
// display) frames of that size with the heads-up display laid out for it.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct PagePlace {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The window's place as the driver's last "windows" line for it prints it.
bool PagePlaceOf(const std::string& out, const std::string& path, PagePlace& place) {
  const size_t at = out.rfind("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> place.x >> place.y >> place.w >> place.h);
}

class PickupVideoAudioPixels : public ProgramTest {
protected:
  PickupVideoAudioPixels() : ProgramTest("pickup-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
  void TearDown() override {
    unsetenv("GAME_OFFSCREEN_SCREEN");
    ProgramTest::TearDown();
  }
};

TEST_F(PickupVideoAudioPixels, PickupPageAndVolumeThumb) {
  WriteFolder({});
  const std::string out =
      Run("expect PKNotic 20000\n"
          "settle 300000\n"
          "open GameSettingDlg\n"
          "wait 1000\n"
          "click GameSettingDlg\\Page3\n"
          "wait 1000\n"
          "windows\n"
          "shot Pickup\n"
          "click GameSettingDlg\\Close\n"
          "wait 1000\n"
          "open AudioSet\n"
          "wait 1000\n"
          "windows\n"
          "shot Audio\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture pickup, audio;
  ASSERT_TRUE(pickup.Load(root_ / "Pickup.png")) << out;
  ASSERT_TRUE(audio.Load(root_ / "Audio.png")) << out;
  // "全部拾取" is on from the start: its box drawn ticked on the page.
  PagePlace pickAll;
  ASSERT_TRUE(PagePlaceOf(out, "GameSettingDlg\\GameItemSetting\\Check0", pickAll)) << out;
  const uint32_t ticked = gameprogram::WindowPictureFill(1991000321);
  ASSERT_NE(ticked, 0u);
  EXPECT_TRUE(gameprogram::NearColour(pickup.At(pickAll.x + 4, pickAll.y + 8), ticked))
      << std::hex << pickup.At(pickAll.x + 4, pickAll.y + 8);
  // The music slider's thumb at half its travel (the volume 50), with no
  // arrows: the frame shows where the left arrow was.
  PagePlace window, bar, thumb;
  ASSERT_TRUE(PagePlaceOf(out, "AudioSet", window)) << out;
  ASSERT_TRUE(PagePlaceOf(out, "AudioSet\\RangeBGMVol", bar)) << out;
  ASSERT_TRUE(PagePlaceOf(out, "AudioSet\\RangeBGMVol\\thumbButton", thumb)) << out;
  EXPECT_EQ(out.find("AudioSet\\RangeBGMVol\\upButton"), std::string::npos) << out;
  EXPECT_EQ(thumb.x - bar.x, (150 - thumb.w) / 2) << out;
  const uint32_t thumbFill = gameprogram::WindowPictureFill(1991000444);
  const uint32_t frame = gameprogram::WindowPictureFill(1991000361);
  ASSERT_TRUE(thumbFill && frame);
  EXPECT_TRUE(gameprogram::NearColour(audio.At(thumb.x + thumb.w / 2, thumb.y + thumb.h / 2), thumbFill))
      << std::hex << audio.At(thumb.x + thumb.w / 2, thumb.y + thumb.h / 2);
  EXPECT_TRUE(gameprogram::NearColour(audio.At(window.x + 4, window.y + window.h - 4), frame));
}

TEST_F(PickupVideoAudioPixels, ChosenSizeReachesTheFramesAndTheDisplay) {
  setenv("GAME_OFFSCREEN_SCREEN", "1920x1080", 1);
  WriteFolder({});
  // The size list's second row (1280 x 720) by the wheel over the field.
  const std::string out =
      Run("expect PKNotic 20000\n"
          "settle 300000\n"
          "open VedioSet\n"
          "wait 1000\n"
          "windows\n"
          "move 540 300\n"
          "wheel -1\n"
          "wait 500\n"
          "windows\n"
          "click VedioSet\\OK\n"
          "wait 4000\n"
          "open GameMainInterface\n"
          "wait 2000\n"
          "windows\n"
          "shot Video\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture video;
  ASSERT_TRUE(video.Load(root_ / "Video.png")) << out;
  EXPECT_EQ(video.width, 1280u) << out;
  EXPECT_EQ(video.height, 720u) << out;
  // The display opened after the change stands at its 1280 x 720 places:
  // the mini map at the right, the main bar along the bottom.
  PagePlace map, bar;
  ASSERT_TRUE(PagePlaceOf(out, "GameMainInterface\\LittleMap", map)) << out;
  ASSERT_TRUE(PagePlaceOf(out, "GameMainInterface\\GameMainBar", bar)) << out;
  EXPECT_EQ(map.x, 1280 - 212); // the mini map stands at (W - 212, 0)
  EXPECT_EQ(bar.y + bar.h, 720);
}

} // namespace
