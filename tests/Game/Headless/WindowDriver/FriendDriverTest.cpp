// The friend panel and a private chat through the headless driver: the
// centre's friend list and a private line handled as if the gate had sent
// them, a row double-clicked by its number, and what a list and a rich edit
// show printed by "view"; a row's name menu opened by a right click and its
// item chosen by its text; the verbs refusing what is not there.
#include <string>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/ICanvas.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/GUI/Seams/GameSocialWindowSeam.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/Start/DrivenShellTest.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

class FriendDriverTest : public DrivenShellTest {
protected:
  void SetUp() override {
    DrivenShellTest::SetUp();
    Write();
    ASSERT_TRUE(StartClient());
    GUIFormManager::GetInstance()->RegisterWindow<FriendWindow>(GUIFormWindow::FriendWindow);
    previous_ = &Seams::SocialWindows();
    Seams::InstallSocialWindows(&social_);
    CFriendDataMgr::GetInstance()->Clear();
    // A local player: private lines show only in the world.
    GameSence* scene = GameSence::Instance();
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    scene->SetPlayerSelf(self_.get());
    AttachDriver();
    // Lines are laid out as they arrive: the fonts first (the folder has
    // none; the fixed test face).
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    GameMain::GetInstance()->GetCanvas()->LoadFonts();
    ASSERT_TRUE(RunUntil([] {
      ICanvas* canvas = RDGetUICanvas();
      return canvas != nullptr && canvas->FindFont("system") != nullptr;
    }));
  }
  void TearDown() override {
    CFriendDataMgr::GetInstance()->Clear();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    Seams::InstallSocialWindows(previous_);
    DrivenShellTest::TearDown();
    SetCanvasFontLoader(nullptr);
  }
  std::string All() const {
    std::string all;
    for (const std::string& line : printed)
      all += line + "\n";
    return all;
  }
  bool PrintedLine(const std::string& line) const {
    for (const std::string& p : printed)
      if (p == line)
        return true;
    return false;
  }

  GameSocialWindowSeam social_;
  SocialWindowSeam* previous_ = nullptr;
  RDSmartPtr<CPlayerSelf> self_;
};

// One start of the client for every case.
TEST_F(FriendDriverTest, DoubleClickARowAndViewListsAndRichEdits) {
  const std::string script =
      "wait 2000\n"
      "open FriendWindow\n"
      "recv 2:16 f1.f1=7 f1.f2=2 f1.f3[0].f1=8 f1.f3[0].f2=\"Ann\" f1.f3[0].f3=1"
      " f1.f3[1].f1=9 f1.f3[1].f2=\"Bob\" f1.f3[1].f3=0\n"
      "expect FriendWindow\\FriendLB 5000\n"
      "view FriendWindow\\FriendLB\n"
      "dblclick-row FriendWindow\\FriendLB 0\n"
      "expect FriendChatWnd_Ann 5000\n"
      "recv 2:1 f1=5 f2.f1=\"Ann\" f2.f2=\"hello there\"\n"
      "view FriendChatWnd_Ann\\ContentRE\n";
  ASSERT_EQ(Play(script), HeadlessDriver::Status::Finished) << All();
  EXPECT_TRUE(PrintedLine("view FriendWindow\\FriendLB Ann | Bob")) << All();
  bool chatShown = false;
  for (const std::string& p : printed)
    chatShown =
        chatShown || (p.rfind("view FriendChatWnd_Ann\\ContentRE Ann ", 0) == 0 && p.find(" | hello there") != p.npos);
  EXPECT_TRUE(chatShown) << All();

  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"view Nothing\\Here\n", "line 1 failed: no rich edit or list Nothing\\Here"},
      {"view FriendWindow\\AddFriendBtn\n", "line 1 failed: no rich edit or list FriendWindow\\AddFriendBtn"},
      {"view\n", "line 1 failed: expected PATH"},
      {"dblclick-row FriendWindow\\FriendLB 2\n", "line 1 failed: no row 2"},
      {"dblclick-row FriendWindow\\AddFriendBtn 0\n", "line 1 failed: expected PATH N of a list"},
      {"dblclick-row FriendWindow\\FriendLB\n", "line 1 failed: expected PATH N"},
      // Waiting for a row that does not come, or for a time not a number.
      {"dblclick-row FriendWindow\\FriendLB 2 300\n", "line 1 failed: no row 2"},
      {"click-row FriendWindow\\FriendLB 0 soon\n", "line 1 failed: expected PATH N [COL] [MS]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    printed.clear();
    EXPECT_EQ(Play(c.script), HeadlessDriver::Status::Failed);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), c.failure);
  }

  // A row's name menu: Ann's chat closed (it lay over the list), Bob's row
  // chosen, then Ann's right-clicked: her menu (Bob, offline, has no "信 件")
  // opens her chat; an item text with a space in it. Scripts are UTF-8 (this
  // file's plain literals are not).
  const auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  printed.clear();
  ASSERT_EQ(Play("click FriendChatWnd_Ann\\ChatCloseBtn\n"
                 "gone FriendChatWnd_Ann\n"
                 "click-row FriendWindow\\FriendLB 1\n"
                 "rclick-row FriendWindow\\FriendLB 0\n" +
                 utf8(u8"click-menu 信 件\n") + "expect FriendChatWnd_Ann 5000\n"),
            HeadlessDriver::Status::Finished)
      << All();

  struct MenuCase {
    std::string script;
    std::string failure;
  } menuCases[] = {
      // No menu open: waited for, then refused.
      {utf8(u8"click-menu 信 件\n"), utf8(u8"line 1 failed: no menu item shown as 信 件")},
      {"click-menu\n", "line 1 failed: expected TEXT"},
      // The friends page hides the blacklist's item.
      {utf8(u8"rclick-row FriendWindow\\FriendLB 0\nclick-menu 移除名单\n"),
       utf8(u8"line 2 failed: no menu item shown as 移除名单")},
      {"rclick-row FriendWindow\\FriendLB 5\n", "line 1 failed: no row 5"},
      {"rclick-row FriendWindow\\AddFriendBtn 0\n", "line 1 failed: expected PATH N of a list"},
  };
  for (const MenuCase& c : menuCases) {
    SCOPED_TRACE(c.script);
    printed.clear();
    EXPECT_EQ(Play(c.script), HeadlessDriver::Status::Failed);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), c.failure);
  }

  // A grid of four columns: a row's cell by its column, from the columns'
  // starts; a lone third number that names no column of it waits instead.
  auto* grid = new RDWnd2DBaseCL("Grid", RDGetDeskTop(), 0);
  grid->SetPosM(500, 400);
  grid->SetSizeM(300, 140);
  auto* cells = new RDWnd2DListBoxCL("Cells", grid, 10, 10, 280, 120, 0);
  cells->SetColumnCount(4);
  for (int32_t i = 0; i < 4; ++i)
    cells->SetColumnPos(i, i * 60 + (i == 3 ? 40 : 0));
  for (int32_t i = 0; i < 6; ++i)
    cells->AddStringM("c" + std::to_string(i));
  std::vector<std::pair<int32_t, int32_t>> chosen;
  cells->SetOnItemClick([&chosen](EventDataD event) { chosen.emplace_back(event.p3, event.p2); });
  struct CellCase {
    const char* script;
    std::pair<int32_t, int32_t> cell; // row, column
  } cellCases[] = {
      {"click-row Grid\\Cells 1 0\n", {1, 0}},
      {"click-row Grid\\Cells 0 3\n", {0, 3}},
      {"click-row Grid\\Cells 1 2 500\n", {1, 2}},
      // A wait, not a column: the row's middle (column 2 here).
      {"click-row Grid\\Cells 0 20\n", {0, 2}},
  };
  for (const CellCase& c : cellCases) {
    SCOPED_TRACE(c.script);
    chosen.clear();
    cells->SetCurSelM(-1, 0);
    chosen.clear();
    ASSERT_EQ(Play(std::string("wait 50\n") + c.script + "wait 50\n"), HeadlessDriver::Status::Finished) << All();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.back(), c.cell);
  }
  printed.clear();
  EXPECT_EQ(Play("click-row Grid\\Cells 0 4 0\n"), HeadlessDriver::Status::Failed);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), "line 1 failed: no column 4");
  grid->CloseM();
}

} // namespace
