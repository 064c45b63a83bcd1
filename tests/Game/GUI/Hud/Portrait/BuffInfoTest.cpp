// The portrait's buff icons: slots, times, counts, cancelling, the tooltip
// and the small form of the icon.
#include <gtest/gtest.h>

#include "GUI/src/GUITip.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Hud/Portrait/PortraitFixture.h"

namespace portrait {
namespace {

// Puts buffs on the local player, runs an interface frame and reads what the portrait's icons then
// show. The slots are refilled from the buffs still present, so a slot number stands for a
// position and not for a buff. Times depend on the logic clock, which the tests set by hand before
// adding a buff and again before the frame. Mouse tests send screen points taken from the icon's
// picture.
class BuffIconTest : public PortraitTest {
protected:
  BuffInfo* Icon(int32_t slot) { return header->GetBuffIcon(slot); }
  // The expected Icons() entry for slot j, five to a row: slot 7 is column 2 of row 1, so x is 79
  // + 64 = 143 and y is 91 + 45 = 136.
  static std::string At(int32_t id, int32_t j) {
    return std::to_string(id) + "@" + std::to_string(79 + 32 * (j % 5)) + "," + std::to_string(91 + 45 * (j / 5));
  }
  // The centre of the icon's picture on the screen.
  static RDPoint CentreOf(BuffInfo* icon) {
    auto* image = dynamic_cast<RDWnd2DBaseCL*>(icon->TryFindChildM("BuffImage"));
    const RDPoint at = ScreenOf(image);
    return {at.x + image->GetSizeM().width / 2, at.y + image->GetSizeM().height / 2};
  }
};

TEST_F(BuffIconTest, TenShownBuffsTakeTwoRowsAndAGoneBuffFreesItsSlot) {
  AddBuff(1);
  AddBuff(20); // not shown on the portrait: no slot
  for (uint32_t id = 2; id <= 12; ++id)
    AddBuff(id);
  Frame();
  std::vector<std::string> expected;
  for (int32_t j = 0; j < 10; ++j)
    expected.push_back(At(j + 1, j));
  EXPECT_EQ(Icons(), expected);
  BuffInfo* third = Icon(2);

  EndBuff(3);
  Frame();
  expected.clear();
  // With 3 gone, slots 0 and 1 keep buffs 1 and 2, and slot j from 2 on shows j + 2: slot 2 has 4
  // and slot 9 has 11.
  for (int32_t j = 0; j < 10; ++j)
    expected.push_back(At(j < 2 ? j + 1 : j + 2, j));
  EXPECT_EQ(Icons(), expected) << "the later buffs move up, the eleventh comes in";
  EXPECT_EQ(Icon(2), third) << "the slot's icon shows the next buff";

  for (uint32_t id : {4u, 5u, 6u})
    EndBuff(id);
  // Buffs 1, 2 and 7 to 12 remain, eight in all, so slots 8 and 9 empty. The handle is taken
  // before the frame because the icon may be destroyed in it, and a kept pointer could not be
  // asked.
  const uint32_t ninth = Icon(8)->GetHandle();
  Frame();
  EXPECT_EQ(Icons().size(), 8u);
  EXPECT_EQ(Icon(8), nullptr);
  const RDWndBaseCL* gone = RDWndBaseCL::FromHandle(ninth);
  EXPECT_TRUE(gone == nullptr || !const_cast<RDWndBaseCL*>(gone)->IsAliveM()) << "closed by the portrait";
  self->ClearBuff();
  Frame();
  EXPECT_TRUE(Icons().empty());
}

TEST_F(BuffIconTest, TimeTextsCountDownOnTheLogicClock) {
  struct Case {
    uint32_t seconds;
    uint32_t elapsedMs;
    const char* text;
  };
  // The largest unit that fits is shown, without a remainder: 86460 s is "1D". Elapsed time counts
  // in whole seconds, so 61 s after 1999 ms has 60 left and reads "1M", while 60 s after 1000 ms
  // has 59 and reads "59S".
  const Case cases[] = {
      {86400 + 60, 0, "1D"}, {2 * 3600, 0, "2H"}, {3 * 86400, 500, "3D"}, {59, 0, "59S"},
      {60, 0, "1M"},         {61, 1999, "1M"},    {60, 1000, "59S"},
  };
  for (const Case& c : cases) {
    // The frame between clearing and adding empties the slot, so no case can pass on the text of
    // the one before.
    self->ClearBuff();
    Frame();
    SetLogicClock(2000000);
    AddBuff(1, 1, c.seconds);
    SetLogicClock(2000000 + c.elapsedMs);
    Frame();
    ASSERT_NE(Icon(0), nullptr);
    EXPECT_EQ(TextOf(Icon(0), "BuffTime"), c.text) << c.seconds << " s after " << c.elapsedMs << " ms";
  }
  // Below one second left the last text stays.
  SetLogicClock(2000000 + 59500);
  Frame();
  EXPECT_EQ(TextOf(Icon(0), "BuffTime"), "1S");
  SetLogicClock(2000000 + 60000);
  Frame();
  EXPECT_EQ(TextOf(Icon(0), "BuffTime"), "1S");
  SetLogicClock(2000000 + 900000);
  Frame();
  EXPECT_EQ(TextOf(Icon(0), "BuffTime"), "1S");

  // A permanent buff: the infinity sign.
  self->ClearBuff();
  // The default 600 seconds are passed here too, but the row's TimeLimit of 0 decides.
  AddBuff(30, 3);
  Frame();
  EXPECT_EQ(TextOf(Icon(0), "BuffTime"), "∞");
}

TEST_F(BuffIconTest, ACountOnlyWhereTheBuffStacks) {
  AddBuff(1, 4); // stacks to 1
  AddBuff(30, 3);
  Frame();
  EXPECT_EQ(TextOf(Icon(0), "BuffCount"), "") << "the layout's text stays";
  EXPECT_EQ(TextOf(Icon(1), "BuffCount"), "3");
  // Adding a buff already present updates its count in place: it stays in slot 1 and takes no
  // third slot.
  AddBuff(30, 5);
  Frame();
  EXPECT_EQ(TextOf(Icon(1), "BuffCount"), "5");
}

TEST_F(BuffIconTest, ARightClickCancelsOnlyACancellableBuff) {
  AddBuff(1);
  AddBuff(30);
  Frame();
  ASSERT_EQ(Icons().size(), 2u);
  EXPECT_EQ(Icon(0)->GetMouseEnable(), 0);
  EXPECT_EQ(Icon(1)->GetMouseEnable(), 1);
  // Both icons get the same clicks, so the single frame expected below also proves that buff 1
  // sent nothing.
  for (int32_t slot : {0, 1}) {
    const RDPoint at = CentreOf(Icon(slot));
    Mouse(Wnd::kMsgMouseMove, at.x, at.y);
    Mouse(Wnd::kMsgRButtonDown, at.x, at.y, Wnd::kMkRButton);
    Mouse(Wnd::kMsgRButtonUp, at.x, at.y);
  }
  EXPECT_EQ(SentFrames(), (std::vector<std::string>{"3:71 {30}"}));

  // An icon with no buff shown, or one that may not be cancelled, sends
  // nothing however it is asked.
  net.frames.clear();
  // Called directly, OnCancel skips the mouse setting that held back the click on slot 0, so it
  // must refuse by itself.
  auto* bare = new BuffInfo("bare", header);
  bare->OnCancel({});
  Icon(0)->OnCancel({});
  bare->CloseM();
  EXPECT_TRUE(SentFrames().empty());
}

TEST_F(BuffIconTest, AnIconTakingNoClicksStillShowsItsTip) {
  AddBuff(12);
  Frame();
  BuffInfo* icon = Icon(0);
  ASSERT_NE(icon, nullptr);
  auto* image = dynamic_cast<BuffInfoImage*>(icon->TryFindChildM("BuffImage"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetTipFunction(), "tipLayoutFunctionBuff");
  // The tip belongs to the picture, so the pointer has to rest on it and not just on the icon's
  // window.
  const RDPoint at = CentreOf(icon);
  Mouse(Wnd::kMsgMouseMove, at.x, at.y);
  ASSERT_EQ(image->GetTooltips().size(), 1u);
  EXPECT_EQ(image->GetTooltips()[0]->GetParam("BUFFID"), "12");
  EXPECT_TRUE(image->IsPassThrough()) << "set again after the move";
  // A click goes through to the scene.
  EXPECT_TRUE(RDPostMessageGUI(nullptr, Wnd::kMsgLButtonDown, Wnd::kMkLButton, Wnd::MakePointParam(at.x, at.y)));
  EXPECT_TRUE(RDPostMessageGUI(nullptr, Wnd::kMsgLButtonUp, 0, Wnd::MakePointParam(at.x, at.y)));
}

TEST_F(BuffIconTest, ASmallIconMovesItsCountAndTime) {
  AddBuff(30, 2);
  Frame();
  BuffInfo* icon = Icon(0);
  ASSERT_NE(icon, nullptr);
  auto* time = Of(icon, "BuffTime");
  // Read before resizing, because the check at the end is that the style bit flips, whatever the
  // layout set.
  const bool styled = time->HasStyleM(0x400000);
  icon->SetIconSize(16, 16);
  EXPECT_EQ(Of(icon, "BuffImage")->GetSizeM().width, 16);
  EXPECT_EQ(Of(icon, "BuffImage")->GetSizeM().height, 16);
  EXPECT_EQ(Of(icon, "BuffCount")->GetPosM().x, 2);
  EXPECT_EQ(Of(icon, "BuffCount")->GetPosM().y, 2);
  EXPECT_EQ(time->GetPosM().x, 0);
  EXPECT_EQ(time->GetPosM().y, 17);
  EXPECT_NE(time->HasStyleM(0x400000), styled);
}

} // namespace
} // namespace portrait
