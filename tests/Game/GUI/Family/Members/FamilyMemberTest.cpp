// The family window's member page: the officers' buttons by the player's
// title, the title list and the member requests it sends, the member grid
// page by page, the search, the details window, the management buttons,
// the member menu, the chosen member kept by value across answers, and
// hostile answers. The family store is filled by the chat centre's messages
// through the real router; what the page sends is read back from the
// session manager's frames.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Util/Clipboard.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Family/FamilyApplierWnd.h"
#include "Game/GUI/Family/FamilyMemberInfoWnd.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyMemberWndMenu.h"
#include "Game/GUI/Family/FamilyTitleWnd.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Seams/ChatLine.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Family/FamilyWindowFixture.h"
#include "tools/TableCommands.h"

namespace {

using namespace familywnd;

// One member as Members writes it into a 2:30 answer. The order in braces is id, name, online,
// title, level, so {8, "Ann", 1, 5, 42} is an online member with title 5 at level 42, and {8,
// "Ann"} falls back to online, title 0 and level 30.
struct MemberRow {
  uint64_t id;
  std::string name;
  int online = 1;
  int title = 0;
  int level = 30;
};

// Adds the prompt table and the member page's helpers to the family fixture. The helpers look the
// window, page and controls up again on each call, so a test may close or refill them between two
// calls without keeping an old pointer.
class FamilyMemberTest : public FamilyTest {
protected:
  void SetUp() override {
    FamilyTest::SetUp();
    // The client messages the page shows, as message boxes.
    std::string prompts;
    // Builds one JSON row per message code, with a comma before each row but the first. The
    // content is "p" and the code, so a box reading "p100151" tells which message was chosen.
    for (int code : {100151, 100152, 100153})
      prompts += std::string(prompts.empty() ? "" : ",") + "{\"Type\":3,\"Content\":\"p" + std::to_string(code) +
                 "\",\"Code\":" + std::to_string(code) + "}";
    const std::string folder = Os::ToSystemPath(Folder().Path() + "\\memberdb");
    GameTools::WriteTableFiles("{\"Prompt\":[" + prompts + "]}", folder, "xml");
    // An earlier table is dropped before the new one is made and read, so the lookups of this test
    // see these three rows and nothing left over.
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(TableId::Prompt).xmlBase + ".xml", *GetTable(TableId::Prompt));
  }
  void TearDown() override {
    // Goes before the base class's tear-down, the reverse of the order in SetUp.
    DestroyTable(TableId::Prompt);
    FamilyTest::TearDown();
  }

  // Titles (2:29) of (id, name).
  static void Titles(const std::vector<std::pair<int, std::string>>& titles) {
    // The count goes first, then one indexed entry per title. A single {0, "Member"} gives: 2:29
    // f1=1 f2[0].f1=0 f2[0].f2="Member".
    std::string text = "2:29 f1=" + std::to_string(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
      // The prefix begins with a blank, so it also separates a field from the one before it.
      const std::string p = " f2[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(titles[i].first) + p + "f2=" + QuoteMessageText(titles[i].second);
    }
    ReceiveMessageText(text);
  }
  // Four titles are enough for the page to list them; with three the list stays empty, as the
  // titles test shows. Member is sent first but listed last, so row 3 is title 0 and row 0 is the
  // leader's.
  static void FourTitles() { Titles({{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}}); }
  // A member answer (2:30) with its total.
  static void Members(int64_t total, const std::vector<MemberRow>& rows) {
    // The total is separate from the number of rows, so a test can announce 25 members and send
    // three. The cast writes a negative total as its unsigned 32 bits: -5 becomes 4294967291.
    std::string text = "2:30 f1=" + std::to_string(uint32_t(total)) + " f3=" + std::to_string(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      const MemberRow& r = rows[i];
      // The fixed 11, 22 and 33 and the creation time are what the details window shows in Edit3
      // to Edit6. They differ from one another so that swapped fields would be noticed.
      text += p + "f1=" + std::to_string(r.id) + p + "f2=" + QuoteMessageText(r.name) + p +
              "f3=" + std::to_string(r.level) + p + "f6=" + std::to_string(r.title) + p + "f7=11" + p + "f8=22" + p +
              "f9=33" + p + "f10=" + std::to_string(kFamilyCreated) + p + "f12=" + std::to_string(r.online);
    }
    ReceiveMessageText(text);
  }
  // Members with ids from 100 and names M00, M01 and so on. Even numbers are offline and odd ones
  // online, which lets the grid test work out a cell's colour from its index.
  static std::vector<MemberRow> Named(int count) {
    std::vector<MemberRow> rows;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "M%02d", i);
      rows.push_back({uint64_t(100 + i), name, i % 2});
    }
    return rows;
  }
  // The leader's family with its titles, on the member page.
  FamilyMemberWnd* OpenPage(int title = 1) {
    // The family comes before the window is opened, so the page starts with the rights of the
    // given title. The result is null if the window did not open, hence the check at the start of
    // each test.
    Family(5, "Meadow Guard", 30, kFamilyCreated, title);
    if (OpenWindow() == nullptr)
      return nullptr;
    Press(Window(), "FamilyMemberPage");
    FourTitles();
    // Drops what was sent by opening the window, changing the tab and receiving the titles, so a
    // test reads back its own requests alone.
    Sent();
    return Page();
  }
  static FamilyMemberWnd* Page() { return Window() != nullptr ? Window()->GetFamilyMemberWnd() : nullptr; }
  // Null when the control is missing or is no list box.
  static RDWnd2DListBoxCL* List(const char* name) { return dynamic_cast<RDWnd2DListBoxCL*>(Child(Page(), name)); }
  static std::string Text(RDWndBaseCL* parent, const char* name) {
    RDWnd2DBaseCL* control = Child(parent, name);
    return control != nullptr ? control->GetTextM() : "<none>";
  }
  static bool Enabled(RDWndBaseCL* parent, const char* name) {
    RDWnd2DBaseCL* control = Child(parent, name);
    // A missing control reads as disabled.
    return control != nullptr && control->IsEnableM();
  }
  // The centre of a cell of the member grid on the screen.
  static RDPoint CellPoint(int32_t row, int32_t column) {
    // The row is counted from the top of the list without any scroll offset, so the cell asked for
    // must be in view. With rows 20 high, row 1 is hit 1 * 20 + 10 = 30 below the list's top.
    RDWnd2DListBoxCL* list = List("MembersLB");
    const RDPoint at = ScreenOf(list);
    const int32_t height = list->GetRowHeightM();
    const int32_t start = list->GetColumnPos(column);
    // A column ends where the next one starts; the last has no next one and ends at the list's
    // width.
    const int32_t end = column + 1 < list->GetColumnCount() ? list->GetColumnPos(column + 1) : list->GetSizeM().width;
    return {at.x + (start + end) / 2, at.y + row * height + height / 2};
  }
  static void ClickCell(int32_t row, int32_t column, bool right = false) {
    // Let pending updates run first, so that the point is computed from the places the window ends
    // up with.
    Settle();
    const RDPoint at = CellPoint(row, column);
    Mouse(Wnd::kMsgMouseMove, at.x, at.y);
    // The press carries the flag of the held button and the release carries none, as in Windows
    // mouse messages. The move before it puts the pointer on the cell.
    Mouse(right ? Wnd::kMsgRButtonDown : Wnd::kMsgLButtonDown, at.x, at.y, right ? Wnd::kMkRButton : Wnd::kMkLButton);
    Mouse(right ? Wnd::kMsgRButtonUp : Wnd::kMsgLButtonUp, at.x, at.y);
  }
  static FamilyMemberInfoWnd* Info() { return Page() != nullptr ? Page()->GetInfoWnd() : nullptr; }
  // An empty string means that no message box is open. The case tables below use "" in that sense.
  static std::string BoxText() {
    MessageBoxCL* box = OnDesktop<MessageBoxCL>();
    return box != nullptr ? box->GetMessageText() : std::string();
  }
  static void CloseBoxes() {
    // A round closes at most one box of each kind and then settles, so the next lookup finds the
    // one behind it. Eight rounds bound the loop should a box refuse to go.
    for (int i = 0; i < 8; ++i) {
      if (MessageBoxCL* box = OnDesktop<MessageBoxCL>())
        box->CloseM();
      if (InputBoxCL* box = OnDesktop<InputBoxCL>())
        box->CloseM();
      Settle();
    }
  }
  // The member request in the centre's text form.
  static std::string Ask(int command, int start, int title, const std::string& name) {
    // f2 is the index of the first member wanted and f3 the page size of 24. Ask(8, 24, 0, "") is
    // therefore the second page of title 0 without a search word; command 512 takes the place of 8
    // when only online members are wanted.
    return "2:26 f1=" + std::to_string(command) + " f2=" + std::to_string(start) +
           " f3=24 f4=" + std::to_string(title) + " f5=" + QuoteMessageText(name);
  }
};

// The leader manages but cannot quit, the vice-leader may do both, and other titles may only quit.
// The first case has title 1 but family id 0, so the title alone must give no rights.
TEST_F(FamilyMemberTest, TheOfficersButtonsFollowThePlayersTitle) {
  struct Case {
    const char* who;
    uint64_t family;
    int title;
    bool manage, quit;
  } cases[] = {
      {"no family", 0, 1, false, false}, {"leader", 5, 1, true, false},  {"vice-leader", 5, 2, true, true},
      {"member", 5, 0, false, true},     {"title 7", 5, 7, false, true},
  };
  // The page is opened once and the family message changes under it, so the buttons have to follow
  // while the window is showing.
  ASSERT_NE(OpenPage(), nullptr);
  const char* managed[] = {"TitleSetBtn", "TitleEditBtn", "TitleResetBtn", "AddMemberBtn", "DelMemberBtn"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    Family(c.family, c.family ? "Meadow Guard" : "", 30, 0, c.title);
    // A frame on: the buttons stay as the rights say.
    Settle();
    for (const char* button : managed)
      EXPECT_EQ(Enabled(Page(), button), c.manage) << button;
    EXPECT_EQ(Enabled(Window(), "ApplyListBtn"), c.manage);
    EXPECT_EQ(Enabled(Page(), "QuitMemberBtn"), c.quit);
    // The count is taken from the family message whatever the rights are, so it reads 30 in the
    // case without a family too.
    EXPECT_EQ(Text(Page(), "MemberNumEdit"), "成员数量: 30");
  }
}

TEST_F(FamilyMemberTest, TitleAndApplicantWindowsHoldTheirButtonsWhileOpen) {
  // The applicant window as a plain window, to see it opened and closed.
  const bool applierBuilt = Forms()->HasMaker(GUIFormWindow::FamilyApplierWnd);
  if (!applierBuilt) {
    GUIFormManager::Maker maker;
    maker.make = [](const std::string& name) -> RDWnd2DBaseCL* { return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0); };
    // The typed pointer is the plain window itself. It is no FamilyApplierWnd, so the test may
    // compare it with null but must not call anything on it.
    maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
    Forms()->RegisterCreator(GUIFormWindow::FamilyApplierWnd, maker);
  }
  ASSERT_NE(OpenPage(), nullptr);
  Members(2, {{8, "Ann", 1, 5}, {7, "Me", 1, 1}});
  // Edit mode without a member; assigning a title with a copy of Ann.
  Press(Page(), "TitleEditBtn");
  ASSERT_NE(Forms()->GetFamilyTitleWnd(), nullptr);
  EXPECT_EQ(Forms()->GetFamilyTitleWnd()->GetMode(), FamilyTitleWnd::kEditMode);
  EXPECT_EQ(Forms()->GetFamilyTitleWnd()->GetMemberId(), 0u);
  for (const char* button : {"TitleSetBtn", "TitleEditBtn", "TitleResetBtn"})
    EXPECT_FALSE(Enabled(Page(), button)) << button;
  Forms()->CloseFamilyTitleWnd();
  // The buttons come back on an update after the title window has gone, not in the call that
  // closes it.
  Settle();
  for (const char* button : {"TitleSetBtn", "TitleEditBtn", "TitleResetBtn"})
    EXPECT_TRUE(Enabled(Page(), button)) << button;

  // Nobody is chosen yet, so the press gives message 100153 and opens no title window.
  Press(Page(), "TitleSetBtn");
  EXPECT_EQ(BoxText(), "p100153");
  EXPECT_EQ(Forms()->GetFamilyTitleWnd(), nullptr);
  CloseBoxes();
  // The first cell holds the first member of the answer, Ann with id 8.
  ClickCell(0, 0);
  Press(Page(), "TitleSetBtn");
  ASSERT_NE(Forms()->GetFamilyTitleWnd(), nullptr);
  EXPECT_EQ(Forms()->GetFamilyTitleWnd()->GetMode(), FamilyTitleWnd::kAssignMode);
  EXPECT_EQ(Forms()->GetFamilyTitleWnd()->GetMemberId(), 8u);
  // Its copy outlives the page's answer.
  Members(1, {{9, "Bob"}});
  EXPECT_EQ(Forms()->GetFamilyTitleWnd()->GetMemberId(), 8u);
  // The new answer must not free the button while the title window is still open.
  EXPECT_FALSE(Enabled(Page(), "TitleSetBtn"));
  Forms()->CloseFamilyTitleWnd();
  Settle();
  EXPECT_TRUE(Enabled(Page(), "TitleSetBtn"));

  Press(Window(), "ApplyListBtn");
  EXPECT_NE(Forms()->GetFamilyApplierWnd(), nullptr);
  Settle();
  EXPECT_FALSE(Enabled(Window(), "ApplyListBtn"));
  Forms()->CloseFamilyApplierWnd();
  Settle();
  EXPECT_TRUE(Enabled(Window(), "ApplyListBtn"));
  // An empty maker takes the registration back, so later tests find the form manager as it was.
  if (!applierBuilt)
    Forms()->RegisterCreator(GUIFormWindow::FamilyApplierWnd, {});
}

TEST_F(FamilyMemberTest, TitlesListTheOrdinaryMembersLastAndAskForThem) {
  // rows is the title list from top to bottom and sent the requests the answer sets off. Titles
  // are listed by rising id with id 0 at the end: Scout, id 7, arrives first but stands between
  // Elder and Member.
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> titles;
    bool online;
    std::vector<std::string> rows;
    std::vector<std::string> sent;
  } cases[] = {
      {"three titles", {{0, "Member"}, {1, "Leader"}, {2, "Vice"}}, false, {}, {}},
      {"four titles",
       {{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}},
       false,
       {"Leader", "Vice", "Elder", "Member"},
       {Ask(8, 0, 0, "")}},
      {"online only",
       {{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}},
       true,
       {"Leader", "Vice", "Elder", "Member"},
       {Ask(512, 0, 0, "")}},
      {"a title of its own",
       {{7, "Scout"}, {0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}},
       false,
       {"Leader", "Vice", "Elder", "Scout", "Member"},
       {Ask(8, 0, 0, "")}},
  };
  ASSERT_NE(OpenPage(), nullptr);
  auto* online = dynamic_cast<RDWnd2DCheckCL*>(Child(Window(), "ShowOnlineCB"));
  ASSERT_NE(online, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mark is set before the frames are dropped, so anything it sends is not counted with the
    // request that follows the titles.
    online->SetCheckM(c.online);
    Sent();
    // The page already lists the four titles from OpenPage, so the first case also shows that an
    // answer of three empties the list and asks for nothing.
    Titles(c.titles);
    EXPECT_EQ(Rows(Page(), "TitlesLB"), c.rows);
    EXPECT_EQ(Sent(), c.sent);
    if (!c.rows.empty())
      EXPECT_EQ(List("TitlesLB")->GetCurSelM().y, int32_t(c.rows.size()) - 1);
  }
  // Choosing another title asks for its first page.
  Titles({{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}});
  online->SetCheckM(false);
  Sent();
  // Row 2 is Elder with id 3, so the request must carry the title's id and not its row.
  List("TitlesLB")->SetCurSelM(2, 0);
  EXPECT_EQ(Sent(), std::vector<std::string>{Ask(8, 0, 3, "")});
}

TEST_F(FamilyMemberTest, PagesFollowTheTotalAndPagingFollowsTheTitle) {
  ASSERT_NE(OpenPage(), nullptr);
  // Pages are the total divided by 24, rounded up: 24 gives 1, 25 gives 2, and 2147483647 = 24 *
  // 89478485 + 7 gives 89478486. Adding 23 before dividing would overflow a 32-bit int in that
  // last case.
  struct Case {
    int64_t total;
    const char* page;
    bool prev, next;
  } cases[] = {
      {0, "0/0", false, false},
      {24, "1/1", false, false},
      {25, "1/2", false, true},
      // Hostile totals: no pages below zero, no overflow near the limit.
      {-5, "0/0", false, false},
      {2147483647, "1/89478486", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // Going to another title and back to Member starts again at the first page, whatever page or
    // answer the case before left.
    List("TitlesLB")->SetCurSelM(0, 0);
    List("TitlesLB")->SetCurSelM(3, 0);
    // A total of 0 with names would be a search answer.
    Members(c.total, Named(c.total == 0 ? 0 : 3));
    EXPECT_EQ(Text(Page(), "PageEdit"), c.page);
    EXPECT_EQ(Enabled(Page(), "PrevBtn"), c.prev);
    EXPECT_EQ(Enabled(Page(), "NextBtn"), c.next);
  }
  // Page two of 25 members, then back.
  List("TitlesLB")->SetCurSelM(0, 0);
  List("TitlesLB")->SetCurSelM(3, 0);
  Members(25, Named(24));
  Sent();
  // The next page starts one page size further on, at index 24, and the answer then holds the one
  // member that is left of the 25.
  Press(Page(), "NextBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{Ask(8, 24, 0, "")});
  Members(25, Named(1));
  EXPECT_EQ(Text(Page(), "PageEdit"), "2/2");
  EXPECT_TRUE(Enabled(Page(), "PrevBtn"));
  EXPECT_FALSE(Enabled(Page(), "NextBtn"));
  // A search, then paging: the selected title's members again.
  static_cast<RDWnd2DEditCL*>(Child(Page(), "SearchStrEdit"))->SetTextM("M0");
  Press(Page(), "SearchMemberBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{Ask(8, 0, 0, "M0")});
  // A total of 0 with names marks a search answer. Its ten names count as one page, so the page
  // reads 1/1 and not 0/0.
  Members(0, Named(10));
  EXPECT_EQ(Text(Page(), "PageEdit"), "1/1");
  // An answer with a real total ends the search, and the request after it has an empty name where
  // the search had "M0".
  Members(48, Named(24));
  Press(Page(), "NextBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{Ask(8, 24, 0, "")});
}

TEST_F(FamilyMemberTest, TheGridHoldsSixRowsOfFourInTheirColours) {
  ASSERT_NE(OpenPage(), nullptr);
  RDWnd2DListBoxCL* list = List("MembersLB");
  ASSERT_NE(list, nullptr);
  // The columns start at the hidden markers; six rows fill the height.
  for (int i = 0; i < 4; ++i) {
    RDWndBaseCL* split = Page()->TryFindChildM("LBSplit" + std::to_string(i));
    ASSERT_NE(split, nullptr);
    EXPECT_FALSE(split->IsVisibleM());
    // Marker and list are placed relative to the same page, so the difference of their x is the
    // column's start inside the list.
    EXPECT_EQ(list->GetColumnPos(i), static_cast<RDWnd2DBaseCL*>(split)->GetPosM().x - list->GetPosM().x);
  }
  IRDFont* font = list->GetFontM();
  // A row is as high as the font plus the spacing, so the spacing is a sixth of the height less
  // the font. In a list 180 high with a font of 12 it would be 180 / 6 - 12 = 18.
  EXPECT_EQ(list->GetRowSpacingM(), font != nullptr ? list->GetSizeM().height / 6 - font->GetHeight()
                                                    : FamilyMemberWnd::kRowSpacingWithoutFont);
  Members(24, Named(24));
  ASSERT_EQ(list->GetRowCountM(), 6);
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 4; ++column) {
      // Members fill the grid row by row: cell (2, 1) is index 9, so it shows M09 and, being odd,
      // the online colour.
      const int i = row * 4 + column;
      char name[16];
      std::snprintf(name, sizeof name, "M%02d", i);
      EXPECT_EQ(list->GetItemTextM(row, column), name);
      EXPECT_EQ(list->GetCellColor(row, column),
                i % 2 ? FamilyMemberWnd::kOnlineColour : FamilyMemberWnd::kOfflineColour);
    }

  // Hostile pages: 100 members all listed; a name filling its field without
  // an end shows 31 bytes at most; an online flag of 2 is grey.
  Members(100, Named(100));
  // 100 names at four a row make 25 rows, and the last cell (24, 3) is index 24 * 4 + 3 = 99.
  EXPECT_EQ(list->GetRowCountM(), 25);
  EXPECT_EQ(list->GetItemTextM(24, 3), "M99");
  // The record goes straight to the store because the names below have no terminating zero, which
  // the text form of a message would not accept.
  CClientCS::FamilyMemberListNtf record{};
  record.total = 2;
  record.memberCount = 2;
  std::memset(record.members[0].name, 'x', sizeof record.members[0].name);
  record.members[0].playerId = 50;
  record.members[0].online = 2;
  // Copies 32 bytes without the literal's zero: 30 letters and one two-byte character. Cutting at
  // 31 bytes would split that character, so it has to go as a whole and 30 letters remain.
  std::memcpy(record.members[1].name, "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\xD6\xD0", 32);
  record.members[1].playerId = 51;
  record.members[1].online = 1;
  CFamilyDataMgr::GetInstance()->OnMembers(record);
  ASSERT_EQ(list->GetRowCountM(), 1);
  EXPECT_EQ(list->GetItemTextM(0, 0), std::string(31, 'x'));
  EXPECT_EQ(list->GetCellColor(0, 0), FamilyMemberWnd::kOfflineColour);
  EXPECT_EQ(list->GetItemTextM(0, 1), std::string(30, 'y'));
  // The long name still reaches its member.
  ClickCell(0, 0);
  ASSERT_NE(Page()->GetSelectedMember(), nullptr);
  // The cell's text was cut, so the member is found by the place in the grid and not by comparing
  // names.
  EXPECT_EQ(Page()->GetSelectedMember()->playerId, 50u);
  EXPECT_EQ(Text(Info(), "Edit0"), std::string(31, 'x'));
}

TEST_F(FamilyMemberTest, SearchNeedsTwoBytesAndClearsTheDetails) {
  ASSERT_NE(OpenPage(), nullptr);
  Members(2, {{8, "Ann"}, {9, "Bob"}});
  ClickCell(0, 0);
  ASSERT_TRUE(Info()->IsVisibleM());
  auto* edit = dynamic_cast<RDWnd2DEditCL*>(Child(Page(), "SearchStrEdit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetMaxCharNum(), FamilyMemberWnd::kSearchChars);
  // One byte is too short: a box explains it, nothing is sent and the open details stay as they
  // are.
  edit->SetTextM("a");
  Press(Page(), "SearchMemberBtn");
  EXPECT_EQ(BoxText(), "输入的关键字不能少于1个汉字或者两个英文字母!");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_TRUE(Info()->IsVisibleM());
  CloseBoxes();
  // The limit counts bytes, so two Latin letters and a single two-byte Chinese character both just
  // pass.
  for (const std::string text : {std::string("ab"), std::string("\xD6\xD0")}) {
    SCOPED_TRACE(text);
    ClickCell(0, 0);
    edit->SetTextM(text);
    Press(Page(), "SearchMemberBtn");
    EXPECT_EQ(Sent(), std::vector<std::string>{Ask(8, 0, 0, text)});
    EXPECT_FALSE(Info()->IsVisibleM());
    EXPECT_EQ(Page()->GetSelectedMember(), nullptr);
    // The answer gives the next round names to click on again.
    Members(2, {{8, "Ann"}, {9, "Bob"}});
  }
  // A search answer of more than 23 names: the store's box.
  CloseBoxes();
  // 24 names are one more than a search answer may hold.
  Members(0, Named(24));
  EXPECT_EQ(BoxText(), "查询结果太多,请用合适的关键字查询!");
}

TEST_F(FamilyMemberTest, ClicksOnNamesToggleTheDetailsAndOpenTheMenu) {
  ASSERT_NE(OpenPage(), nullptr);
  // The fifth title gives Ann's title 5 a name, while Bob's title 200 stays unknown to the family.
  Titles({{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}, {5, "Scout"}});
  Members(3, {{8, "Ann", 1, 5, 42}, {9, "Bob", 0, 200}, {7, "Me", 1, 1}});
  FamilyMemberInfoWnd* info = Info();
  ASSERT_NE(info, nullptr);
  // The details are a child of the family window placed at its right edge, so the two move
  // together and the grid is not covered.
  EXPECT_EQ(info->GetParentM(), Window());
  EXPECT_EQ(info->GetPosM().x, Window()->GetSizeM().width);
  EXPECT_FALSE(info->IsVisibleM());
  ClickCell(0, 0);
  EXPECT_TRUE(info->IsVisibleM());
  // Edit0 to Edit6 in order: name, level, title name, the three numbers that Members fixes, and
  // the creation time as a date.
  const std::vector<std::string> shown = {"Ann", "42级", "Scout", "11", "22", "33", "2026-12-14"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(Text(info, ("Edit" + std::to_string(i)).c_str()), shown[size_t(i)]) << i;
  // A second click on the same name closes the details again.
  ClickCell(0, 0);
  EXPECT_FALSE(info->IsVisibleM());
  // A title the family lacks shows no name.
  ClickCell(0, 1);
  EXPECT_EQ(Text(info, "Edit2"), "");
  // An empty cell: hidden, nobody chosen.
  ClickCell(0, 3);
  EXPECT_FALSE(info->IsVisibleM());
  EXPECT_EQ(Page()->GetSelectedMember(), nullptr);
  // The close button hides it.
  ClickCell(0, 0);
  Press(info, "Close");
  EXPECT_FALSE(info->IsVisibleM());

  // A right click on a name opens the menu, on an empty cell not.
  ClickCell(0, 3, true);
  EXPECT_NE(RDGetUIManager()->GetPopupMenu(), Page()->GetMenu());
  ClickCell(0, 1, true);
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), Page()->GetMenu());
  ASSERT_NE(Page()->GetSelectedMember(), nullptr);
  // The right click also chooses the member under it, which is where the menu items take their
  // name from.
  EXPECT_EQ(Page()->GetSelectedMember()->playerId, 9u);
  // Tab switching hides the details.
  ClickCell(0, 0);
  Press(Window(), "FamilyMainPage");
  EXPECT_FALSE(info->IsVisibleM());
}

TEST_F(FamilyMemberTest, ManagementButtonsActOnTheChosenMember) {
  ASSERT_NE(OpenPage(), nullptr);
  // The cells serve the cases below: Ann has a title that can be taken away, Bob is a leader, Cid
  // has title 0 already, and the last is the player's own entry.
  const std::vector<MemberRow> page = {{8, "Ann", 1, 5}, {9, "Bob", 1, 1}, {10, "Cid", 1, 0}, {7, "Me", 1, 1}};
  Members(4, page);
  // Inviting: the input box of purpose 2.
  Press(Page(), "AddMemberBtn");
  Settle();
  InputBoxCL* box = OnDesktop<InputBoxCL>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPurpose(), InputBoxCL::kFamilyInvite);
  EXPECT_EQ(Child(box, "TitleEdit")->GetTextM(), "待加入行会的玩家:");
  EXPECT_EQ(dynamic_cast<RDWnd2DEditCL*>(Child(box, "TextEdit"))->GetMaxCharNum(), FamilyMemberWnd::kInviteChars);
  CloseBoxes();

  // Removing sends 2:37 with the member's id and then asks for the list again. Resetting sends
  // 2:35 with title 0, but stays silent for the leader and for a member who has title 0 already.
  struct Case {
    const char* button;
    int cell; // -1: nobody chosen
    const char* box;
    std::vector<std::string> sent;
  } cases[] = {
      {"DelMemberBtn", -1, "p100151", {}},
      {"DelMemberBtn", 3, "p100152", {}},
      {"DelMemberBtn", 0, "", {"2:37 f1=8", Ask(8, 0, 0, "")}},
      {"TitleResetBtn", -1, "先选择一个成员,再撤销封号!", {}},
      {"TitleResetBtn", 0, "", {"2:35 f1=8 f2=0"}},
      {"TitleResetBtn", 1, "", {}},
      {"TitleResetBtn", 2, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.cell));
    List("TitlesLB")->SetCurSelM(0, 0);
    List("TitlesLB")->SetCurSelM(3, 0);
    // An answer clears the choice, so the cases with cell -1 really start with nobody chosen.
    Members(4, page);
    if (c.cell >= 0)
      ClickCell(0, c.cell);
    // Changing the title above sent requests of its own; they are dropped so that the button's
    // frames stand alone.
    Sent();
    Press(Page(), c.button);
    EXPECT_EQ(BoxText(), c.box);
    EXPECT_EQ(Sent(), c.sent);
    if (!c.sent.empty() && std::string(c.button) == "DelMemberBtn")
      EXPECT_FALSE(Info()->IsVisibleM());
    CloseBoxes();
  }
  // Quitting: the store's question.
  Family(5, "Meadow Guard", 30, kFamilyCreated, 2);
  Press(Page(), "QuitMemberBtn");
  EXPECT_EQ(BoxText(), "退出行会后, 贡献度等信息将清零, 是否确认要退出行会?");
  CloseBoxes();
}

TEST_F(FamilyMemberTest, MenuItemsActOnTheChosenName) {
  ASSERT_NE(OpenPage(), nullptr);
  FamilyMemberWndMenu* menu = Page()->GetMenu();
  ASSERT_NE(menu, nullptr);
  struct Case {
    int item;
    const char* name;
    std::vector<std::string> sent;
    const char* box = "";
  } cases[] = {
      {FamilyMemberWndMenu::kAddFriend, "Ann", {"2:13 f1=\"Ann\""}},
      // The player's team switch is off: the team store asks first.
      {FamilyMemberWndMenu::kInviteTeam, "Ann", {}, "你的允许组队开关未开启, 是否现在开启?"},
      {FamilyMemberWndMenu::kPrivateChat, "Ann", {}},
      {FamilyMemberWndMenu::kCopyName, "Ann", {}},
      {FamilyMemberWndMenu::kAddToEnemyList, "Ann", {"2:17 f1=\"Ann\" f2=1"}},
      {FamilyMemberWndMenu::kViewInfo, "Ann", {"3:119 f1=\"Ann\""}},
      {FamilyMemberWndMenu::kViewInfo, "Me", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + c.name);
    CloseBoxes();
    // Old chat lines are cleared as well, so a case starts without text from the one before.
    CChatDataMgr::GetInstance()->ClearLines();
    Members(2, {{8, "Ann"}, {7, "Me"}});
    // The right click both chooses the member and opens the menu; Ann is in cell 0 and Me in cell
    // 1.
    ClickCell(0, std::string(c.name) == "Ann" ? 0 : 1, true);
    EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), menu);
    // The menu is taken down by hand because RunItem is called directly, without a click on the
    // item.
    RDGetUIManager()->SetPopupMenu(nullptr, false);
    Sent();
    menu->RunItem(c.item);
    Settle();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(BoxText(), c.box);
  }
  // Whispering puts the name into the chat panel's input.
  CloseBoxes();
  Members(2, {{8, "Ann"}, {7, "Me"}});
  ClickCell(0, 0, true);
  RDGetUIManager()->SetPopupMenu(nullptr, false);
  menu->RunItem(FamilyMemberWndMenu::kPrivateChat);
  // The name is followed by a blank, so the player can go on typing the message.
  EXPECT_EQ(Hud()->GetChatWindow()->GetInput()->GetTextM(), "/Ann ");
  // Copying: the clipboard holds the name, one line on the system lines'
  // red says so.
  CChatDataMgr::GetInstance()->ClearLines();
  // Both the store's lines and the panel's view are emptied, so the message found below can come
  // from this copy alone.
  Hud()->GetChatWindow()->GetContent()->Clear();
  menu->RunItem(FamilyMemberWndMenu::kCopyName);
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Ann");
  // A temporary line: the chat panel shows it, the store keeps none.
  RDWnd2DRichEditCL* chat = Hud()->GetChatWindow()->GetContent();
  ASSERT_NE(chat, nullptr);
  std::vector<uint32_t> copied;
  std::string piece;
  for (int32_t i = 0; i < chat->GetTextItemCount(); ++i) {
    chat->GetItem(i)->GetText(piece);
    if (piece == "已复制玩家名字，可“CTRL+V”粘帖！")
      if (const auto* text = dynamic_cast<const RDWnd2DRichEditCL::TextItem*>(chat->GetItem(i)))
        copied.push_back(text->backColour);
  }
  // Comparing the whole list checks two things at once: the message stands there exactly once, and
  // it has this background colour.
  EXPECT_EQ(copied, std::vector<uint32_t>{0xFFD10108u});
  // Without the family window nothing happens.
  Sent();
  Forms()->CloseFamilyWnd();
  Settle();
  // The loop runs up to the item count, so an item added to the menu later is tried too.
  for (int item = 0; item < FamilyMemberWndMenu::kItemCount; ++item)
    menu->RunItem(item);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(FamilyMemberTest, TheChosenMemberIsKeptByValueAcrossAnswers) {
  ASSERT_NE(OpenPage(), nullptr);
  Members(2, {{8, "Ann"}, {9, "Bob"}});
  ClickCell(0, 0);
  ASSERT_NE(Page()->GetSelectedMember(), nullptr);
  // A newer answer without her: removing her asks nothing of the server.
  Members(2, {{9, "Bob"}, {10, "Cid"}});
  Sent();
  Press(Page(), "DelMemberBtn");
  EXPECT_EQ(BoxText(), "p100151");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  CloseBoxes();
  // An answer that keeps her clears the choice too.
  Members(2, {{8, "Ann"}, {9, "Bob"}});
  ClickCell(0, 0);
  // The same two members come again, and the choice is still cleared: it depends on a new answer
  // having arrived, not on what the answer holds.
  Members(2, {{8, "Ann"}, {9, "Bob"}});
  EXPECT_EQ(Page()->GetSelectedMember(), nullptr);
}

TEST_F(FamilyMemberTest, DialogsOpenedByThePageLieOverTheFamilyWindow) {
  // The press raises the family window on the next update; the dialog it
  // opens lies over it all the same, so its buttons are what the mouse
  // reaches where the two windows overlap.
  ASSERT_NE(OpenPage(), nullptr);
  Press(Page(), "TitleEditBtn");
  Settle();
  FamilyTitleWnd* titles = Forms()->GetFamilyTitleWnd();
  ASSERT_NE(titles, nullptr);
  // The press goes through the mouse at the button's place on the screen, so the window closes
  // only if no other window lies over the button there.
  Press(titles, "CancelBtn");
  Settle();
  EXPECT_EQ(Forms()->GetFamilyTitleWnd(), nullptr);

  Press(Window(), "ApplyListBtn");
  Settle();
  FamilyApplierWnd* applicants = Forms()->GetFamilyApplierWnd();
  ASSERT_NE(applicants, nullptr);
  // One applicant with id 301. That id has to come back in the 2:22 request, with f2=1 for
  // accepting.
  ReceiveMessageText("2:33 f1=1 f2=0 f3=1 f4[0].f1=301 f4[0].f2=\"Guest\" f4[0].f3=12 f4[0].f4=1");
  Settle();
  ASSERT_TRUE(Child(applicants, "AcceptBtn_0")->IsVisibleM());
  Sent();
  Press(applicants, "AcceptBtn_0");
  const std::vector<std::string> sent = Sent();
  ASSERT_FALSE(sent.empty());
  // Only the first frame is compared, so further requests after the acceptance do not matter here.
  EXPECT_EQ(sent.front(), "2:22 f1=301 f2=1");
  Press(applicants, "CloseBtn");
  Settle();
  EXPECT_EQ(Forms()->GetFamilyApplierWnd(), nullptr);
  // Closing the two dialogs must leave the family window itself open.
  EXPECT_NE(Window(), nullptr);
}

} // namespace
