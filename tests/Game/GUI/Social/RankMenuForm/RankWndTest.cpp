// The ranking window through the real ranking store and router: the group
// column folding open, the tabs asking for their lists, the rows and the own
// place, the name menu's copies and details request, and what a hostile
// centre sends.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/GUI/Social/NameMenuActions.h"
#include "Game/GUI/Social/RankWnd.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace rankwnd {
namespace {

// Feeds ranking answers to a live window and reads the window back as plain strings, so a test
// compares whole rows, columns or button sets at once. Ranked rows become the text of a 2:51
// message, which Receive passes on to the ranking store, and the window draws from that store. The
// helpers look the window up afresh through Forms(), so a test must open it with OpenRanks before
// using them. The store is a singleton with lists that outlive a window, which is why the fixture
// empties it around each test. Reading the sent messages also empties their record, so the order
// of those reads matters.
struct Ranked {
  std::string name;
  uint32_t value = 0;
  int job = 1;
  int sex = 1;
  std::string family;
};

class RankWndTest : public friendwnd::FriendWindowTest {
protected:
  // The store is emptied first: a list left by an earlier test could still be within its minute,
  // and the window would then send no 2:50 for it.
  void SetUp() override {
    CRankDataMgr::GetInstance()->ClearData();
    FriendWindowTest::SetUp();
  }
  // The window is closed and settled while the store and the base fixture still stand, the reverse
  // of the order in SetUp.
  void TearDown() override {
    Forms()->Close(GUIFormWindow::RankWnd);
    Settle();
    CRankDataMgr::GetInstance()->ClearData();
    FriendWindowTest::TearDown();
  }
  // Opened as the mini map's button opens it: shown, then its list.
  static RankWnd* OpenRanks() {
    Forms()->ShowRankWnd();
    Settle();
    if (RankWnd* window = Forms()->GetRankWnd())
      window->ShowRankList();
    return Forms()->GetRankWnd();
  }
  static RankWnd* Ranks() { return Forms()->GetRankWnd(); }
  // A ranking list (2:51) valid for a minute, `claimed` as its count when given.
  static void RankAnswer(int type, const std::vector<Ranked>& rows, int claimed = -1) {
    // One row {"Ann", 50} of type 0 becomes: 2:51 f1=0 f2=60 f3=1 f4[0].f1="Ann" f4[0].f2=50
    // f4[0].f3=1 f4[0].f4=1 f4[0].f5="". Names go between the quotes unescaped, so they must hold
    // no quote themselves.
    std::string text =
        "2:51 f1=" + std::to_string(type) + " f2=60 f3=" + std::to_string(claimed < 0 ? int(rows.size()) : claimed);
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      text += p + "f1=\"" + rows[i].name + "\"" + p + "f2=" + std::to_string(rows[i].value) + p +
              "f3=" + std::to_string(rows[i].job) + p + "f4=" + std::to_string(rows[i].sex) + p + "f5=\"" +
              rows[i].family + "\"";
    }
    Receive(text);
  }
  // Values fall from 90 to 1 and start again, jobs cycle through 1 to 4 and sexes through 1 to 3.
  // Row 99 has 90 - 9 = 81, job 1 + 3 = 4 and sex 1 + 0 = 1. Job 4 and sex 3 are there to be shown
  // as unknown.
  static std::vector<Ranked> Numbered(int count) {
    std::vector<Ranked> rows;
    for (int i = 0; i < count; ++i)
      rows.push_back({"p" + std::to_string(i), uint32_t(90 - i % 90), 1 + i % 4, 1 + i % 3, "fam"});
    return rows;
  }
  static RDWnd2DListBoxCL* RankList() { return dynamic_cast<RDWnd2DListBoxCL*>(Child(Ranks(), "RANK_LIST")); }
  // Cells are joined by bars, so an empty last column shows as a bar at the end of the expected
  // text.
  static std::string Row(int32_t row) {
    std::string cells;
    for (int32_t c = 0; c < RankWnd::kColumns; ++c)
      cells += (c ? "|" : "") + RankList()->GetItemTextM(row, c);
    return cells;
  }
  static std::string MyRank() { return Text(Ranks(), "EDIT_MYRANK"); }
  // The names come in the order of this list, and two panels shown at once would both appear in
  // the result.
  static std::string Panels() {
    std::string shown;
    for (const char* panel : {"GUI_RICH", "GUI_WAR", "GUI_LEVEL", "GUI_TEACH", "GUI_PK", "GUI_BEAUTY"})
      if (Shown(Child(Ranks(), panel)))
        shown += std::string(shown.empty() ? "" : " ") + panel;
    return shown;
  }
  // The column's buttons shown, each "name@y".
  static std::string Column() {
    std::string out;
    for (const char* name : {"BTN_LEVEL", "BTN_LEVEL_TOTAL", "BTN_LEVEL_WAR", "BTN_LEVEL_MAG", "BTN_LEVEL_TAO",
                             "BTN_BEAUTY", "BTN_BEAUTY_TOTAL", "BTN_BEAUTY_MALE", "BTN_BEAUTY_FEMALE"}) {
      // Hidden buttons are left out, so one string tells both which group is unfolded and where
      // the buttons below it have moved.
      RDWnd2DBaseCL* button = Child(Ranks(), name);
      if (Shown(button))
        out += std::string(out.empty() ? "" : " ") + name + "@" + std::to_string(button->GetPosM().x) + "," +
               std::to_string(button->GetPosM().y);
    }
    return out;
  }
  // The ranking types asked for since the last call.
  std::vector<std::string> Asked() {
    // Sent() hands over and empties the whole record, so messages of other kinds sent since then
    // are dropped here too.
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind("2:50", 0) == 0)
        out.push_back(s);
    return out;
  }
  // Collects every marked tab, not the first one found, so a mark left behind on the old tab fails
  // the comparison.
  static std::string Marked() {
    std::string out;
    for (const char* name : {"BTN_LEVEL_TOTAL", "BTN_LEVEL_WAR", "BTN_LEVEL_MAG", "BTN_LEVEL_TAO", "BTN_BEAUTY_TOTAL",
                             "BTN_BEAUTY_MALE", "BTN_BEAUTY_FEMALE"})
      if (auto* tab = dynamic_cast<RDWnd2DButtonCL*>(Child(Ranks(), name)); tab != nullptr && tab->GetIsActivePageBtn())
        out += std::string(out.empty() ? "" : " ") + name;
    return out;
  }
  static std::string Clipboard() {
    std::string pasted;
    return PasteFromClipboard(&pasted) ? pasted : "<none>";
  }
  // Goes through the menu's own choose event, so the link from menu to window is tested too. A
  // failed ASSERT leaves this helper alone; the calling test goes on.
  static void Choose(int32_t id) {
    RankWndMenu* menu = Ranks()->GetMenu();
    ASSERT_NE(menu, nullptr);
    menu->RaiseEventM(GuiEvent::kMenuChoose, EventDataD(menu, id, 0, 0));
  }
  // Counts matches that do not overlap. The text looked for must not be empty, or the search would
  // stay at the same place for ever.
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
      ++n;
    return n;
  }
  // Raised on the list itself, with no mouse position worked out; it selects no row, so a test
  // sets the selection first.
  static void RightClickList() { RankList()->RaiseEventM(GuiEvent::kRButtonClick, EventDataD(RankList(), 0, 0, 0)); }
};

// Each button shown stands 19 below the one before, 89, 108, 127 and so on, with the tabs 3 to the
// right of their group button.
const std::string kLevelOpen =
    "BTN_LEVEL@28,89 BTN_LEVEL_TOTAL@31,108 BTN_LEVEL_WAR@31,127 BTN_LEVEL_MAG@31,146 "
    "BTN_LEVEL_TAO@31,165 BTN_BEAUTY@28,184";

TEST_F(RankWndTest, TheGroupColumnFoldsOpenOneGroupAtATime) {
  ASSERT_NE(OpenRanks(), nullptr);
  EXPECT_EQ(Ranks()->GetPosM().x, RankWnd::kPlaceX);
  EXPECT_EQ(Ranks()->GetPosM().y, RankWnd::kPlaceY);
  struct Case {
    const char* press;
    std::string column;
    int32_t open;
  };
  // The cases build on each other: each press starts from the column the last one left. Folding
  // the level group shut still leaves GetOpenGroup at 0, so that number alone does not tell
  // whether a group is unfolded.
  const std::vector<Case> cases = {
      {nullptr, kLevelOpen, 0},
      {"BTN_LEVEL", "BTN_LEVEL@28,89 BTN_BEAUTY@28,108", 0},
      {"BTN_BEAUTY",
       "BTN_LEVEL@28,89 BTN_BEAUTY@28,108 BTN_BEAUTY_TOTAL@31,127 BTN_BEAUTY_MALE@31,146 BTN_BEAUTY_FEMALE@31,165", 1},
      {"BTN_LEVEL", kLevelOpen, 0},
  };
  for (const Case& c : cases) {
    if (c.press != nullptr)
      Press(Ranks(), c.press);
    EXPECT_EQ(Column(), c.column) << (c.press ? c.press : "construction");
    EXPECT_EQ(Ranks()->GetOpenGroup(), c.open);
  }
  // A group button the layout lacks is skipped: the next takes its place.
  Press(Ranks(), "BTN_LEVEL");
  // The window finds its buttons by name, so a new name makes this one missing. The press before
  // it folded the level group, so no level tabs are in the way.
  Child(Ranks(), "BTN_LEVEL")->SetNameM("GONE");
  Ranks()->ToggleGroup("BTN_BEAUTY");
  EXPECT_EQ(Column(), "BTN_BEAUTY@28,89 BTN_BEAUTY_TOTAL@31,108 BTN_BEAUTY_MALE@31,127 BTN_BEAUTY_FEMALE@31,146");
}

TEST_F(RankWndTest, ATabMarksItselfAndAsksForAListTheStoreLacks) {
  ASSERT_NE(OpenRanks(), nullptr);
  // The first show turns "none" into the overall level list and asks for it.
  EXPECT_EQ(Ranks()->GetCurrentType(), 0);
  EXPECT_EQ(Asked(), std::vector<std::string>{"2:50 f1=0"});
  EXPECT_EQ(RankList()->GetRowCountM(), 0);
  EXPECT_EQ(MyRank(), "");
  // Kept by the store for 60 seconds; the return to this tab further down relies on it.
  RankAnswer(0, {{"Ann", 50}, {"Me", 40}});
  EXPECT_EQ(RankList()->GetRowCountM(), 2);

  Press(Ranks(), "BTN_LEVEL_MAG");
  EXPECT_EQ(Marked(), "BTN_LEVEL_MAG");
  EXPECT_EQ(Asked(), std::vector<std::string>{"2:50 f1=2"});
  // The rows of the old type go at the press, before any answer for the new one has come.
  EXPECT_EQ(RankList()->GetRowCountM(), 0);
  EXPECT_EQ(MyRank(), "");
  EXPECT_EQ(Panels(), "GUI_LEVEL");
  // Only the answer for the type asked last refreshes the window.
  RankAnswer(1, {{"Bob", 9}});
  EXPECT_EQ(RankList()->GetRowCountM(), 0);
  RankAnswer(2, {{"Cat", 7, 2, 2, "Owls"}});
  EXPECT_EQ(Row(0), "1|Cat|7|法师|女|Owls|");

  // The type already shown only re-marks; a fresh list is not asked again.
  Press(Ranks(), "BTN_LEVEL_TOTAL");
  EXPECT_EQ(Marked(), "BTN_LEVEL_TOTAL");
  EXPECT_TRUE(Asked().empty());
  // Ann and Me again, drawn from the stored list without a new answer.
  EXPECT_EQ(RankList()->GetRowCountM(), 2);
  Press(Ranks(), "BTN_LEVEL_TOTAL");
  EXPECT_EQ(Marked(), "BTN_LEVEL_TOTAL");
  EXPECT_TRUE(Asked().empty());
}

TEST_F(RankWndTest, TheListNumbersItsRowsAndTellsTheOwnPlace) {
  ASSERT_NE(OpenRanks(), nullptr);
  RankAnswer(0, Numbered(100));
  ASSERT_EQ(RankList()->GetRowCountM(), 100);
  EXPECT_EQ(Row(0), "1|p0|90|战士|男|fam|");
  EXPECT_EQ(Row(2), "3|p2|88|道士|未知|fam|");
  EXPECT_EQ(Row(3), "4|p3|87|未知|男|fam|");
  EXPECT_EQ(Row(99), "100|p99|81|未知|男|fam|");
  // None of p0 to p99 is the player's own name, "Me".
  EXPECT_EQ(MyRank(), RankWnd::kNotRanked);

  struct Case {
    const char* what;
    std::vector<Ranked> rows;
    std::string line;
  };
  // The own place is the position in the list, not the value: "Me" at index 2 gives 3.
  const std::vector<Case> cases = {
      {"third", {{"Ann", 9}, {"Bob", 8}, {"Me", 7}, {"Cat", 6}}, std::string(RankWnd::kPlaceLine) + "3"},
      {"absent", {{"Ann", 9}, {"Bob", 8}}, RankWnd::kNotRanked},
      {"empty", {}, RankWnd::kNotRanked},
  };
  for (const Case& c : cases) {
    // Drops the list of the case before, which would otherwise still count as fresh.
    CRankDataMgr::GetInstance()->ClearData();
    Ranks()->ShowRankList();
    RankAnswer(0, c.rows);
    EXPECT_EQ(RankList()->GetRowCountM(), int32_t(c.rows.size())) << c.what;
    EXPECT_EQ(MyRank(), c.line) << c.what;
  }

  // The heading panel of the type's kind; the types without a tab show none.
  for (int type = 0; type <= 14; ++type) {
    // A tab asks for the type in its parameter, so changing that on one button reaches the types
    // that have no button.
    auto* tab = Child(Ranks(), "BTN_LEVEL_WAR");
    tab->SetParam(uint32_t(type));
    // Goes back to type 0 first, so the second press starts from the same state each time round.
    Press(Ranks(), "BTN_LEVEL_TOTAL");
    Press(Ranks(), "BTN_LEVEL_WAR");
    // Types 0 to 3 show the level panel, 4 to 6 the beauty panel and 7 to 13 none. Type 14 is not
    // taken: the window stays at type 0 with the level panel.
    const char* panel = type <= 3 || type == 14 ? "GUI_LEVEL" : type <= 6 ? "GUI_BEAUTY" : "";
    EXPECT_EQ(Panels(), panel) << type;
    EXPECT_EQ(Ranks()->GetCurrentType(), type == 14 ? 0 : type);
  }
}

TEST_F(RankWndTest, TheMenuActsOnTheSelectedRow) {
  ASSERT_NE(OpenRanks(), nullptr);
  RankAnswer(0, {{"Ann", 9, 1, 2, "Owls"}, {"Bob", 8, 2, 1, "Hawks"}});
  // Drops the request made by opening the window, so the checks below see the menu's messages
  // alone.
  Sent();
  // Without a selected row the menu neither opens nor acts.
  RightClickList();
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  // A known text in the clipboard makes any unwanted copy visible.
  CopyToClipboard("before");
  for (int32_t id : {0, 1, 2})
    Ranks()->OnMenuCommand(id);
  EXPECT_EQ(Clipboard(), "before");
  EXPECT_TRUE(Sent().empty());

  // The second row, so a menu that acted on the first one would give Ann and fail.
  RankList()->SetCurSelM(1, 0);
  RightClickList();
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), Ranks()->GetMenu());
  struct Case {
    int32_t id;
    std::string clipboard;
    const char* line;
    std::vector<std::string> sent;
  };
  // The details item copies nothing and so tells nothing in the chat; 7 is no item of the menu.
  const std::vector<Case> cases = {
      {RankWndMenu::kCopyName, "Bob", NameMenuActions::kNameCopied, {}},
      {RankWndMenu::kCopyFamily, "Hawks", RankWnd::kFamilyCopied, {}},
      {RankWndMenu::kDetails, "before", nullptr, {"3:119 f1=\"Bob\""}},
      {7, "before", nullptr, {}},
  };
  for (const Case& c : cases) {
    CopyToClipboard("before");
    // The chat keeps the lines of earlier cases, so the difference is what counts. Both texts are
    // counted together, so a wrong extra line shows as well.
    const size_t linesBefore =
        Count(ChatView(), NameMenuActions::kNameCopied) + Count(ChatView(), RankWnd::kFamilyCopied);
    Choose(c.id);
    EXPECT_EQ(Clipboard(), c.clipboard) << c.id;
    EXPECT_EQ(Sent(), c.sent) << c.id;
    const size_t linesAfter =
        Count(ChatView(), NameMenuActions::kNameCopied) + Count(ChatView(), RankWnd::kFamilyCopied);
    EXPECT_EQ(linesAfter - linesBefore, c.line != nullptr ? 1u : 0u) << c.id;
    if (c.line != nullptr)
      EXPECT_NE(ChatView().find(c.line), std::string::npos) << c.id;
  }
}

TEST_F(RankWndTest, AHostileListIsBoundedAndItsNamesCutAtAWholeCharacter) {
  ASSERT_NE(OpenRanks(), nullptr);
  // Sixteen two-byte characters fill the name's 32 bytes with no NUL.
  std::string wide;
  for (int i = 0; i < 16; ++i)
    wide += "中";
  // The count claims 255 over a hundred entries carried, the first one's
  // name and family filling their fields without a NUL.
  auto answer = std::make_unique<CClientCS::RankAck>();
  answer->rankType = 0;
  answer->lifetime = 60;
  answer->entryCount = 255;
  for (int i = 0; i < 100; ++i) {
    CopyTextField(answer->entries[i].name, sizeof answer->entries[i].name, "p" + std::to_string(i));
    answer->entries[i].rankedValue = uint32_t(100 - i);
  }
  // All 32 bytes are overwritten, end mark included, so a reader that looked for a NUL would run
  // on into the next field.
  std::memcpy(answer->entries[0].name, wide.data(), 32);
  std::memcpy(answer->entries[0].text, wide.data(), 32);
  CRankDataMgr::GetInstance()->OnRankList(*answer);
  ASSERT_EQ(RankList()->GetRowCountM(), 100);
  // A field of 32 bytes gives at most 31 of text. The sixteenth character would need bytes 31 and
  // 32, so it goes whole and 15 characters, 30 bytes, remain.
  const std::string cut = wide.substr(0, 30);
  EXPECT_EQ(RankList()->GetItemTextM(0, 1), cut);
  EXPECT_EQ(RankList()->GetItemTextM(0, 5), cut);
  Sent();
  RankList()->SetCurSelM(0, 0);
  Choose(RankWndMenu::kDetails);
  // Each character leaves as its two bytes d6 d0, written as escapes in the sent text, fifteen
  // times over.
  std::string escaped;
  for (int i = 0; i < 15; ++i)
    escaped += "\\xd6\\xd0";
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:119 f1=\"" + escaped + "\""});
}

} // namespace
} // namespace rankwnd
