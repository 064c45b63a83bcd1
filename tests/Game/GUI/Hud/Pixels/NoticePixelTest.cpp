// The notice windows and the server's question box in the built Game
// program: a system line (the chat centre's notice for the list) and a
// loudspeaker line received, drawn where their windows stand; the question box's two
// buttons at their places, the second clicked, the box gone.
#include <sstream>
#include <string>

#include "Game/Program/ProgramFixture.h"

namespace {

using gameprogram::Picture;
using gameprogram::ProgramTest;
using gameprogram::ReadAll;

struct Spot {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

bool WindowPlace(const std::string& out, const std::string& path, Spot& place) {
  const size_t at = out.find("window " + path + " ");
  if (at == std::string::npos)
    return false;
  std::istringstream line(out.substr(at + 8 + path.size()));
  return bool(line >> place.x >> place.y >> place.w >> place.h);
}

// Pixels of the area that differ between the two shots.
int Changed(const Picture& a, const Picture& b, const Spot& area) {
  int n = 0;
  for (int32_t y = area.y; y < area.y + area.h; ++y)
    for (int32_t x = area.x; x < area.x + area.w; ++x)
      if ((a.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF) != (b.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF))
        ++n;
  return n;
}

std::string HexText(const std::string& text) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out = "x";
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

class NoticePixels : public ProgramTest {
protected:
  NoticePixels() : ProgramTest("notice-pixels-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
};

TEST_F(NoticePixels, NoticesShowAndTheQuestionBoxAnswers) {
  WriteFolder({});
  const std::string question = "Q#BUTTON1#Yes#BUTTONEND##BUTTON2#No#BUTTONEND#";
  const std::string out =
      Run("expect PKNotic 20000\n"
          "open GameMainInterface\n"
          "settle 300000\n"
          "shot Quiet\n"
          // The lines show for five seconds of the world's clock, held
          // until their picture: a loaded machine can spend more on the
          // question box.
          "clock hold\n"
          "recv 2:63 f1=\"Crier\" f2=\"Hear ye, hear ye, the hunt is on\"\n"
          "recv 2:4 f1=8 f3=\"The meadow's gate is open\"\n"
          "recv 2:4 f1=8 f3=\"The wolves are out\"\n"
          "recv 2:4 f1=8 f3=\"The third line goes from dawn to dusk for every hunter here\"\n"
          "recv 3:198 f1=7 f3=" +
          std::to_string(question.size()) + " f4=" + HexText(question) +
          "\n"
          "expect SeverReqMessageBox 10000\n"
          "wait 1500\n"
          "windows\n"
          "click SeverReqMessageBox\\Button1\n"
          "gone SeverReqMessageBox 10000\n"
          "wait 300\n"
          "shot Notices\n"
          "clock run\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Spot box, first, second, sys, speaker;
  ASSERT_TRUE(WindowPlace(out, "SeverReqMessageBox", box)) << out;
  ASSERT_TRUE(WindowPlace(out, "SeverReqMessageBox\\Button0", first)) << out;
  ASSERT_TRUE(WindowPlace(out, "SeverReqMessageBox\\Button1", second)) << out;
  EXPECT_EQ(first.x - box.x, 60);
  EXPECT_EQ(second.x - box.x, 210);
  EXPECT_EQ(second.y - box.y, 110);
  EXPECT_EQ(out.find("window SeverReqMessageBox\\Button2 "), std::string::npos);
  ASSERT_TRUE(WindowPlace(out, "GameMainInterface\\SysMsgWindow", sys)) << out;
  ASSERT_TRUE(WindowPlace(out, "GameMainInterface\\SpeakerWindow", speaker)) << out;

  Picture quiet, notices;
  ASSERT_TRUE(quiet.Load(root_ / "Quiet.png")) << out;
  ASSERT_TRUE(notices.Load(root_ / "Notices.png")) << out;
  // The system list's third line, 26 pixels down (the panels made after
  // the list, the wear notice and the roll, stand over its first two rows
  // and its left part), and the loudspeaker's first line are drawn.
  EXPECT_GT(Changed(quiet, notices, {sys.x + 205, sys.y + 27, 90, 11}), 20);
  EXPECT_GT(Changed(quiet, notices, {speaker.x + 10, speaker.y + 10, 200, 12}), 20);
}

} // namespace
