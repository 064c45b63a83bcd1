// The chat block list: names added through the input box and deleted by
// row, kept for the run; the window's place and picture; a blocked name's
// lines kept from the chat store through the real router.
#include "tests/Game/GUI/Social/BlockMail/BlockMailFixture.h"

namespace blockmail {
namespace {

TEST_F(BlockMailTest, NamesComeThroughTheInputBoxAndGoByTheirRow) {
  // The chat panel's block button opens the list.
  Press(Hud()->GetChatWindow(), "BlockBtn");
  Settle();
  ASSERT_NE(BlockWindow(), nullptr);
  const size_t sysLines = SysTexts().size();
  const struct {
    const char* typed;
    std::vector<std::string> rows;
  } cases[] = {
      {" bob ", {"bob"}}, {"Me", {"bob"}}, {"bob", {"bob"}}, {"ann", {"bob", "ann"}}, {"cat", {"bob", "ann", "cat"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    AddThroughTheBox(c.typed);
    EXPECT_EQ(BlockRows(), c.rows);
    EXPECT_EQ(ChatBlockListMgr::GetInstance()->Names(), c.rows);
  }
  // Refusals show nothing.
  EXPECT_EQ(SysTexts().size(), sysLines);

  // Delete with no row selected: nothing; with row 1: the second name from
  // list and manager alike.
  RDWnd2DListBoxCL* list = ListOf(BlockWindow(), "BlockList");
  list->SetCurSelM(-1, 0);
  Press(BlockWindow(), "DeleteBtn");
  EXPECT_EQ(BlockRows().size(), 3u);
  list->SetCurSelM(1, 0);
  Press(BlockWindow(), "DeleteBtn");
  const std::vector<std::string> left{"bob", "cat"};
  EXPECT_EQ(BlockRows(), left);
  EXPECT_EQ(ChatBlockListMgr::GetInstance()->Names(), left);

  // Closed by the block button again and reopened: the same names.
  Press(Hud()->GetChatWindow(), "BlockBtn");
  Settle();
  EXPECT_EQ(BlockWindow(), nullptr);
  Forms()->Show(GUIFormWindow::ChatBlockListWnd);
  Settle();
  EXPECT_EQ(BlockRows(), left);
}

TEST_F(BlockMailTest, TheManagerRefusesEmptyNamesAndRowsOutsideItsList) {
  ChatBlockListMgr fresh;
  EXPECT_TRUE(fresh.Names().empty());
  EXPECT_FALSE(fresh.Add(""));
  EXPECT_FALSE(fresh.IsBlocked(""));
  EXPECT_TRUE(fresh.Add("Bob"));
  EXPECT_FALSE(fresh.Add("Bob"));
  // Names compare byte for byte.
  EXPECT_FALSE(fresh.IsBlocked("bob"));
  EXPECT_TRUE(fresh.IsBlocked("Bob"));
  for (int index : {-1, 1, INT32_MAX})
    EXPECT_FALSE(fresh.RemoveAt(index)) << index;
  EXPECT_TRUE(fresh.RemoveAt(0));
  EXPECT_FALSE(fresh.IsBlocked("Bob"));
}

TEST_F(BlockMailTest, TheListStandsOnTheChatPanelAndTakesOnlyAPictureTheCanvasHas) {
  Forms()->Show(GUIFormWindow::ChatBlockListWnd);
  Settle();
  ChatBlockListWnd* window = BlockWindow();
  ASSERT_NE(window, nullptr);
  const RDPoint chat = Hud()->GetChatWindow()->GetPosInScreenM(0, 0);
  const RDSize size = window->GetSizeM();
  EXPECT_EQ(window->GetPosM().x, chat.x);
  EXPECT_EQ(window->GetPosM().y + size.height, chat.y);
  window->SetImageID(123456789);
  EXPECT_EQ(window->GetImageID(), 0u);
  EXPECT_EQ(window->GetSizeM().width, size.width);
  EXPECT_EQ(window->GetSizeM().height, size.height);
  // The loudspeaker strip's picture: 400 x 24.
  window->SetImageID(1991000120);
  EXPECT_EQ(window->GetImageID(), 1991000120u);
  EXPECT_EQ(window->GetSizeM().width, 400);
  EXPECT_EQ(window->GetSizeM().height, 24);
}

TEST_F(BlockMailTest, ABlockedNameIsSilentOnChannelsAndTheLoudspeakerButNotInPrivate) {
  Forms()->Show(GUIFormWindow::ChatBlockListWnd);
  Settle();
  ASSERT_TRUE(BlockWindow()->AddToChatBlockList("bob"));
  const auto spokenBy = [](const std::string& name) {
    int n = 0;
    for (const auto& line : CChatDataMgr::GetInstance()->GetLines())
      n += std::string(line.name) == name ? 1 : 0;
    return n;
  };
  for (const std::string& who : {std::string("bob"), std::string("ann")}) {
    Receive("2:3 f1=1 f2.f1=\"" + who + "\" f2.f2=\"near\"");
    Receive("2:63 f1=\"" + who + "\" f2=\"loud\"");
  }
  EXPECT_EQ(spokenBy("bob"), 0);
  EXPECT_EQ(spokenBy("ann"), 2);
  // Private lines go to the friend store, which keeps bob's.
  PrivateLine("bob", "psst");
  EXPECT_EQ(BarNames(), std::vector<std::string>{"bob!"});
}

} // namespace
} // namespace blockmail
