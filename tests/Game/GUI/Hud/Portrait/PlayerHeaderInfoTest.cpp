// The own portrait: attack-mode lines and button, face, name, level and
// bars, the mouse passing through.
#include <gtest/gtest.h>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Hud/Portrait/PortraitFixture.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace portrait {
namespace {

constexpr const char* kHint = "[按CTRL+H更改攻击模式]";

class HeaderTest : public PortraitTest {
protected:
  uint32_t ButtonImage() { return Of<RDWnd2DButtonCL>(header, "AttackModeBtn")->GetImageID(); }
};

TEST_F(HeaderTest, AttackModeLinesFollowTheModeFrameByFrame) {
  // The display opened on mode 1.
  EXPECT_EQ(chat.lines, (std::vector<std::string>{"当前攻击模式：和平模式", kHint}));
  EXPECT_EQ(chat.colours, (std::vector<uint32_t>{0xFF85B152, 0xFF85B152}));
  EXPECT_EQ(ButtonImage(), 1900340204u);

  struct Step {
    int32_t mode;
    std::vector<std::string> lines;
    uint32_t image;
  };
  const Step steps[] = {
      {2, {"[攻击模式:组队模式]"}, 1900340200},
      {2, {}, 1900340200},
      {9, {}, 1900340200}, // unknown: no line, the button keeps its face
      {0, {"[攻击模式:全体模式]"}, 1900340208},
      {3, {"[攻击模式:行会模式]"}, 1900340216},
      {4, {"[攻击模式:善恶模式]"}, 1900340212},
      {5, {"[攻击模式:联盟模式]"}, 1900340220},
      {6, {"[攻击模式:阵营模式]"}, 1900340228},
  };
  for (const Step& step : steps) {
    chat.lines.clear();
    Mode() = step.mode;
    Frame();
    EXPECT_EQ(chat.lines, step.lines) << "mode " << step.mode;
    EXPECT_EQ(ButtonImage(), step.image) << "mode " << step.mode;
    EXPECT_EQ(header->GetCurAttackMode(), step.mode);
  }

  // A rebuilt portrait tells the mode again; a first mode outside 0-6 only
  // gives the hint.
  Reopen();
  EXPECT_EQ(chat.lines, (std::vector<std::string>{"当前攻击模式：阵营模式", kHint}));
  Mode() = 9;
  Reopen();
  EXPECT_EQ(chat.lines, (std::vector<std::string>{kHint}));
  EXPECT_EQ(ButtonImage(), 1900340200u) << "the layout's face stays";
}

TEST_F(HeaderTest, NameFaceAndLevelComeFromThePlayerOrItsAppearance) {
  struct Case {
    const char* what;
    int32_t sex;
    uint32_t appearanceBuff; // 0: none
    const char* name;
    uint32_t face;
    const char* level;
  };
  const Case cases[] = {
      {"own, male", 1, 0, "hero", 1989900002, "10"},
      {"own, female", 2, 0, "hero", 1989905002, "10"},
      {"appearance with a face", 1, 40, "wolf", 1991000782, "33"},
      {"appearance without a face", 2, 41, "bear", 1989905002, "44"},
  };
  for (const Case& c : cases) {
    EndBuff(40);
    EndBuff(41);
    Prop().sex = c.sex;
    if (c.appearanceBuff != 0)
      AddBuff(c.appearanceBuff);
    // As the local player's appearance change calls it.
    Seams::WindowManager().PlayerHeaderInfo_UpdataRoleInfo();
    EXPECT_EQ(TextOf(header, "PlayerName"), c.name) << c.what;
    EXPECT_EQ(Of<RDWnd2DImageCL>(header, "HeaderImage")->GetImageID(), c.face) << c.what;
    EXPECT_EQ(TextOf(header, "PlayerLevel"), c.level) << c.what;
  }
  // The level a role-attribute notice brings keeps the appearance's.
  Prop().attributes[0] = 12;
  ObserverMgr::GetInstance()->NotifyRoleProperty();
  EXPECT_EQ(TextOf(header, "PlayerLevel"), "44");
  EndBuff(41);
  ObserverMgr::GetInstance()->NotifyRoleProperty();
  EXPECT_EQ(TextOf(header, "PlayerLevel"), "12");
}

TEST_F(HeaderTest, BarsFillFromTheLeftOnEachRoleNotice) {
  auto* hp = Of<RDWnd2DImageCL>(header, "PlayerHP");
  auto* mp = Of<RDWnd2DImageCL>(header, "PlayerMP");
  ASSERT_NE(hp, nullptr);
  ASSERT_NE(mp, nullptr);
  struct Case {
    int32_t hp, maxHp, mp, maxMp;
    int32_t hpRight, mpRight; // of 140
  };
  const Case cases[] = {
      {30, 120, 60, 60, 35, 140},
      {0, 0, 5, 0, 0, 0}, // a maximum of 0: empty, not a division by 0
      {200, 100, -5, 10, 140, 0},
  };
  for (const Case& c : cases) {
    SetProp(10, 1, c.hp, c.maxHp, c.mp, c.maxMp, 7, 50, 500);
    ObserverMgr::GetInstance()->NotifyRoleProperty();
    EXPECT_EQ(hp->GetPart().left, 0);
    EXPECT_EQ(hp->GetPart().right, c.hpRight) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(mp->GetPart().right, c.mpRight) << c.mp << "/" << c.maxMp;
  }
}

TEST_F(HeaderTest, TheCornerLetsClicksThroughToTheScene) {
  EXPECT_FALSE(header->PtInWindowM(10, 10));
  Frame();
  // Beside the face, below the bars: no control stands there.
  const RDPoint at = ScreenOf(header);
  EXPECT_TRUE(
      RDPostMessageGUI(nullptr, Wnd::kMsgLButtonDown, Wnd::kMkLButton, Wnd::MakePointParam(at.x + 200, at.y + 80)));
  EXPECT_TRUE(RDPostMessageGUI(nullptr, Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(at.x + 200, at.y + 80)));
}

} // namespace
} // namespace portrait
