// The family window on the game's own start-up: what a member may press by
// his title, its pages and tabs, the relation lists and requests, the
// dismissal through the family store's checks, the information views and
// the family chat page fed by the chat store, and its life with the form
// manager. The family store is filled by the chat centre's messages through
// the real router; what the window sends is read back from the session
// manager's frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/GUI/Family/FamilyWindowFixture.h"
#include "tests/Game/MessageTexts.h"
#include "tests/Game/RecordingNetManager.h"

namespace {

using namespace familywnd;
using FamilyWindowTest = FamilyTest;

// Editing the notice is for the leader alone, and relations are for leader and vice-leader. Title
// 1 with family id 0 gives no rights, and ids without a meaning of their own, such as 7 or 200,
// count as an ordinary member.
TEST_F(FamilyWindowTest, TheButtonsFollowThePlayersTitle) {
  struct Case {
    const char* who;
    uint64_t family;
    int title;
    bool notice, relations;
  } cases[] = {
      {"no family", 0, 1, false, false}, {"leader", 5, 1, true, true},      {"vice-leader", 5, 2, false, true},
      {"member", 5, 0, false, false},    {"own title", 5, 7, false, false}, {"title 200", 5, 200, false, false},
  };
  ASSERT_NE(OpenWindow(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    // The window stays open over all cases, so each message has to set the buttons anew, taking
    // rights away as well as giving them.
    Family(c.family, c.family ? "Meadow Guard" : "", 1, 0, c.title);
    FamilyWnd* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Child(window->GetMainPage(), "NoticeEditBtn")->IsEnableM(), c.notice);
    for (const char* button : {"AllyAddBtn", "AllyDelBtn", "EnemyAddBtn", "EnemyDelBtn"})
      EXPECT_EQ(Child(window->GetRelationPage(), button)->IsEnableM(), c.relations) << button;
    // The dismiss button stays enabled whatever the title is. Who may really dismiss is decided by
    // the store after the press, as the dismissal test below shows.
    EXPECT_TRUE(Child(window->GetMainPage(), "FamilyDismissBtn")->IsEnableM());
  }
}

TEST_F(FamilyWindowTest, OpeningShowsTheHeaderAndAsksForTheFamily) {
  // Without a family: nothing to show, the question still goes out.
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Only the start of the frame is compared. The blank after 183 keeps a longer number with the
  // same digits from matching.
  EXPECT_EQ(sent[0].rfind("2:26 f1=183 ", 0), 0u) << sent[0];
  EXPECT_EQ(Child(window, "NameEdit")->GetTextM(), "");
  // Without a family the id reads 0, while name and creation time stay empty.
  EXPECT_EQ(Child(window, "FamilyID")->GetTextM(), "ID: 0");
  EXPECT_EQ(Child(window->GetMainPage(), "CreateTimeEdit")->GetTextM(), "");

  // The id does not fit into 32 bits, so a narrowing on the way to the text would show.
  Family(1234567890123ull, "Meadow Guard", 3, kFamilyCreated, 1);
  auto* name = dynamic_cast<RDWnd2DEditCL*>(Child(window, "NameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetTextM(), "Meadow Guard");
  EXPECT_TRUE(name->HasStyleM(0x400000));
  EXPECT_EQ(name->GetTextColorM(), FamilyWnd::kNameColour);
  EXPECT_FALSE(name->IsEnableM());
  EXPECT_EQ(Child(window, "FamilyID")->GetTextM(), "ID: 1234567890123");
  // The id is filled in but its control stays hidden.
  EXPECT_FALSE(Child(window, "FamilyID")->IsVisibleM());
  EXPECT_EQ(Child(window->GetMainPage(), "CreateTimeEdit")->GetTextM(), "行会创建时间: 2026-12-14");

  // A name filling its field without an end keeps 31 bytes, whole
  // characters only (the text form refuses such a field, so the record is
  // handed to the store as the router would).
  for (const auto& [sent, shown] : {std::pair{std::string(32, 'x'), std::string(31, 'x')},
                                    std::pair{std::string(30, 'x') + "\xD0\xD0", std::string(30, 'x')}}) {
    CClientCS::FamilyInfoNtf full{};
    full.familyId = 5;
    // Copies as many bytes as the field has, so the text above must be no shorter than the field;
    // no zero is left at its end.
    std::memcpy(full.familyName, sent.data(), sizeof full.familyName);
    full.rank = 1;
    CFamilyDataMgr::GetInstance()->OnFamilyInfo(full);
    EXPECT_EQ(name->GetTextM(), shown);
  }
}

TEST_F(FamilyWindowTest, TabsShowTheirPageAndTheMemberPageItsCheckBox) {
  // The family dialogs as plain windows, to see them closed.
  for (GUIFormWindow cls :
       {GUIFormWindow::FamilyNoticeEditWnd, GUIFormWindow::FamilyApplierWnd, GUIFormWindow::FamilyTitleWnd}) {
    GUIFormManager::Maker maker;
    maker.make = [](const std::string& name) -> RDWnd2DBaseCL* { return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0); };
    maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
    // Replaces the makers of the three dialogs for this test. They are set back to empty makers at
    // the end, so the next test does not meet these plain windows.
    Forms()->RegisterCreator(cls, maker);
  }
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // The place in this array is the page number, the same one that GetPage returns and the tabs
  // below use.
  RDWnd2DBaseCL* pages[4] = {window->GetMainPage(), window->GetRelationPage(), window->GetFamilyMemberWnd(),
                             window->GetFamilyChatWnd()};
  const char* tabs[4] = {"FamilyMainPage", "FamilyRelationPage", "FamilyMemberPage", "FamilyChatPage"};
  for (RDWnd2DBaseCL* page : pages) {
    ASSERT_NE(page, nullptr);
    // Places are kept relative to the parent.
    EXPECT_EQ(page->GetPosM().x, FamilyWnd::kPageX);
    EXPECT_EQ(page->GetPosM().y, FamilyWnd::kPageY);
  }
  auto* check = dynamic_cast<RDWnd2DCheckCL*>(Child(window, "ShowOnlineCB"));
  ASSERT_NE(check, nullptr);
  // The order makes every press change the page and ends on page 0, which the checks after the
  // loop build on.
  for (int shown : {2, 1, 3, 0}) {
    SCOPED_TRACE(tabs[shown]);
    // The three dialogs are opened again before each press, so finding them gone afterwards means
    // that changing the tab closed them.
    Forms()->ShowFamilyNoticeEditWnd();
    Forms()->ShowFamilyApplierWnd();
    Forms()->ShowFamilyTitleWnd();
    calls_.clear();
    // Drops what opening the dialogs sent, so that the count of title requests below covers the
    // press alone.
    Sent();
    Press(window, tabs[shown]);
    EXPECT_EQ(window->GetPage(), shown);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pages[i]->IsVisibleM(), i == shown) << i;
      EXPECT_EQ(static_cast<RDWnd2DButtonCL*>(Child(window, tabs[i]))->GetIsActivePageBtn(), i == shown) << i;
    }
    EXPECT_EQ(check->IsVisibleM(), shown == FamilyWnd::kMemberPage);
    // The member page asks for the family's titles.
    size_t titleAsks = 0;
    for (const std::string& frame : Sent())
      titleAsks += frame.rfind("2:26 f1=4 ", 0) == 0;
    EXPECT_EQ(titleAsks, shown == FamilyWnd::kMemberPage ? 1u : 0u);
    EXPECT_EQ(Forms()->GetFamilyNoticeEditWnd(), nullptr);
    EXPECT_EQ(Forms()->GetFamilyApplierWnd(), nullptr);
    EXPECT_EQ(Forms()->GetFamilyTitleWnd(), nullptr);
  }
  // Page numbers run from 0 to 3. One past either end is ignored, and page and tab mark stay as
  // they were.
  window->SelectPage(4);
  window->SelectPage(-1);
  EXPECT_EQ(window->GetPage(), FamilyWnd::kMainPage);
  EXPECT_TRUE(static_cast<RDWnd2DButtonCL*>(Child(window, tabs[0]))->GetIsActivePageBtn());

  // The check box off the member page only changes its mark; on it, the
  // member list is asked for again.
  ReceiveMessageText(
      "2:29 f1=4 f2[0].f1=0 f2[0].f2=\"Member\" f2[1].f1=1 f2[1].f2=\"Leader\" f2[2].f1=2 "
      "f2[2].f2=\"Vice\" f2[3].f1=3 f2[3].f2=\"Elder\"");
  // Off the member page the check box is hidden, so it is shown by hand to let the mouse reach it.
  check->SetVisibleM(true);
  Sent();
  const bool before = check->GetCheckM();
  Press(window, "ShowOnlineCB");
  EXPECT_NE(check->GetCheckM(), before);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  Press(window, "FamilyMemberPage");
  // Changing to the member page sends requests of its own, which must not count as the check
  // box's.
  Sent();
  Press(window, "ShowOnlineCB");
  const std::vector<std::string> asked = Sent();
  ASSERT_EQ(asked.size(), 1u);
  // The command depends on the new mark: 512 for online members only, 8 for all of them.
  EXPECT_EQ(asked[0].rfind(check->GetCheckM() ? "2:26 f1=512 " : "2:26 f1=8 ", 0), 0u) << asked[0];
  for (GUIFormWindow cls :
       {GUIFormWindow::FamilyNoticeEditWnd, GUIFormWindow::FamilyApplierWnd, GUIFormWindow::FamilyTitleWnd})
    Forms()->RegisterCreator(cls, {});
}

TEST_F(FamilyWindowTest, RelationListsInNameOrderAndTheirRequests) {
  Family(5, "Meadow Guard", 1, 0, 1);
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  Press(window, "FamilyRelationPage");
  RDWndBaseCL* page = window->GetRelationPage();
  ASSERT_TRUE(page->IsVisibleM());
  EXPECT_EQ(Rows(page, "AllyLB"), std::vector<std::string>{});
  // In the helper's first argument 31 stands for the enemies and 32 for the allies.
  Relations(31, {{11, "Wolves"}, {12, "\xB1\xB1Hawks"}, {13, "Bears"}});
  // Names are ordered by their bytes taken as unsigned: 0xB1 is above any ASCII letter, so the
  // Chinese name comes after Wolves. With signed bytes it would come first.
  EXPECT_EQ(Rows(page, "EnemyLB"), (std::vector<std::string>{"Bears", "Wolves", "\xB1\xB1Hawks"}));
  // A family that became an ally leaves the enemies.
  Relations(32, {{13, "Bears"}, {14, "Apes"}});
  EXPECT_EQ(Rows(page, "AllyLB"), (std::vector<std::string>{"Apes", "Bears"}));
  EXPECT_EQ(Rows(page, "EnemyLB"), (std::vector<std::string>{"Wolves", "\xB1\xB1Hawks"}));
  Sent();

  // Both add buttons open the same input box; the purpose tells the box's answer apart, and the
  // title tells the player which name is wanted.
  struct Case {
    const char* button;
    int32_t purpose;
    const char* title;
  } asks[] = {{"AllyAddBtn", InputBoxCL::kFamilyAlly, "待结盟的行会名:"},
              {"EnemyAddBtn", InputBoxCL::kFamilyEnemy, "待敌对的行会名:"}};
  for (const Case& c : asks) {
    SCOPED_TRACE(c.button);
    Press(page, c.button);
    Settle();
    InputBoxCL* box = OnDesktop<InputBoxCL>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPurpose(), c.purpose);
    EXPECT_EQ(Child(box, "TitleEdit")->GetTextM(), c.title);
    EXPECT_EQ(dynamic_cast<RDWnd2DEditCL*>(Child(box, "TextEdit"))->GetMaxCharNum(), FamilyWnd::kRelationChars);
    // The box is closed and the window settled, so the next round finds its own box and not this
    // one.
    box->CloseM();
    Settle();
  }

  // Removing: nothing without a selection; the selected family's id, 0 for
  // a name in neither list.
  auto* allies = dynamic_cast<RDWnd2DListBoxCL*>(Child(page, "AllyLB"));
  auto* enemies = dynamic_cast<RDWnd2DListBoxCL*>(Child(page, "EnemyLB"));
  allies->SetCurSelM(-1, 0);
  Press(page, "AllyDelBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // The allies are Apes and Bears in this order, so row 1 is Bears and its id 13 goes out.
  allies->SetCurSelM(1, 0);
  Press(page, "AllyDelBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:43 f1=13"});
  // Put into the control alone and unknown to the store. It becomes the third row, index 2, and
  // looking its name up gives id 0. Allies and enemies are removed with the same request.
  enemies->AddStringM("Strangers");
  enemies->SetCurSelM(2, 0);
  Press(page, "EnemyDelBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:43 f1=0"});
}

// The first two cases are refused with a box that explains why: the player is not the leader, or
// the leader is not alone. Only a leader who is the last member gets the question.
TEST_F(FamilyWindowTest, DismissingGoesThroughTheStoresChecksAndAsksFirst) {
  struct Case {
    const char* who;
    int members, title;
    const char* box;
  } refused[] = {{"member", 1, 2, "只有行会会长才可以解散行会"},
                 {"leader with members", 2, 1, "行会中还有其他成员,无法解散行会,请先将其他成员全部开除"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.who);
    Family(5, "Meadow Guard", c.members, 0, c.title);
    ASSERT_NE(OpenWindow(), nullptr);
    Press(Window()->GetMainPage(), "FamilyDismissBtn");
    Settle();
    MessageBoxCL* box = OnDesktop<MessageBoxCL>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), c.box);
    box->CloseM();
    Settle();
  }
  Family(5, "Meadow Guard", 1, 0, 1);
  // Cancel comes first, because OK closes the family window.
  for (const char* answer : {"MessageBox_Cancle", "MessageBox_OK"}) {
    SCOPED_TRACE(answer);
    ASSERT_NE(OpenWindow(), nullptr);
    // Opening the window asks for the family; that frame is dropped so that only the answer's
    // request remains.
    Sent();
    Press(Window()->GetMainPage(), "FamilyDismissBtn");
    Settle();
    MessageBoxCL* box = OnDesktop<MessageBoxCL>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), "请确认是否要解散行会(行会一旦解散,就无法恢复)");
    Press(box, answer);
    Settle();
    const bool ok = std::string(answer) == "MessageBox_OK";
    // Cancel sends nothing and leaves the window open; OK sends the request, which has no fields,
    // and closes the window.
    EXPECT_EQ(Sent(), ok ? std::vector<std::string>{"2:39"} : std::vector<std::string>{});
    EXPECT_EQ(Window() == nullptr, ok);
  }
}

TEST_F(FamilyWindowTest, InformationAndNoticeViewsHoldTheStoresTexts) {
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // Collects the same 40 lines as one text while they are appended one by one, to compare both
  // ways of filling the views further down.
  std::string log;
  for (int i = 0; i < 40; ++i) {
    log += "line " + std::to_string(i) + "\n";
    CFamilyDataMgr::GetInstance()->AppendEventLog("line " + std::to_string(i));
  }
  // The three views show the same event log, on the main page, the relation page and the member
  // page.
  RDWnd2DRichEditCL* views[3] = {window->GetMainPage()->GetView(), window->GetRelationPage()->GetView(),
                                 dynamic_cast<RDWnd2DRichEditCL*>(Child(window->GetFamilyMemberWnd(), "InfoRE"))};
  for (RDWnd2DRichEditCL* view : views) {
    ASSERT_NE(view, nullptr);
    const std::string text = ViewText(view);
    EXPECT_NE(text.find("line 0"), std::string::npos);
    EXPECT_NE(text.find("line 39"), std::string::npos);
    // Scrolled to the end.
    EXPECT_EQ(view->GetScrollPos(), std::max(0, view->GetContentHeight() - view->GetSizeM().height));
  }
  // The lines added one by one lay out as the whole text laid out again.
  const std::string grown = ViewText(views[0]);
  const int32_t items = views[0]->GetTextItemCount(), height = views[0]->GetContentHeight();
  CFamilyDataMgr::GetInstance()->SetEventLog(log);
  EXPECT_EQ(ViewText(views[0]), grown);
  EXPECT_EQ(views[0]->GetTextItemCount(), items);
  EXPECT_EQ(views[0]->GetContentHeight(), height);
  // Past the store's line limit its oldest lines go: each view holds what
  // the store's text laid out again holds, a view keeping more rows than
  // the store keeps lines too.
  views[1]->SetMaxLines(300);
  for (int i = 40; i < 150; ++i)
    CFamilyDataMgr::GetInstance()->AppendEventLog("line " + std::to_string(i));
  // What a view shows and how it is laid out, kept as values so that it can be compared after the
  // view has been filled anew.
  struct Layout {
    std::string text;
    int32_t items, height, scroll;
  };
  auto layoutOf = [](RDWnd2DRichEditCL* view) {
    return Layout{ViewText(view), view->GetTextItemCount(), view->GetContentHeight(), view->GetScrollPos()};
  };
  // All three views are recorded before the text is set, because setting it lays out every one of
  // them again.
  std::vector<Layout> appended;
  for (RDWnd2DRichEditCL* view : views)
    appended.push_back(layoutOf(view));
  // The text is copied first, so the store does not read from the text it is replacing.
  CFamilyDataMgr::GetInstance()->SetEventLog(std::string(CFamilyDataMgr::GetInstance()->EventLogText()));
  for (size_t v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const Layout again = layoutOf(views[v]);
    EXPECT_EQ(appended[v].text, again.text);
    EXPECT_EQ(appended[v].items, again.items);
    EXPECT_EQ(appended[v].height, again.height);
    EXPECT_EQ(appended[v].scroll, again.scroll);
  }
  EXPECT_EQ(ViewText(views[1]).find("line 49"), std::string::npos);
  // A notice of 2,000 bytes shows whole and nothing runs over.
  const std::string notice(2000, 'n');
  CFamilyDataMgr::GetInstance()->SetNotice(notice);
  const std::string shown = Child(window->GetMainPage(), "NoticeRE")->GetTextM();
  // What fits the view's lines, never more than the editor holds.
  EXPECT_GT(shown.size(), 0u);
  EXPECT_LE(shown.size(), size_t(FamilyMain::kNoticeChars));
  // The editor may cut the notice, but what it shows must be the beginning of it.
  EXPECT_EQ(shown, notice.substr(0, shown.size()));
}

TEST_F(FamilyWindowTest, FamilyLinesShowOnTheChatPageInTheirColours) {
  Family(5, "Meadow Guard", 2, 0, 0);
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  RDWnd2DRichEditCL* view = window->GetFamilyChatWnd()->GetView();
  ASSERT_NE(view, nullptr);
  // A colour that no chat line uses. It must still be the current one at the end, so a coloured
  // line has to restore it after itself.
  view->SetDefaultTextColor(0xFF123456);
  // f1=3 is the family channel, f2.f1 the sender and f2.f2 the text. The second message has an
  // empty sender, which makes it a system line.
  ReceiveMessageText("2:3 f1=3 f2.f1=\"Ann\" f2.f2=\"hi\"");
  ReceiveMessageText("2:3 f1=3 f2.f1=\"\" f2.f2=\"Bob joined\"");
  ASSERT_GE(view->GetTextItemCount(), 5);
  std::vector<std::pair<std::string, uint32_t>> pieces;
  std::string piece;
  for (int32_t i = 0; i < view->GetTextItemCount(); ++i) {
    view->GetItem(i)->GetText(piece);
    pieces.emplace_back(piece, view->GetTextItemColor(i));
  }
  // A line with a sender is laid out in four pieces, brackets, name and text, all in the sender's
  // colour. A system line is a single piece without brackets.
  const std::vector<std::pair<std::string, uint32_t>> expected = {{"[", FamilyChatWnd::kSenderColour},
                                                                  {"Ann", FamilyChatWnd::kSenderColour},
                                                                  {"]", FamilyChatWnd::kSenderColour},
                                                                  {"hi", FamilyChatWnd::kSenderColour},
                                                                  {"Bob joined", FamilyChatWnd::kSystemColour}};
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(view->GetCurrentColour(), 0xFF123456u);
  // The line without sender also joins the information text.
  EXPECT_NE(ViewText(window->GetMainPage()->GetView()).find("Bob joined"), std::string::npos);
}

TEST_F(FamilyWindowTest, ClosingAndASecondShow) {
  FamilyWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // Showing the window again must give back the one that is open.
  Forms()->ShowFamilyWnd();
  Settle();
  EXPECT_EQ(Window(), window);
  size_t windows = 0;
  // Counts on the desktop and not through the form manager, which would not tell of a second
  // window it had lost track of.
  for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
    windows += dynamic_cast<FamilyWnd*>(wnd) != nullptr;
  EXPECT_EQ(windows, 1u);
  // The handle is kept because the pointer must not be used once the window is destroyed; looking
  // the handle up gives null from then on.
  const uint32_t handle = window->GetHandle();
  Press(window, "CloseBtn");
  // The form manager lets go of the window at once, while the object lives on until its fade is
  // over.
  EXPECT_EQ(Window(), nullptr);
  // Frames drawn until its fade has run out.
  for (int i = 0; i < 200 && RDWndBaseCL::FromHandle(handle) != nullptr; ++i) {
    RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
    RDGuiUpDatedataM();
  }
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
  // Opened again from the main bar for a member.
  Family(5, "Meadow Guard", 1, 0, 0);
  Press(Hud()->GetGameMainBar(), "Family");
  Settle();
  EXPECT_NE(Window(), nullptr);
}

} // namespace
