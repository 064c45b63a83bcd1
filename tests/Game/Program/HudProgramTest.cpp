// The heads-up display in the built Game program, opened alone by the
// headless driver at 1024 x 768: a picture of each layout, every panel's
// background where the panel stands, the simple layout reached by its
// button.
#include <map>
#include <string>
#include <vector>

#include "Game/Program/ProgramFixture.h"
#include "tools/GameWindowLayouts.h"

namespace gameprogram {
namespace {

class HudProgram : public ProgramTest {
protected:
  HudProgram() : ProgramTest("hud-program-") {}
  void SetUp() override {
    ProgramTest::SetUp();
    UseScratchUserFolder();
  }
  std::string Run(const std::string& script) {
    WriteFolder({});
    return ProgramTest::Run(script);
  }
};

struct Spot {
  const char* panel;
  int32_t x, y;
  uint32_t picture;
  bool traditional; // drawn there in the traditional layout
  bool simple;      // and in the simple one
};

TEST_F(HudProgram, BothLayoutsDrawEveryPanelWhereItStands) {
  const std::string out =
      Run("expect PKNotic 20000\n"
          "open GameMainInterface\n"
          // The panels' pictures arrive from their packs first.
          "settle 300000\n"
          "shot HudTraditional\n"
          "wait 200\n"
          "click GameMainInterface\\HideBtn\n"
          "wait 2000\n"
          "shot HudSimple\n"
          "wait 200\n"
          "quit\n");
  ASSERT_TRUE(ended_);
  EXPECT_EQ(exitCode_, 0) << out << ReadAll(Err());
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  Picture traditional, simple;
  ASSERT_TRUE(traditional.Load(root_ / "HudTraditional.png")) << out;
  ASSERT_TRUE(simple.Load(root_ / "HudSimple.png")) << out;
  ASSERT_EQ(traditional.width, 1024u);
  ASSERT_EQ(traditional.height, 768u);
  // A point of each panel that no later panel covers.
  const Spot spots[] = {
      {"LittleMap", 860, 130, 1991000060, true, true},
      {"TaskWindow", 940, 280, 1991000070, true, true},
      {"SysMsgWindow", 260, 200, 1991000080, true, true},
      {"ActAnnRollWindow", 600, 140, 1991000090, true, true},
      // The announcement player shows only while an announcement plays.
      {"AnnPlayWnd", 850, 450, 1991000155, false, false},
      {"SpeakerWindow", 300, 510, 1991000120, true, true},
      {"PlayerHeaderInfo", 100, 50, 1991000000, true, true},
      {"DefendIcon", 258, 38, 1991000010, true, true},
      {"BubbleTooltips", 900, 640, 1991000130, true, true},
      {"EquimentNoticWindow", 190, 140, 1991000140, true, true},
      {"GameMainBar", 985, 760, 1991000030, true, false},
      {"LittleGameMainBar", 1020, 600, 1991000040, false, true},
      {"ChatWindow", 640, 700, 1991000020, true, false},
      {"ChatWindow at the bottom left", 7, 741, 1991000020, false, true},
      {"SkillBar", 500, 608, 1991000050, true, false},
      {"SkillBar's left decoration", 289, 608, 1991000052, true, false},
      {"SkillBar at the bottom", 500, 748, 1991000050, false, true},
      {"SkillBar's hidden decoration", 289, 748, 1991000052, false, false},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.panel);
    ASSERT_NE(gameprogram::WindowPictureFill(s.picture), 0u);
    EXPECT_EQ(gameprogram::NearColour(traditional.At(s.x, s.y), gameprogram::WindowPictureFill(s.picture)),
              s.traditional)
        << std::hex << traditional.At(s.x, s.y) << " " << gameprogram::WindowPictureFill(s.picture);
    EXPECT_EQ(gameprogram::NearColour(simple.At(s.x, s.y), gameprogram::WindowPictureFill(s.picture)), s.simple)
        << std::hex << simple.At(s.x, s.y) << " " << gameprogram::WindowPictureFill(s.picture);
  }
}

} // namespace
} // namespace gameprogram
