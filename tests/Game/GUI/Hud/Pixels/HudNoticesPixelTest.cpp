// The heads-up display's chat panel and notices drawn by the built Game
// program at 1024 x 768, the role "Hero" in the world behind a test gate:
// shout and loudspeaker lines on their backgrounds in the chat panel of
// both layouts, the announcement's title over its picture during its text
// phase, the notice strip's red text moving left between two pictures, and
// the progress window where it stands with its bar growing.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct Area {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The window's place as the driver's `nth` "windows" listing that holds it
// printed it (0 the first).
bool AreaOf(const std::string& out, const std::string& path, Area& area, int nth = 0) {
  size_t at = out.find("window " + path + " ");
  for (int i = 0; i < nth && at != std::string::npos; ++i)
    at = out.find("window " + path + " ", at + 1);
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> area.x >> area.y >> area.w >> area.h);
}

uint8_t Red(uint32_t p) { return uint8_t(p >> 16); }
uint8_t Green(uint32_t p) { return uint8_t(p >> 8); }
uint8_t Blue(uint32_t p) { return uint8_t(p); }

// Pixels of the area for which the test holds.
template <class Test>
int CountIn(const Picture& picture, const Area& area, Test test) {
  int n = 0;
  for (int32_t y = std::max(area.y, 0); y < std::min<int32_t>(area.y + area.h, int32_t(picture.height)); ++y)
    for (int32_t x = std::max(area.x, 0); x < std::min<int32_t>(area.x + area.w, int32_t(picture.width)); ++x)
      n += test(picture.At(uint32_t(x), uint32_t(y)));
  return n;
}

bool ShoutBack(uint32_t p) { return Red(p) > 0xE0 && Green(p) > 0xC8 && Blue(p) < 0x40; }   // 0xFFFFE400
bool SpeakerBack(uint32_t p) { return Red(p) > 0xE0 && Green(p) < 0x40 && Blue(p) > 0xE0; } // 0xFFFF00FF
bool StripRed(uint32_t p) { return Red(p) > 0xB0 && Green(p) < 0x80 && Blue(p) < 0x80; }    // 0xFFF04140

// The leftmost column of the area holding strip red; -1 when none does.
int32_t LeftmostRed(const Picture& picture, const Area& area) {
  for (int32_t x = area.x; x < area.x + area.w; ++x)
    if (CountIn(picture, {x, area.y, 1, area.h}, StripRed) > 0)
      return x;
  return -1;
}

// The gate: the login, the role list with "Hero" (101), the town entered;
// at the driver's first chat line the HUD's records, at its second the
// strip's notice and then the progress (so that the notice is in when the
// progress shows); the connection then stays until the program quits.
constexpr const char* kGateScript =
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
    "send 2:3 f1=4 f2.f1=\"Crier\" f2.f2=\"wolves at the north gate, wolves at the north gate\"\n"
    "send 2:63 f1=\"Horn\" f2=\"market day tomorrow, market day tomorrow\"\n"
    "send 7:23 f1=\"Welcome\" f2=\"The meadow is open to Hero.\" f3=10000\n"
    "expect 2:2 600000\n"
    "send 7:9 f1=0 f2=0 f3=2 f4=\"Wolves roam the meadow: travel in pairs.\"\n"
    "send 3:153 f1=101 f2=\"Packing\" f3=4000\n"
    "expect 2:2 600000\n";

class HudNoticesPixels : public ProgramTest {
protected:
  HudNoticesPixels() : ProgramTest("hud-notices-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(HudNoticesPixels, ChatLayoutsAnnouncementStripAndProgress) {
  StartGate(kGateScript);
  GameTools::ShellFolderOptions options;
  options.world = true;
  options.servers = {GateEntry()};
  WriteFolder(options);
  const std::string out = Run(std::string(gameprogram::kDriverIntoTheWorld) +
                                  "expect GameMainInterface 600000\n"
                                  // The panels' pictures arrive from their packs.
                                  "settle 300000\n"
                                  "send 2:2 f1=1 f2=\"go\"\n"
                                  "expect GameMainInterface\\AnnPlayWnd\\TitleEdit 30000\n"
                                  "wait 500\n"
                                  // The title shows for the record's ten
                                  // seconds: a draw thread lagging on a busy
                                  // machine must not draw the shot after them.
                                  "clock hold\n"
                                  "windows\n"
                                  "shot Announcement\n"
                                  "clock run\n"
                                  // The announcement over, the chat panel clear of it.
                                  "gone GameMainInterface\\AnnPlayWnd 60000\n"
                                  "wait 500\n"
                                  "shot ChatTraditional\n"
                                  "click GameMainInterface\\HideBtn\n"
                                  "wait 1000\n"
                                  "windows\n"
                                  "shot ChatSimple\n"
                                  "click GameMainInterface\\ShowBtn\n"
                                  "wait 1000\n"
                                  "send 2:2 f1=1 f2=\"go\"\n"
                                  "expect ProgressBar 10000\n"
                                  "wait 500\n"
                                  "clock hold\n"
                                  "windows\n"
                                  "shot Progress1\n"
                                  "clock run\n"
                                  "wait 1500\n"
                                  "clock hold\n"
                                  "shot Progress2\n"
                                  "clock run\n"
                                  // The strip's notice came just before the
                                  // progress. Its text enters from the right
                                  // end a pixel a 30 ms tick, at most one a
                                  // frame: two seconds and 60 frames are 60
                                  // ticks or more at any pace of the machine
                                  // and 130 at most, a second and 60 frames
                                  // 30 or more; the held clock keeps it still
                                  // for each picture (and for the progress').
                                  "frames 60\n"
                                  "clock hold\n"
                                  "shot Strip1\n"
                                  "clock run\n"
                                  "wait 1000\n"
                                  "frames 60\n"
                                  "clock hold\n"
                                  "shot Strip2\n"
                                  "clock run\n"
                                  "quit\n",
                              300000);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture announcement, strip1, strip2, traditional, simple, progress1, progress2;
  ASSERT_TRUE(announcement.Load(root_ / "Announcement.png")) << out;
  ASSERT_TRUE(strip1.Load(root_ / "Strip1.png")) << out;
  ASSERT_TRUE(strip2.Load(root_ / "Strip2.png")) << out;
  ASSERT_TRUE(traditional.Load(root_ / "ChatTraditional.png")) << out;
  ASSERT_TRUE(simple.Load(root_ / "ChatSimple.png")) << out;
  ASSERT_TRUE(progress1.Load(root_ / "Progress1.png")) << out;
  ASSERT_TRUE(progress2.Load(root_ / "Progress2.png")) << out;

  // The announcement: its title's letters over its picture.
  Area player, title;
  ASSERT_TRUE(AreaOf(out, "GameMainInterface\\AnnPlayWnd", player)) << out;
  ASSERT_TRUE(AreaOf(out, "GameMainInterface\\AnnPlayWnd\\TitleEdit", title)) << out;
  const uint32_t back = announcement.At(uint32_t(player.x + 4), uint32_t(player.y + player.h - 4));
  EXPECT_GT(CountIn(announcement, title, [back](uint32_t p) { return !gameprogram::NearColour(p, back); }), 30);

  // The strip: red text in its place, further left a moment later.
  Area strip;
  ASSERT_TRUE(AreaOf(out, "GameMainInterface\\SysAnnWindow", strip)) << out;
  EXPECT_EQ(strip.w, 497);
  EXPECT_GT(CountIn(strip1, strip, StripRed), 20);
  EXPECT_GT(CountIn(strip2, strip, StripRed), 20);
  const int32_t left1 = LeftmostRed(strip1, strip), left2 = LeftmostRed(strip2, strip);
  ASSERT_GE(left1, 0);
  ASSERT_GE(left2, 0);
  EXPECT_LT(left2, left1 - 10);

  // The chat panel: the shout's yellow and the loudspeaker's magenta behind
  // their lines, in the traditional layout and in the simple one.
  Area content, simpleContent;
  ASSERT_TRUE(AreaOf(out, "GameMainInterface\\ChatWindow\\ChatContentRE", content, 0)) << out;
  ASSERT_TRUE(AreaOf(out, "GameMainInterface\\ChatWindow\\ChatContentRE", simpleContent, 1)) << out;
  EXPECT_NE(content.x, simpleContent.x) << "the simple layout moves the panel";
  EXPECT_GT(CountIn(traditional, content, ShoutBack), 50);
  EXPECT_GT(CountIn(traditional, content, SpeakerBack), 50);
  EXPECT_GT(CountIn(simple, simpleContent, ShoutBack), 50);
  EXPECT_GT(CountIn(simple, simpleContent, SpeakerBack), 50);

  // The progress window at (W / 2 - w / 2, 0.68 H), its bar growing.
  Area progress, bar;
  ASSERT_TRUE(AreaOf(out, "ProgressBar", progress)) << out;
  ASSERT_TRUE(AreaOf(out, "ProgressBar\\GUI_3", bar)) << out;
  EXPECT_EQ(progress.x, 512 - progress.w / 2);
  EXPECT_EQ(progress.y, 522);
  const uint32_t fill = gameprogram::WindowPictureFill(1993000501);
  ASSERT_NE(fill, 0u);
  const auto filled = [fill](uint32_t p) { return gameprogram::NearColour(p, fill); };
  const int early = CountIn(progress1, bar, filled), later = CountIn(progress2, bar, filled);
  EXPECT_GT(early, 0);
  EXPECT_GT(later, early + bar.h * 50);
}

} // namespace
