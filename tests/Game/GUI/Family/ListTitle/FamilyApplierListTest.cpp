// The applicant window and the list of all families: pages of fourteen,
// the rows' buttons answering for the entries shown on their rows, the
// templates or default places of those buttons, the family list's
// background picture, and what goes to the chat centre, read back from the
// session manager's frames.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "Game/GUI/Family/FamilyApplierWnd.h"
#include "Game/GUI/Family/FamilyListWnd.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "tests/Game/GUI/Family/ListTitle/FamilyDialogFixture.h"
#include "tools/GameWindowLayouts.h"

namespace {

// Each test here starts with the player in family 5 under title 1. Opening the window sends a page
// request to the recorder, Applicants plays the centre's answer through the router, and the tests
// then read rows, buttons and frames.
class FamilyApplicants : public familydialogs::FamilyDialogTest {
protected:
  // The base class must go first: it resets the family store and installs the recorder and the
  // player that the family header then meets.
  void SetUp() override {
    FamilyDialogTest::SetUp();
    Family(5, 1);
  }
  // An applicant page (2:33) of `total` with the named applicants (ids
  // 100 + i, numbers 10 + i, job i % 4); `count` as sent (-1: the names').
  static void Applicants(uint32_t total, const std::vector<std::string>& names, int count = -1) {
    std::string text =
        "2:33 f1=" + std::to_string(total) + " f2=0 f3=" + std::to_string(count < 0 ? int(names.size()) : count);
    // Only the named entries are written, whatever f3 claims. Name 1, "Ann", becomes f4[1].f1=101,
    // f4[1].f2="Ann", f4[1].f3=11 and f4[1].f4=1.
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(100 + i) + p + "f2=" + QuoteMessageText(names[i]) + p +
              "f3=" + std::to_string(10 + i) + p + "f4=" + std::to_string(i % 4);
    }
    ReceiveMessageText(text);
    // The message fills the store, and the refresh goes to the window through the seam. With no
    // window open there is nothing to refresh.
    if (FamilyApplierWnd* window = Forms()->GetFamilyApplierWnd())
      Seams::SocialWindows().FamilyApplierWnd_Refresh(window);
  }
  // The window is fetched after the update passes, and null is handed on, so each test asserts on
  // it before use. A pointer from here must not be used after the window is closed.
  FamilyApplierWnd* OpenApplicants() {
    Forms()->ShowFamilyApplierWnd();
    Settle();
    return Forms()->GetFamilyApplierWnd();
  }
  static std::vector<std::string> Names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
      out.push_back("A" + std::to_string(i));
    return out;
  }
  // The visible flag adds as 0 or 1. Child's result is used unchecked, so all fourteen buttons of
  // the prefix must exist, shown or hidden.
  static int VisibleButtons(RDWndBaseCL* window, const char* prefix) {
    int n = 0;
    for (int i = 0; i < 14; ++i)
      n += Child(window, std::string(prefix) + "_" + std::to_string(i))->IsVisibleM();
    return n;
  }
};

// The layout of the window without the named children.
void WriteLayoutWithout(const std::filesystem::path& file, const char* window, std::vector<std::string> left) {
  const GameTools::WindowDescription* described = GameTools::FindGameWindow(window);
  // This assertion leaves only this helper, not the test that called it. The controls are then
  // erased from a copy, so the described window stays whole for others.
  ASSERT_NE(described, nullptr);
  GameTools::WindowDescription copy = *described;
  std::erase_if(copy.controls, [&](const GameTools::WindowControlDescription& c) {
    return std::find(left.begin(), left.end(), c.name) != left.end();
  });
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // is complete before the test opens the window.
  std::ofstream(file, std::ios::binary) << GameTools::GameWindowLayoutText(copy);
}

TEST_F(FamilyApplicants, OpeningAsksForTheFirstPageAndTheTemplatesLendTheirPlaces) {
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  // In the request f2 is the first entry wanted and f3 the page size, so the first page is entries
  // 0 to 13.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=64 f2=0 f3=14 f4=0 f5=\"\""});
  EXPECT_EQ(Child(window, "PageEdit")->GetTextM(), "0/0");
  EXPECT_FALSE(Child(window, "PrevBtn")->IsEnableM());
  EXPECT_FALSE(Child(window, "NextBtn")->IsEnableM());
  EXPECT_FALSE(Child(window, "NumEdit")->IsEnableM());
  // The layout's own AcceptBtn and RefuseBtn stay hidden and serve as models: the row buttons take
  // over their picture and place.
  for (const char* model : {"AcceptBtn", "RefuseBtn"}) {
    SCOPED_TRACE(model);
    RDWnd2DBaseCL* templ = Child(window, model);
    ASSERT_NE(templ, nullptr);
    EXPECT_FALSE(templ->IsVisibleM());
    // The first and last rows check the whole step of 22 pixels a row: row 13 stands 22 * 13 = 286
    // below its template.
    for (int i : {0, 13}) {
      auto* button = dynamic_cast<RDWnd2DButtonCL*>(Child(window, std::string(model) + "_" + std::to_string(i)));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetPosM().x, templ->GetPosM().x);
      EXPECT_EQ(button->GetPosM().y, templ->GetPosM().y + 22 * i);
      EXPECT_EQ(button->GetImageID(), static_cast<RDWnd2DButtonCL*>(templ)->GetImageID());
      // No applicants have arrived yet, so the row buttons exist but stay hidden.
      EXPECT_FALSE(button->IsVisibleM());
    }
  }
  auto* list = static_cast<RDWnd2DListBoxCL*>(Child(window, "ApplierLB"));
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(list->GetColumnPos(c), FamilyApplierWnd::kColumnX[c]) << c;
  EXPECT_EQ(list->GetRowSpacingM(), 10);
}

TEST_F(FamilyApplicants, WithoutTemplatesTheButtonsStandInTheirDefaultPlaces) {
  // The layout without the two templates has to be written before the window is opened, since the
  // buttons are placed while it is built.
  WriteLayoutWithout(Folder().System("GUILayout/FamilyApplierWnd.lay"), "FamilyApplierWnd", {"AcceptBtn", "RefuseBtn"});
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* prefix;
    int32_t x;
    uint32_t image;
  } cases[] = {{"AcceptBtn", 235, 1901400130}, {"RefuseBtn", 268, 1901400126}};
  for (const Case& c : cases)
    for (int i : {0, 5, 13}) {
      auto* button = dynamic_cast<RDWnd2DButtonCL*>(Child(window, std::string(c.prefix) + "_" + std::to_string(i)));
      ASSERT_NE(button, nullptr) << c.prefix << i;
      EXPECT_EQ(button->GetPosM().x, c.x);
      // The default column starts at 85 with the same step, so rows 0, 5 and 13 stand at 85, 195
      // and 371.
      EXPECT_EQ(button->GetPosM().y, 85 + 22 * i);
      EXPECT_EQ(button->GetImageID(), c.image);
    }
}

TEST_F(FamilyApplicants, PagesOfFourteen) {
  // The page count rounds up: 14 entries still fit one page, 15 need two, and no entries show as
  // "0/0" rather than "1/1". The total may exceed the names carried, as it does for fifteen.
  struct Case {
    const char* what;
    uint32_t total;
    int shown;
    const char* page;
    bool prev, next;
  } cases[] = {
      {"none", 0, 0, "0/0", false, false},
      {"three", 3, 3, "1/1", false, false},
      {"fourteen", 14, 14, "1/1", false, false},
      {"fifteen", 15, 14, "1/2", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FamilyApplierWnd* window = OpenApplicants();
    ASSERT_NE(window, nullptr);
    Applicants(c.total, Names(c.shown));
    EXPECT_EQ(Child(window, "NumEdit")->GetTextM(), std::to_string(c.total));
    EXPECT_EQ(Child(window, "PageEdit")->GetTextM(), c.page);
    EXPECT_EQ(Child(window, "PrevBtn")->IsEnableM(), c.prev);
    EXPECT_EQ(Child(window, "NextBtn")->IsEnableM(), c.next);
    EXPECT_EQ(Rows(window, "ApplierLB"), Names(c.shown));
    EXPECT_EQ(VisibleButtons(window, "AcceptBtn"), c.shown);
    EXPECT_EQ(VisibleButtons(window, "RefuseBtn"), c.shown);
    // Closing and settling gives every case a window of its own, so no page or row of the case
    // before is left in it.
    Forms()->CloseFamilyApplierWnd();
    Settle();
  }
  // A row's three cells; the next page asked from entry 14 and shown.
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  Applicants(15, Names(14));
  auto* list = static_cast<RDWnd2DListBoxCL*>(Child(window, "ApplierLB"));
  // Row 1 was sent with number 10 + 1 = 11 and job 1, row 0 with job 0, so the two job cells must
  // differ.
  EXPECT_EQ(list->GetItemTextM(1, 1), "11");
  EXPECT_EQ(list->GetItemTextM(1, 2), "战士");
  EXPECT_EQ(list->GetItemTextM(0, 2), "未知");
  // Reading the frames also empties the record, so a bare call drops what opening the window sent
  // and the next comparison sees only the button's frame.
  Sent();
  Press(window, "NextBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=64 f2=14 f3=14 f4=0 f5=\"\""});
  // The old rows go as soon as the next page is asked for, before its answer comes.
  EXPECT_EQ(Rows(window, "ApplierLB"), std::vector<std::string>{});
  // Fifteen entries leave one for the second page. That page is the last, so only the way back is
  // open, and it asks from entry 14 - 14 = 0.
  Applicants(15, {"Last"});
  EXPECT_EQ(Child(window, "PageEdit")->GetTextM(), "2/2");
  EXPECT_TRUE(Child(window, "PrevBtn")->IsEnableM());
  EXPECT_FALSE(Child(window, "NextBtn")->IsEnableM());
  Press(window, "PrevBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=64 f2=0 f3=14 f4=0 f5=\"\""});
}

TEST_F(FamilyApplicants, EachRowsButtonsAnswerForItsOwnApplicant) {
  // The number after the underscore picks the row, and row i holds id 100 + i. Accepting sends
  // f2=1 and then a further 2:26 request, refusing sends f2=0 alone, and a row with an empty name
  // sends nothing.
  struct Case {
    const char* button;
    std::vector<std::string> sent;
  } cases[] = {
      {"AcceptBtn_1", {"2:22 f1=101 f2=1", "2:26 f1=132 f2=0 f3=0 f4=0 f5=\"\""}},
      {"RefuseBtn_2", {"2:22 f1=102 f2=0"}},
      {"AcceptBtn_0", {}}, // an empty name
      {"RefuseBtn_0", {}},
  };
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  Applicants(3, {"", "Ann", "Bob"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Sent();
    Press(window, c.button);
    EXPECT_EQ(Sent(), c.sent);
    // The list waits for the centre's change notice.
    EXPECT_EQ(Rows(window, "ApplierLB"), (std::vector<std::string>{"", "Ann", "Bob"}));
  }
  // A name without a row of the page finds nobody.
  RDWnd2DButtonCL stray("AcceptBtn_99", window, 1901400130, 0, 0, 4095, 4095, 0);
  EXPECT_EQ(window->GetApplicantByButton(&stray), nullptr);
  // The window has a button for row 3, but the page holds three applicants, rows 0 to 2, so the
  // lookup must stop at the entries and not at the buttons.
  EXPECT_EQ(window->GetApplicantByButton(Child(window, "AcceptBtn_3")), nullptr);
  EXPECT_EQ(window->GetApplicantByButton(Child(window, "RefuseBtn_2"))->playerId, 102u);
}

TEST_F(FamilyApplicants, ClearListAsksFirstAndRefusesThePage) {
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  // With an empty list the button neither asks nor sends.
  Applicants(0, {});
  Sent();
  Press(window, "ClearList");
  EXPECT_EQ(OnDesktop<MessageBoxCL>(), nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  Applicants(2, {"Ann", "Bob"});
  // This press only opens the question. The refusals go out once its OK button is pressed.
  Press(window, "ClearList");
  MessageBoxCL* box = OnDesktop<MessageBoxCL>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMessageText(), "清空申请列表将会拒绝列表里的所有申请者!是否确认要继续?");
  Press(box, "MessageBox_OK");
  // One refusal goes out for each applicant in row order, ids 100 and 101, followed by a single
  // 2:26 request.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"2:22 f1=100 f2=0", "2:22 f1=101 f2=0", "2:26 f1=32 f2=0 f3=0 f4=0 f5=\"\""}));
}

TEST_F(FamilyApplicants, HostileCountsShowFourteenRowsAtMost) {
  FamilyApplierWnd* window = OpenApplicants();
  ASSERT_NE(window, nullptr);
  // A count of 65535 with three entries written still gives fourteen rows and fourteen visible
  // buttons, so the page size bounds the rows and not the count sent.
  struct Case {
    const char* what;
    int count;
    int names;
    int shown;
  } cases[] = {{"65,535 sent, 3 carried", 65535, 3, 14}, {"50 sent, 5 carried", 5, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count goes in twice, as the total and as the number of entries, while the entries
    // written are only the names.
    Applicants(uint32_t(c.count), Names(c.names), c.count);
    EXPECT_EQ(int(Rows(window, "ApplierLB").size()), c.shown);
    EXPECT_EQ(VisibleButtons(window, "AcceptBtn"), c.shown);
  }
}

// These tests need no opening helper: a 2:47 answer opens the list window by itself. The player
// has no family here unless a test sends a header.
class FamilyList : public familydialogs::FamilyDialogTest {
protected:
  // A family-list page (2:47) of `total` with the named families (ids
  // 500 + i, second names "L<i>", flag 1 for the listed rows).
  static void Families(int32_t total, const std::vector<std::string>& names, const std::vector<int>& closed = {}) {
    std::string text = "2:47 f1=" + std::to_string(total) + " f2=0 f3=" + std::to_string(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      // The indices in `closed` count the names as sent, not the rows as shown. With {1}, the
      // second family gets f6=1 and the others f6=0.
      const bool shut = std::find(closed.begin(), closed.end(), int(i)) != closed.end();
      text += p + "f1=" + std::to_string(500 + i) + p + "f2=" + QuoteMessageText(names[i]) + p + "f3=\"L" +
              std::to_string(i) + "\"" + p + "f4=0" + p + "f5=\"\"" + p + "f6=" + (shut ? "1" : "0");
    }
    ReceiveMessageText(text);
  }
  static FamilyListWnd* List() { return Forms()->GetFamilyListWnd(); }
  // The row whose first cell is the name.
  static int RowOf(const std::string& name) {
    // The rows need not stand in the order sent, so tests find a family's row by its name instead
    // of by its index.
    const std::vector<std::string> rows = Rows(List(), "FamilyLB");
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == name)
        return int(i);
    return -1;
  }
  // The name must be on the page. Otherwise RowOf gives -1 and the button asked for would be
  // "ApplyBtn_-1".
  static RDWnd2DBaseCL* ApplyOf(const std::string& name) {
    return Child(List(), "ApplyBtn_" + std::to_string(RowOf(name)));
  }
};

TEST_F(FamilyList, APageOpensTheListAtItsPlace) {
  Families(3, {"Meadow Guard", "Wolves", "Hawks"});
  Settle();
  FamilyListWnd* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetPosM().x, 300);
  EXPECT_EQ(list->GetPosM().y, 160);
  EXPECT_EQ(list->GetBackgroundImage(), 1901400200u);
  EXPECT_EQ(list->GetSizeM().width, 330);
  EXPECT_EQ(list->GetSizeM().height, 480);
  EXPECT_EQ(Child(list, "PageEdit")->GetTextM(), "1/1");
  EXPECT_EQ(Child(list, "NumEdit")->GetTextM(), "3");
  auto* lb = static_cast<RDWnd2DListBoxCL*>(Child(list, "FamilyLB"));
  EXPECT_EQ(lb->GetColumnPos(0), 0);
  // The second column takes its place from the hidden LBSplit1 child. A layout without that child
  // puts the column at 0.
  EXPECT_EQ(lb->GetColumnPos(1), 120);
  EXPECT_EQ(lb->GetRowSpacingM(), 13);
  EXPECT_FALSE(Child(list, "LBSplit1")->IsVisibleM());
  const int row = RowOf("Wolves");
  ASSERT_GE(row, 0);
  // Wolves was the second name sent, so its second name is L1 on whichever row it landed.
  EXPECT_EQ(lb->GetItemTextM(row, 1), "L1");
  // The main bar's family button closes it, and asks again for the first
  // page when it is shut.
  Sent();
  // The first press finds the list open and closes it without a frame. The second finds it shut
  // and sends the request for entries 0 to 13.
  Press(Hud()->GetGameMainBar(), "Family");
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  Press(Hud()->GetGameMainBar(), "Family");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=256 f2=0 f3=14 f4=0 f5=\"\""});
}

TEST_F(FamilyList, ApplyIsOpenOnlyToThePlayerWithoutAFamilyAndToAnOpenFamily) {
  struct Case {
    const char* what;
    uint64_t family;
    bool open, closed;
  } cases[] = {{"no family", 0, true, false}, {"a family", 9, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header goes in before the page, so the player's family is already stored when the rows
    // and their buttons are filled.
    Family(c.family, 0);
    Families(2, {"Wolves", "Hawks"}, {1});
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(ApplyOf("Wolves")->IsEnableM(), c.open);
    EXPECT_EQ(ApplyOf("Hawks")->IsEnableM(), c.closed);
    // A closed family's button is disabled but not hidden.
    EXPECT_TRUE(ApplyOf("Hawks")->IsVisibleM());
  }
}

TEST_F(FamilyList, ApplyingSendsTheRowsFamilyAndDisablesItsButton) {
  Families(3, {"Wolves", "", "Hawks"});
  ASSERT_NE(List(), nullptr);
  Settle();
  Sent();
  for (const char* name : {"Hawks", ""}) {
    SCOPED_TRACE(name);
    RDWnd2DBaseCL* apply = ApplyOf(name);
    ASSERT_NE(apply, nullptr);
    // The id is read through the window's own lookup before the press, because the row, and so the
    // id behind a button, is not known from the order sent.
    const uint64_t id = List()->GetFamilyByButton(apply)->familyId;
    Press(List(), apply->GetNameM());
    EXPECT_FALSE(apply->IsEnableM());
    // An empty name is a false `*name`: its button is disabled by the press like the other, but no
    // application is sent.
    EXPECT_EQ(Sent(), *name ? std::vector<std::string>{"2:21 f1=" + std::to_string(id)} : std::vector<std::string>{});
  }
  EXPECT_EQ(List()->GetFamilyByButton(Child(List(), "ApplyBtn_3")), nullptr);
  RDWnd2DButtonCL stray("ApplyBtn_99", List(), 1901400122, 0, 0, 4095, 4095, 0);
  EXPECT_EQ(List()->GetFamilyByButton(&stray), nullptr);
}

TEST_F(FamilyList, PagesOfFourteenAndAnswersOfMore) {
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i)
    twenty.push_back("F" + std::to_string(i));
  Families(15, std::vector<std::string>(twenty.begin(), twenty.begin() + 14));
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Child(List(), "PageEdit")->GetTextM(), "1/2");
  EXPECT_FALSE(Child(List(), "PrevBtn")->IsEnableM());
  EXPECT_TRUE(Child(List(), "NextBtn")->IsEnableM());
  Sent();
  Press(List(), "NextBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:26 f1=256 f2=14 f3=14 f4=0 f5=\"\""});
  // Twenty entries in one answer: fourteen rows of them.
  Families(40, twenty);
  const std::vector<std::string> rows = Rows(List(), "FamilyLB");
  EXPECT_EQ(rows.size(), 14u);
  // Only membership is checked, because the order of the rows is not fixed.
  for (const std::string& name : rows)
    EXPECT_NE(std::find(twenty.begin(), twenty.end(), name), twenty.end()) << name;
  EXPECT_EQ(Child(List(), "PageEdit")->GetTextM(), "2/3");
  // Two answers of one page may lay the families out differently; every
  // row's button still answers for its own.
  for (int i = 0; i < 14; ++i) {
    const FamilySearchEntry* entry = List()->GetFamilyByButton(Child(List(), "ApplyBtn_" + std::to_string(i)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->familyName, rows[size_t(i)]);
  }
}

TEST_F(FamilyList, TheBackgroundPictureSizesTheWindowAndIsDrawnFirst) {
  Families(1, {"Wolves"});
  FamilyListWnd* list = List();
  ASSERT_NE(list, nullptr);
  // Setting picture 1 leaves the window with no background, and its width stays at the 330 it had.
  list->SetImageID(1);
  EXPECT_EQ(list->GetBackgroundImage(), 0u);
  EXPECT_EQ(list->GetSizeM().width, 330);
  list->SetImageID(1901400100); // the applicants' frame, 320 x 470
  EXPECT_EQ(list->GetBackgroundImage(), 1901400100u);
  EXPECT_EQ(list->GetSizeM().width, 320);
  EXPECT_EQ(list->GetSizeM().height, 470);
  // The calls recorded so far are dropped, so the indices below belong to this one drawing pass.
  canvas->calls.clear();
  RDGuiRender(canvas);
  // Gives the index of the first call that starts with the prefix, or -1. The space at the end of
  // the prefixes keeps an id from matching a longer one.
  auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < canvas->calls.size(); ++i)
      if (canvas->calls[i].rfind(prefix, 0) == 0)
        return int(i);
    return -1;
  };
  const int background = at("Image 1901400100 ");
  const int apply = at("Image 1901400122 ");
  ASSERT_GE(background, 0);
  ASSERT_GE(apply, 0);
  // A lower index means drawn earlier. Drawn after the buttons, the background would cover them.
  EXPECT_LT(background, apply);
}

TEST_F(FamilyList, WithoutTheTemplateTheButtonsStandInTheirDefaultPlaces) {
  WriteLayoutWithout(Folder().System("GUILayout/FamilyListWnd.lay"), "FamilyListWnd", {"ApplyBtn", "LBSplit1"});
  Families(1, {"Wolves"});
  ASSERT_NE(List(), nullptr);
  for (int i : {0, 13}) {
    auto* button = dynamic_cast<RDWnd2DButtonCL*>(Child(List(), "ApplyBtn_" + std::to_string(i)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPosM().x, 255);
    // The list's rows are 25 apart, not 22 as in the applicant window, so row 13 stands at 85 +
    // 325 = 410.
    EXPECT_EQ(button->GetPosM().y, 85 + 25 * i);
    EXPECT_EQ(button->GetImageID(), 1901400122u);
  }
  EXPECT_EQ(static_cast<RDWnd2DListBoxCL*>(Child(List(), "FamilyLB"))->GetColumnPos(1), 0);
}

} // namespace
