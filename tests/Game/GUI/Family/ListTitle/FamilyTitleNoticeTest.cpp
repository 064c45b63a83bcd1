// The notice editor and the title window: the notice sent whole or cut at a
// whole character, the title window's two modes, its list order, and the
// set, create, edit and delete buttons through the family store and the
// input box, read back from the session manager's frames.
#include <cstring>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Family/FamilyNoticeEditWnd.h"
#include "Game/GUI/Family/FamilyTitleWnd.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "tests/Game/GUI/Family/ListTitle/FamilyDialogFixture.h"

namespace {

using FamilyNotice = familydialogs::FamilyDialogTest;

// A text block as the message text form shows it: its bytes and the NUL
// after them in hexadecimal.
std::string TextBlock(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  // Appending the NUL makes the loop write it too, so "Me" gives "x4d6500" and empty text gives
  // "x00". The unsigned type keeps a byte such as 0xB0 from turning negative and indexing before
  // the digits.
  for (unsigned char c : text + '\0') {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Each test starts in family 5 under title 1. The title list goes to the store first, then
// OpenTitles brings up the window in a mode, Choose marks a row, and a button press is judged by
// the frames, boxes and window left behind.
class FamilyTitles : public familydialogs::FamilyDialogTest {
protected:
  void SetUp() override {
    FamilyDialogTest::SetUp();
    Family(5, 1);
  }
  // The title window in the mode, for member 42 in mode 0 (none for 0).
  FamilyTitleWnd* OpenTitles(int32_t mode, uint64_t memberId = 42) {
    Forms()->ShowFamilyTitleWnd();
    FamilyTitleWnd* window = Forms()->GetFamilyTitleWnd();
    if (window == nullptr)
      return nullptr;
    // This record lives only until the helper returns. The window is used long after that, and the
    // 2:35 frames with f1=42 show that it keeps the id.
    FamilyMemberInfo member{};
    member.playerId = memberId;
    window->SetMode(mode, memberId != 0 ? &member : nullptr);
    Settle();
    // Drops the frames of opening, so a test's first comparison sees only what its own button
    // sent.
    Sent();
    return window;
  }
  // Row -1 leaves no title chosen, which the tables use for their "none" cases.
  static void Choose(FamilyTitleWnd* window, int32_t row) {
    static_cast<RDWnd2DListBoxCL*>(Child(window, "TitlesLB"))->SetCurSelM(row, 0);
  }
  // Gives 0 when the child is absent or not an image, so a broken layout fails the comparison
  // instead of the cast being followed through null.
  static uint32_t FrameImage(FamilyTitleWnd* window) {
    auto* frame = dynamic_cast<RDWnd2DImageCL*>(Child(window, "GUI_2"));
    return frame != nullptr ? frame->GetImageID() : 0;
  }
};

TEST_F(FamilyNotice, TheEditorShowsTheStoredNoticeAndSendsItWholeOrCut) {
  const std::string wide(1800, '\xB0'); // 900 two-byte characters
  // The length in f1 counts the NUL: 17 characters give 18. At most 1279 bytes of text go out, and
  // 1279 is odd, so a text of two-byte characters is cut to 1278 bytes and sent with f1=1279
  // rather than ending in half a character.
  struct Case {
    const char* what;
    std::string notice;
    bool lifted; // the edit's limits lifted to hold more than it takes
    std::string sent;
  } cases[] = {
      {"a notice", "Meet at the well.", false, "2:44 f1=18 f2=" + TextBlock("Meet at the well.")},
      {"empty", "", false, "2:44 f1=1 f2=" + TextBlock("")},
      {"900 two-byte characters", wide, true, "2:44 f1=1279 f2=" + TextBlock(std::string(1278, '\xB0'))},
      {"1279 bytes", std::string(1279, 'a'), true, "2:44 f1=1280 f2=" + TextBlock(std::string(1279, 'a'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The editor shows what the store holds, so the notice has to be set before the window opens.
    CFamilyDataMgr::GetInstance()->SetNotice(c.notice);
    Forms()->ShowFamilyNoticeEditWnd();
    Settle();
    FamilyNoticeEditWnd* editor = Forms()->GetFamilyNoticeEditWnd();
    ASSERT_NE(editor, nullptr);
    RDWnd2DEditCL* edit = editor->GetNoticeEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsMultiLine());
    EXPECT_EQ(edit->GetMaxCharNum(), FamilyNoticeEditWnd::kNoticeChars);
    EXPECT_EQ(RDGetUIManager()->GetActiveEdit(), edit);
    EXPECT_FALSE(Child(editor, "NotiVScrBar")->IsVisibleM());
    if (c.lifted) {
      // The text is set again after the limits are off, because the edit was first filled while
      // they still held. The other order could leave it shorter than the case needs.
      edit->SetMaxCharNum(0);
      edit->SetMultiLine(false);
      edit->SetTextM(c.notice);
    }
    EXPECT_EQ(edit->GetTextM(), c.notice);
    Sent();
    Press(editor, "ConfirmBtn");
    EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
    // Confirming also closes the editor, so every case opens a new one and fetches its edit
    // afresh.
    EXPECT_EQ(Forms()->GetFamilyNoticeEditWnd(), nullptr);
  }
}

TEST_F(FamilyNotice, CloseAndCancelSendNothing) {
  for (const char* button : {"CloseBtn", "CancelBtn"}) {
    SCOPED_TRACE(button);
    Forms()->ShowFamilyNoticeEditWnd();
    Settle();
    ASSERT_NE(Forms()->GetFamilyNoticeEditWnd(), nullptr);
    Sent();
    // The editor is fetched again for each button, since the one before was closed by its press.
    Press(Forms()->GetFamilyNoticeEditWnd(), button);
    EXPECT_EQ(Forms()->GetFamilyNoticeEditWnd(), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
  }
}

TEST_F(FamilyTitles, EachModeShowsItsButtonsAndPicture) {
  // The cases run in order on one window. Mode 0 comes back after mode 1 to show that the buttons
  // and picture return, and mode 7 comes last: it hides both sets of buttons and keeps the picture
  // of the mode 0 before it.
  struct Case {
    int32_t mode;
    uint32_t image;
    bool set, edit;
  } cases[] = {{0, FamilyTitleWnd::kAssignImage, true, false},
               {1, FamilyTitleWnd::kEditImage, false, true},
               {0, FamilyTitleWnd::kAssignImage, true, false},
               {7, FamilyTitleWnd::kAssignImage, false, false}};
  Forms()->ShowFamilyTitleWnd();
  FamilyTitleWnd* window = Forms()->GetFamilyTitleWnd();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Without a member the window's member id is 0, in every mode tried.
    window->SetMode(c.mode, nullptr);
    EXPECT_EQ(window->GetMode(), c.mode);
    EXPECT_EQ(window->GetMemberId(), 0u);
    // Another mode leaves the picture it had.
    EXPECT_EQ(FrameImage(window), c.image);
    EXPECT_EQ(Child(window, "SetBtn")->IsVisibleM(), c.set);
    for (const char* button : {"CreateBtn", "EditBtn", "DelBtn", "CancelBtn"})
      EXPECT_EQ(Child(window, button)->IsVisibleM(), c.edit) << button;
  }
}

TEST_F(FamilyTitles, TheListStartsAtTheSecondTitleAndEndsWithTheFirst) {
  // The rows follow the ids, not the order sent: 3, 0, 7, 1, 2 is listed as 1, 2, 3, 7 and then 0.
  // Three titles or fewer are not listed at all by these cases' measure: the three-title case
  // expects no rows.
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> titles;
    std::vector<std::string> rows;
  } cases[] = {
      {"three titles", {{0, "Member"}, {1, "Leader"}, {2, "Vice"}}, {}},
      {"four", {{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}}, {"Leader", "Vice", "Elder", "Member"}},
      {"an own title",
       {{3, "Elder"}, {0, "Member"}, {7, "Sage"}, {1, "Leader"}, {2, "Vice"}},
       {"Leader", "Vice", "Elder", "Sage", "Member"}},
  };
  FamilyTitleWnd* window = OpenTitles(0);
  ASSERT_NE(window, nullptr);
  // The refresh must both rebuild the rows and clear the choice. That is why a row is chosen
  // before each call; without it the two selection checks would prove nothing.
  auto check = [&](const std::vector<std::string>& rows) {
    Seams::SocialWindows().FamilyTitleWnd_Refresh(window);
    EXPECT_EQ(Rows(window, "TitlesLB"), rows);
    EXPECT_EQ(window->GetSelectedTitleText(), "");
    EXPECT_EQ(window->GetSelectedTitleID(), FamilyTitleWnd::kNoTitle);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(window, 0);
    Titles(c.titles);
    check(c.rows);
  }
  // Names that fill their field without an end (a server's 300 bytes) list
  // as the field holds them (the text form refuses such a field, so the
  // record goes to the store as the router hands it on).
  CClientCS::FamilyTitleListNtf record{};
  record.titleCount = 4;
  for (uint8_t id = 0; id < 4; ++id) {
    record.titles[id].rank = id;
    // The whole field is filled and no NUL is left, so reading it as an ordinary C string would
    // run on into the next title. The rows expected below are exactly 32 characters long.
    std::memset(record.titles[id].title, 'a' + id, sizeof record.titles[id].title);
  }
  CFamilyDataMgr::GetInstance()->OnTitles(record);
  Choose(window, 1);
  check({std::string(32, 'b'), std::string(32, 'c'), std::string(32, 'd'), std::string(32, 'a')});
  Choose(window, 1);
  // Title 0 is listed last, so row 0 is title 1 and row 1 is title 2.
  EXPECT_EQ(window->GetSelectedTitleID(), 2);
  // A window the form manager no longer holds is left alone.
  Seams::SocialWindows().FamilyTitleWnd_Refresh(nullptr);
}

TEST_F(FamilyTitles, SetGivesTheChosenTitleAndCloses) {
  // With titles 0, 1, 2, 3 and 5 the rows are 1, 2, 3, 5, 0, so row 3 gives title 5 and row 0
  // title 1. Giving title 1 sends a further 2:26 request. Without a member or a choice the press
  // does nothing and the window stays.
  struct Case {
    const char* what;
    uint64_t member;
    int32_t row; // -1: none
    bool renamedMeanwhile;
    std::vector<std::string> sent;
    bool closes;
  } cases[] = {
      {"no member", 0, 3, false, {}, false},
      {"no title chosen", 42, -1, false, {}, false},
      {"title 5", 42, 3, false, {"2:35 f1=42 f2=5"}, true},
      {"title 1", 42, 0, false, {"2:35 f1=42 f2=1", "2:26 f1=132 f2=0 f3=0 f4=0 f5=\"\""}, true},
      {"a name the family no longer has", 42, 3, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Titles({{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}, {5, "Sage"}});
    FamilyTitleWnd* window = OpenTitles(0, c.member);
    ASSERT_NE(window, nullptr);
    Choose(window, c.row);
    // The store gets the new name while the window still has "Sage" chosen. No title matches it
    // any more, so nothing is sent, yet the window closes.
    if (c.renamedMeanwhile)
      Titles({{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}, {5, "Wise"}});
    Press(window, "SetBtn");
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Forms()->GetFamilyTitleWnd() == nullptr, c.closes);
    // The cases without a member or a title leave the window open, so it is closed here before the
    // next one.
    Forms()->CloseFamilyTitleWnd();
    Settle();
  }
}

TEST_F(FamilyTitles, CreateEditAndDeleteGoThroughTheStore) {
  const std::vector<std::pair<int, std::string>> fixed = {{0, "Member"}, {1, "Leader"}, {2, "Vice"}, {3, "Elder"}};
  std::vector<std::pair<int, std::string>> full = fixed;
  // Together with the fixed four this uses every id from 0 to 19, which leaves none free for a new
  // title.
  for (int id = 4; id < 20; ++id)
    full.emplace_back(id, "T" + std::to_string(id));
  std::vector<std::pair<int, std::string>> withFive = fixed;
  withFive.emplace_back(5, "Sage");

  // A new title takes the lowest free id, 4 when 0 to 3 and 5 are used. Editing sends the chosen
  // id with the new name, and deleting sends it with an empty one. The first four titles can be
  // renamed, as title 1 is here, but deleting title 3 brings prompt 100156 and no frame.
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> titles;
    const char* button;
    int32_t row;           // -1: none
    const char* typed;     // into the box that opens (null: no box)
    int32_t purpose;       // the box's
    const char* title;     // the box's prompt
    const char* startText; // the box's input at first
    uint32_t param;        // the box's user value
    std::string prompt;    // the message box shown
    std::vector<std::string> sent;
  } cases[] = {
      {"create beside 0-3 and 5",
       withFive,
       "CreateBtn",
       -1,
       "Scout",
       InputBoxCL::kTitleAdd,
       "请输入新封号:",
       "",
       0,
       "",
       {"2:34 f1=4 f2=\"Scout\""}},
      {"create with 4-19 used",
       full,
       "CreateBtn",
       -1,
       "Scout",
       InputBoxCL::kTitleAdd,
       "请输入新封号:",
       "",
       0,
       "p100136",
       {}},
      {"edit without a title chosen", withFive, "EditBtn", -1, nullptr, 0, "", "", 0, "p100154", {}},
      {"edit Sage",
       withFive,
       "EditBtn",
       3,
       "Wise",
       InputBoxCL::kTitleEdit,
       "待编辑的封号:",
       "Sage",
       5,
       "",
       {"2:34 f1=5 f2=\"Wise\""}},
      {"edit a fixed title",
       withFive,
       "EditBtn",
       0,
       "Chief",
       InputBoxCL::kTitleEdit,
       "待编辑的封号:",
       "Leader",
       1,
       "",
       {"2:34 f1=1 f2=\"Chief\""}},
      {"delete without a title chosen", withFive, "DelBtn", -1, nullptr, 0, "", "", 0, "p100155", {}},
      {"delete title 3", withFive, "DelBtn", 2, nullptr, 0, "", "", 0, "p100156", {}},
      {"delete title 5", withFive, "DelBtn", 3, nullptr, 0, "", "", 0, "", {"2:34 f1=5 f2=\"\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Titles(c.titles);
    FamilyTitleWnd* window = OpenTitles(1, 0);
    ASSERT_NE(window, nullptr);
    Choose(window, c.row);
    Press(window, c.button);
    InputBoxCL* box = OnDesktop<InputBoxCL>();
    // A box must open exactly when the case has text to type. Create with no id free still opens
    // it, and the prompt comes only after confirming.
    ASSERT_EQ(box != nullptr, c.typed != nullptr);
    if (box != nullptr) {
      EXPECT_EQ(box->GetPurpose(), c.purpose);
      EXPECT_EQ(box->GetTitleEdit()->GetTextM(), c.title);
      EXPECT_EQ(box->GetTextEdit()->GetMaxCharNum(), FamilyTitleWnd::kTitleChars);
      EXPECT_EQ(box->GetTextEdit()->GetTextM(), c.startText);
      // The box carries the id of the title being edited, 5 for Sage on row 3, so the confirm
      // knows which title to send. Creating leaves it at 0.
      EXPECT_EQ(box->GetParam(), c.param);
      box->GetTextEdit()->SetTextM(c.typed);
      Press(box, "ConfirmBtn");
      EXPECT_EQ(OnDesktop<InputBoxCL>(), nullptr);
    }
    // An empty string here means that no message box is on the desktop.
    EXPECT_EQ(Prompt(), c.prompt);
    EXPECT_EQ(Sent(), c.sent);
    // The window waits for the new list.
    EXPECT_EQ(Forms()->GetFamilyTitleWnd(), window);
    // A message box left over would be read as the next case's prompt.
    CloseBoxes();
    Forms()->CloseFamilyTitleWnd();
    Settle();
  }
}

TEST_F(FamilyTitles, CancelAndCloseCloseTheWindow) {
  for (const char* button : {"CancelBtn", "CloseBtn"}) {
    SCOPED_TRACE(button);
    // Mode 1 is needed because CancelBtn is hidden in mode 0.
    FamilyTitleWnd* window = OpenTitles(1, 0);
    ASSERT_NE(window, nullptr);
    Press(window, button);
    EXPECT_EQ(Forms()->GetFamilyTitleWnd(), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
  }
}

} // namespace
