// The target portrait (what it shows of a player or a monster, closing
// itself, its menu) and the minimised chats' strip.
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Util/Clipboard.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/FriendChatMinWnd.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "Game/GUI/Hud/Team/TeamFixture.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace hudteam {
namespace {

// Adds to the team fixture the steps of a selection and ways to read what the portrait sent and
// how many of its windows are open.
class TargetTest : public TeamTest {
protected:
  // As the local player's selection does.
  static void Select(uint64_t id) {
    WindowManagerSeam& windows = Seams::WindowManager();
    // The window is shown first, then given its id. Both calls are made on every selection, even
    // when the portrait is already open.
    windows.GUIFormManager_ShowOtherRoleHeadInfo();
    windows.GUIFormManager_SetOtherRoleHeadInfo(id);
  }
  // The name a sent 3:119 carries (a u16 length, then the bytes).
  std::string SentName(size_t index) const {
    const std::vector<uint8_t>& f = net.frames.at(index);
    if (f.size() < 10)
      return "<short>";
    // The length is little-endian in bytes 8 and 9, and the text starts at byte 10. For "rival"
    // that is 5 and 0, a frame of at least 15 bytes.
    const size_t length = size_t(f[8] | f[9] << 8);
    // The length is compared with the frame before the text is cut out, so a truncated frame gives
    // "<short>" and no read past its end.
    return f.size() < 10 + length ? "<short>" : std::string(f.begin() + 10, f.begin() + 10 + long(length));
  }
  static OtherRoleHeadInfo* Target() { return Forms()->GetOtherRoleHeadInfo(); }
  // The target portraits on the desktop.
  static int TargetWindows() {
    int n = 0;
    // Only living windows count: one that is closed but still in the desktop's list is passed
    // over.
    for (RDWndBaseCL* child : RDGetDeskTop()->GetChildListM())
      if (child->GetNameM() == OtherRoleHeadInfo::kFormName && child->IsAliveM())
        ++n;
    return n;
  }
};

TEST_F(TargetTest, SelectedPlayerShowsTopCentreUntilItDiesOrLeaves) {
  // The id needs more than 32 bits, so a path that cut it short would miss the player. Health is
  // 40 of 80.
  PlacePlayer(0x100000002ull, "rival", 27, 40, 80, 2, 6);
  Select(0x100000002ull);
  Frame();
  OtherRoleHeadInfo* t = Target();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetPosM().x, (1024 - t->GetSizeM().width) / 2);
  EXPECT_EQ(t->GetPosM().y, 0);
  EXPECT_EQ(TextOf(t, "RoleName"), "rival");
  EXPECT_EQ(TextOf(t, "Level"), "27");
  EXPECT_EQ(Of<RDWnd2DImageCL>(t, "HeaderImage")->GetImageID(), 1989905006u);
  auto* hp = Of<RDWnd2DImageCL>(t, "RoleHP");
  // 40 of 80 health shows the left half of the bar's picture.
  EXPECT_EQ(hp->GetPart().right, hp->GetSizeM().width / 2);

  // Selected frame after frame: one window.
  for (int i = 0; i < 600; ++i) {
    Select(0x100000002ull);
    Frame();
  }
  EXPECT_EQ(TargetWindows(), 1);
  // The same pointer as before: selecting again refreshes the open portrait and does not replace
  // it.
  EXPECT_EQ(Target(), t);

  // Dead: gone the next frame.
  GameSence::Instance()->FindPlayer(0x100000002ull)->SetAlive(0);
  Frame();
  Frame();
  EXPECT_EQ(Target(), nullptr);
  EXPECT_EQ(TargetWindows(), 0);

  // Left the scene: the same.
  GameSence::Instance()->FindPlayer(0x100000002ull)->SetAlive(1);
  // The first portrait has closed, so the old pointer is not used again and the new one is read
  // through Target().
  Select(0x100000002ull);
  Frame();
  ASSERT_NE(Target(), nullptr);
  GameSence::Instance()->RemovePlayer(0x100000002ull);
  Frame();
  Frame();
  EXPECT_EQ(Target(), nullptr);

  // The selection's cancel closes it.
  PlacePlayer(0x100000003ull, "other", 5);
  Select(0x100000003ull);
  Frame();
  ASSERT_NE(Target(), nullptr);
  Seams::WindowManager().GUIFormManager_HideOtherRoleHeadInfo();
  Frame();
  EXPECT_EQ(TargetWindows(), 0);
}

TEST_F(TargetTest, NamesFacesAndLevelsOfMonstersAndTransformedPlayers) {
  // The scene id ends in 7 while the table row is 5. Name, level and face must come from the row:
  // Wolf, 12 and its picture.
  PlaceMonster(kMonsterBits | 7, 5, 30, 60);
  Select(kMonsterBits | 7);
  Frame();
  OtherRoleHeadInfo* t = Target();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TextOf(t, "RoleName"), "Wolf");
  EXPECT_EQ(TextOf(t, "Level"), "12");
  EXPECT_EQ(Of<RDWnd2DImageCL>(t, "HeaderImage")->GetImageID(), 1991000790u);

  // A monster its table lacks: -1, no name, the face stays.
  PlaceMonster(kMonsterBits | 8, 99);
  Select(kMonsterBits | 8);
  Frame();
  // The pointer is still good here, because a new target refills the open portrait.
  EXPECT_EQ(TextOf(t, "RoleName"), "");
  EXPECT_EQ(TextOf(t, "Level"), "-1");
  EXPECT_EQ(Of<RDWnd2DImageCL>(t, "HeaderImage")->GetImageID(), 1991000790u);

  struct Case {
    uint32_t buff;
    const char* name;
    const char* level;
  };
  // Buffs 40, 41 and 42 bring on appearances 7, 9 and 10 of the fixture. Only 7 sets a level, 33;
  // the other two have 0 there, so the player's own 8 stays.
  const Case cases[] = {
      {40, "wolf", "33"}, // both show-name flags: the appearance's name and level
      {41, "", "8"},      // the first flag 0: no name
      {42, "rival", "8"}, // only the first flag: the own name
  };
  for (const Case& c : cases) {
    // A fresh player for each case, so that the buff of the case before is gone. The first pass
    // finds nobody to remove.
    GameSence::Instance()->RemovePlayer(0x100000002ull);
    CPlayer* rival = PlacePlayer(0x100000002ull, "rival", 8);
    GiveBuff(rival, c.buff);
    Select(0x100000002ull);
    Frame();
    EXPECT_EQ(TextOf(Target(), "RoleName"), c.name) << c.buff;
    EXPECT_EQ(TextOf(Target(), "Level"), c.level) << c.buff;
  }
}

TEST_F(TargetTest, TheMenuOpensOnPlayersOnly) {
  PlaceMonster(kMonsterBits | 7, 5);
  Select(kMonsterBits | 7);
  Frame();
  OtherHeaderMenu* menu = Target()->GetMenu();
  ASSERT_NE(menu, nullptr);
  // The menu and its nine items exist for a monster too. Only the opening is refused.
  EXPECT_EQ(menu->GetItems().size(), 9u);
  Target()->OnHeaderRBtn(EventDataD());
  EXPECT_FALSE(menu->IsVisibleM()) << "a monster's id";

  CPlayer* ghost = PlacePlayer(0x100000004ull, "ghost", 3);
  // Buff 41 brings on appearance 9, whose row switches the right-click menu off. The id alone
  // would have allowed it.
  GiveBuff(ghost, 41);
  Select(0x100000004ull);
  Frame();
  Target()->OnHeaderRBtn(EventDataD());
  EXPECT_FALSE(Target()->GetMenu()->IsVisibleM()) << "the appearance turns the menu off";

  PlacePlayer(0x100000002ull, "rival", 8);
  Select(0x100000002ull);
  Frame();
  Target()->OnHeaderRBtn(EventDataD());
  EXPECT_TRUE(Target()->GetMenu()->IsVisibleM());
  // Opening the menu stores the target's id in it, and the items act on that id.
  EXPECT_EQ(Target()->GetMenu()->targetId, 0x100000002ull);
}

TEST_F(TargetTest, EachItemReachesTheTargetPlayer) {
  PlacePlayer(0x100000002ull, "rival", 8);
  Select(0x100000002ull);
  Frame();
  OtherHeaderMenu* menu = Target()->GetMenu();
  Target()->OnHeaderRBtn(EventDataD());
  // Whatever selecting and opening left behind is dropped, so the checks below see only what the
  // items do.
  net.frames.clear();
  state.calls.clear();
  state.lines.clear();
  // Calls the handler as a click would, with the item's index as the event's first number.
  auto choose = [&](int32_t item) { menu->OnMenuItem(EventDataD(menu, item, 0, 0)); };

  choose(0);
  ASSERT_EQ(net.frames.size(), 1u);
  // Bytes 6 and 7 hold the message number, low byte first.
  EXPECT_EQ(net.frames[0][6] | net.frames[0][7] << 8, 119);
  EXPECT_EQ(SentName(0), "rival");

  choose(1);
  // The chat input is only prepared with the name and a space, ready for the text.
  EXPECT_EQ(Hud()->GetChatWindow()->GetInput()->GetTextM(), "/rival ");
  choose(2);
  choose(3);
  choose(5);
  choose(7);
  // The trade request carries the full id, 0x100000002 in decimal, while the other three carry the
  // name.
  EXPECT_EQ(state.calls, (std::vector<std::string>{"trade 4294967298", "team rival", "friend rival", "black rival"}));
  choose(4);
  EXPECT_EQ(self->GetFollowPlayerID(), 0x100000002ull);
  choose(6);
  EXPECT_NE(std::find(state.lines.begin(), state.lines.end(), "你没有行会。"), state.lines.end())
      << "the guild store answers for itself";
  state.lines.clear();
  choose(8);
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "rival");
  EXPECT_EQ(state.lines, (std::vector<std::string>{OtherHeaderMenu::kCopiedLine}));

  // The target gone: nothing at all.
  GameSence::Instance()->RemovePlayer(0x100000002ull);
  net.frames.clear();
  state.calls.clear();
  state.lines.clear();
  for (int32_t item = 0; item < OtherHeaderMenu::kItemCount; ++item)
    choose(item);
  EXPECT_TRUE(net.frames.empty());
  EXPECT_TRUE(state.calls.empty());
  EXPECT_TRUE(state.lines.empty());
}

TEST_F(TargetTest, ViewInformationCutsALongNameAtAWholeCharacter) {
  // 30 bytes and a two-byte character: the field keeps 31 bytes at most.
  const std::string name = std::string(29, 'a') + "\xB0\xA1" + "b";
  CPlayer* rival = PlacePlayer(0x100000002ull, "x", 8);
  // 29 letters, a two-byte character and a "b" make 32 bytes, copied without a terminator. Only 31
  // can be sent, so the "b" goes and the character, at bytes 30 and 31, stays whole.
  std::memcpy(rival->GetProperty()->GetProp().name, name.data(), 32);
  Select(0x100000002ull);
  Frame();
  net.frames.clear();
  // The id is set by hand, so the item runs without the menu having been opened.
  Target()->GetMenu()->targetId = 0x100000002ull;
  Target()->GetMenu()->RunItem(0);
  ASSERT_EQ(net.frames.size(), 1u);
  EXPECT_EQ(SentName(0), std::string(29, 'a') + "\xB0\xA1");
}

class MinimisedChatsTest : public TeamTest {
protected:
  void TearDown() override {
    // The friend store outlives the test, so chats opened by a click are closed here. The six
    // names are all that Add hands out in these tests.
    for (const char* name : {"n0", "n1", "n2", "n3", "n4", "n5"})
      CFriendDataMgr::GetInstance()->CloseChatWindow(name);
    TeamTest::TearDown();
  }
  FriendChatMinWnd* Strip() { return Hud()->GetFriendChatMinWnd(); }
  // The captions of the shown slots from the lowest up.
  std::vector<std::string> Slots() {
    std::vector<std::string> out;
    // Hidden slots are skipped, so the length of the list is the number of names on show.
    for (int32_t i = 0; i < FriendChatMinWnd::kSlots; ++i)
      if (Strip()->GetSlot(i)->IsVisibleM())
        out.push_back(Strip()->GetSlot(i)->GetTextM());
    return out;
  }
  void Add(int n) {
    // Counting starts at n0 on every call, so a second call repeats the earlier names before it
    // adds new ones.
    for (int i = 0; i < n; ++i)
      Seams::WindowManager().FriendChatMinWnd_AddName(Strip(), "n" + std::to_string(i));
  }
};

TEST_F(MinimisedChatsTest, FiveOldestLowestSixNewestLowestAndScrolling) {
  Add(5);
  EXPECT_TRUE(Shown(Strip()));
  // Up to five names fit without scrolling, and the oldest stays lowest.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"n0", "n1", "n2", "n3", "n4"}));
  EXPECT_FALSE(Of<RDWnd2DButtonCL>(Strip(), "UpBtn")->IsVisibleM());

  Add(6); // n0-n4 again change nothing
  // With a sixth name the order turns round: the newest is lowest, and n0 no longer fits.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"n5", "n4", "n3", "n2", "n1"}));
  EXPECT_TRUE(Of<RDWnd2DButtonCL>(Strip(), "UpBtn")->IsVisibleM());
  EXPECT_TRUE(Of<RDWnd2DButtonCL>(Strip(), "DownBtn")->IsVisibleM());
  for (int i = 0; i < 3; ++i)
    Strip()->OnUp(EventDataD());
  // Six names less five slots leave one step, so the second and third presses change nothing.
  EXPECT_EQ(Strip()->GetOffset(), 1) << "clamped to count - 5";
  EXPECT_EQ(Slots(), (std::vector<std::string>{"n4", "n3", "n2", "n1", "n0"}));
  for (int i = 0; i < 3; ++i)
    Strip()->OnDown(EventDataD());
  EXPECT_EQ(Strip()->GetOffset(), 0);

  for (int i = 0; i < 6; ++i)
    Seams::WindowManager().FriendChatMinWnd_RemoveName(Strip(), "n" + std::to_string(i));
  EXPECT_FALSE(Shown(Strip())) << "the last removal hides the strip";
}

TEST_F(MinimisedChatsTest, UnreadNamesBlinkAndAClickBringsTheChatBack) {
  Add(2);
  Seams::WindowManager().FriendChatMinWnd_AddWaiting(Strip(), "n1");
  Seams::WindowManager().FriendChatMinWnd_AddWaiting(Strip(), "n1");
  // A name waiting twice is listed once.
  EXPECT_EQ(Strip()->GetUnread(), (std::vector<std::string>{"n1"}));
  // With two names the oldest is lowest, so n1 sits in slot 1.
  RDWnd2DButtonCL* slot = Strip()->GetSlot(1);
  ASSERT_EQ(slot->GetTextM(), "n1");
  std::vector<bool> marks;
  for (int i = 0; i < 4; ++i) {
    // Each pass moves the clock just over half a second, enough to turn the mark once.
    SetLogicClock(GetLogicClock() + 501);
    Frame();
    marks.push_back(slot->GetIsActivePageBtn());
  }
  EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(Strip()->GetSlot(0)->GetIsActivePageBtn());

  Strip()->OnSlot(EventDataD(slot, 0, 0, 0));
  EXPECT_NE(CFriendDataMgr::GetInstance()->FindChatWindow("n1"), nullptr);
  // The click opens the chat and takes the name out of both lists, the shown and the unread.
  EXPECT_EQ(Strip()->GetNames(), (std::vector<std::string>{"n0"}));
  EXPECT_TRUE(Strip()->GetUnread().empty());

  // Minimised again: it no longer blinks.
  Seams::WindowManager().FriendChatMinWnd_AddName(Strip(), "n1");
  SetLogicClock(GetLogicClock() + 501);
  Frame();
  EXPECT_FALSE(Strip()->GetSlot(1)->GetIsActivePageBtn());
}

// Waiting chats from a flood of senders: the newest hundred names stay,
// each once; an unread name pushed out takes its mark with it.
TEST_F(MinimisedChatsTest, AFloodOfSendersKeepsTheNewestNames) {
  for (int i = 0; i < 250; ++i)
    Seams::WindowManager().FriendChatMinWnd_AddWaiting(Strip(), "s" + std::to_string(i));
  // A repeat of the newest sender must neither add an entry nor push one out.
  Seams::WindowManager().FriendChatMinWnd_AddWaiting(Strip(), "s249");
  const std::vector<std::string>& names = Strip()->GetNames();
  ASSERT_EQ(names.size(), FriendChatMinWnd::kMaxNames);
  // 250 senders less the 100 kept leave s150 as the oldest.
  EXPECT_EQ(names.front(), "s150");
  EXPECT_EQ(names.back(), "s249");
  // The unread list is as long as the list of names, so the marks of s0 to s149 went with them.
  EXPECT_EQ(Strip()->GetUnread().size(), FriendChatMinWnd::kMaxNames);
  EXPECT_EQ(Strip()->GetUnread().front(), "s150");
  EXPECT_EQ(Slots().front(), "s249");
  // Goes over a copy, because each removal changes the list that the reference above looks at.
  for (const std::string& name : std::vector<std::string>(names))
    Seams::WindowManager().FriendChatMinWnd_RemoveName(Strip(), name);
}

} // namespace
} // namespace hudteam
