// The attack mode menu: opened and closed from the portrait, a choice sent,
// and the hot key's order with and without the camp button.
#include <gtest/gtest.h>

#include "Game/GUI/Hud/Portrait/PortraitFixture.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace portrait {
namespace {

// Drives the attack mode menu by clicks on the portrait and by asking the window manager for the
// next mode. The tests set the local player's attack mode attribute, or keep the fixture's 1, then
// compare the answer, the menu found and the frames sent. With no menu open, an answer may build
// one just for itself; it is gone after the next interface frame, so a frame runs before menus are
// counted.
class AttackModeTest : public PortraitTest {
protected:
  static int32_t Next() { return Seams::WindowManager().AttackMode_GetNextMode(); }
  // Live children of the portrait named like the menu.
  int32_t Menus() {
    int32_t n = 0;
    // The button shares the prefix and is left out by its full name; null and closed children
    // don't count either.
    for (RDWndBaseCL* child : header->GetChildListM())
      n += child != nullptr && child->IsAliveM() && child->GetNameM().rfind("AttackMode", 0) == 0 &&
           child->GetNameM() != "AttackModeBtn";
    return n;
  }
};

TEST_F(AttackModeTest, TheButtonOpensAndClosesTheMenuAndAChoiceIsSent) {
  RDWnd2DBaseCL* button = Of(header, "AttackModeBtn");
  Click(button);
  Frame();
  AttackMode* menu = header->FindAttackMode();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetPosM().x, 77);
  EXPECT_EQ(menu->GetPosM().y, 72);
  Click(button);
  Frame();
  EXPECT_EQ(header->FindAttackMode(), nullptr);

  Click(button);
  Frame();
  menu = header->FindAttackMode();
  ASSERT_NE(menu, nullptr);
  // Leaves only the choice's event for the check below. Sent frames are not cleared, so that exact
  // list also shows that opening and closing sent no module-3 frame.
  luaEvents.clear();
  Click(Of(menu, "TeamAttack"));
  EXPECT_EQ(SentFrames(), (std::vector<std::string>{"3:115 {2}"}));
  EXPECT_EQ(GameEvents(), (std::vector<std::string>{"8 2"}));
  Frame();
  EXPECT_EQ(header->FindAttackMode(), nullptr) << "a choice closes the menu";
}

TEST_F(AttackModeTest, TheHotKeyStepsTheMenuOrderTopToBottom) {
  // Bound in another order; the buttons stand top to bottom 0 to 6.
  for (int32_t mode = 0; mode <= 6; ++mode) {
    Mode() = mode;
    // Stepping by binding order (4, 0, 3, 1, 2, 5, 6) would give 0 after 4; by height it is 5.
    EXPECT_EQ(Next(), mode == 6 ? 0 : mode + 1) << "after " << mode;
  }
  // No button stands for 9, so there is no place to step from: -1, not the first mode.
  Mode() = 9;
  EXPECT_EQ(Next(), -1);
  Frame();
  EXPECT_EQ(Menus(), 0) << "the menus made to answer are gone";
  EXPECT_TRUE(SentFrames().empty());

  // An open menu answers and stays.
  Click(Of(header, "AttackModeBtn"));
  Frame();
  ASSERT_NE(header->FindAttackMode(), nullptr);
  Mode() = 2;
  EXPECT_EQ(Next(), 3);
  EXPECT_NE(header->FindAttackMode(), nullptr);
}

TEST_F(AttackModeTest, WithoutTheCampButtonModeSixIsOutOfTheCycle) {
  WriteMenuWithout("CampAttack");
  Mode() = 5;
  // Without 6 the last entry is 5, which wraps to 0.
  EXPECT_EQ(Next(), 0);
  Mode() = 6;
  EXPECT_EQ(Next(), -1);
  Click(Of(header, "AttackModeBtn"));
  Frame();
  AttackMode* menu = header->FindAttackMode();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->TryFindChildM("CampAttack"), nullptr);
  std::vector<int32_t> order;
  for (const AttackMode::Entry& e : menu->GetModeOrder())
    order.push_back(e.mode);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(AttackModeTest, NoLocalPlayerOrDisplayGivesNoMode) {
  GameSence::Instance()->SetPlayerSelf(nullptr);
  EXPECT_EQ(Next(), -1);
  // The player returns before the display closes, so the last -1 comes from the missing display
  // alone. The 2 follows the fixture's mode 1.
  GameSence::Instance()->SetPlayerSelf(self.get());
  EXPECT_EQ(Next(), 2);
  CloseHud();
  EXPECT_EQ(Next(), -1);
}

TEST_F(AttackModeTest, ButtonsAtOneHeightKeepTheirBindingOrder) {
  // Every button on one line: the order is the binding order.
  const GameTools::WindowDescription* described = GameTools::FindGameWindow("AttackMode");
  ASSERT_NE(described, nullptr);
  GameTools::WindowDescription flat = *described;
  for (auto& c : flat.controls)
    if (c.name != "GUI_2")
      c.y = 2;
  // The temporary stream closes with this statement, so the file is complete before the menu below
  // is built.
  std::ofstream(Folder().System("GUILayout") / "AttackMode.lay", std::ios::binary | std::ios::trunc)
      << GameTools::GameWindowLayoutText(flat);
  auto* menu = new AttackMode("lookup", header);
  std::vector<int32_t> order;
  for (const AttackMode::Entry& e : menu->GetModeOrder())
    order.push_back(e.mode);
  menu->CloseM();
  EXPECT_EQ(order, (std::vector<int32_t>{4, 0, 3, 1, 2, 5, 6}));
}

} // namespace
} // namespace portrait
