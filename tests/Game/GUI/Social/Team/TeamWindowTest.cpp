// The team panel: its buttons and grid from the team store's record, the
// team formed or joined told to the player, the team switch asked of the
// server and shown as the role has it, the name boxes of invite and
// remove, a member's name starting a private chat, the list's scroll bar,
// its place kept across closing, and a record that claims more than it
// holds.
#include <memory>

#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/TeamWnd.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace teamwnd {
namespace {

using Member = std::pair<uint64_t, std::string>;

class TeamWindowTest : public friendwnd::FriendWindowTest {
protected:
  void SetUp() override {
    FriendWindowTest::SetUp();
    CTeamDataMgr::GetInstance()->ClearTeam();
    const std::string folder = Folder().System("db").string();
    GameTools::WriteTableFiles(reinterpret_cast<const char*>(u8R"({"Prompt":[)"
                                                             u8R"({"Type":2,"Content":"队伍已组建","Code":100157}]})"),
                               folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/prompt.xml", *GetPromptTable());
  }
  void TearDown() override {
    Forms()->Close(GUIFormWindow::TeamWnd);
    CloseBoxes();
    FadeOut();
    CTeamDataMgr::GetInstance()->ClearTeam();
    FriendWindowTest::TearDown();
  }

  // The team record led by `leader` with these members in record order;
  // `count` is the record's member count when not negative.
  static std::unique_ptr<TeamInfo> Team(uint64_t leader, const std::string& leaderName,
                                        const std::vector<Member>& members, int64_t count = -1) {
    auto team = std::make_unique<TeamInfo>();
    team->teamId = 5;
    team->leaderId = leader;
    CopyTextField(team->leaderName, sizeof team->leaderName, leaderName);
    team->memberCount = count >= 0 ? uint32_t(count) : uint32_t(members.size());
    for (size_t i = 0; i < members.size() && i < CTeamDataMgr::kTeamRoom; ++i) {
      team->members[i].playerId = members[i].first;
      CopyTextField(team->members[i].name, sizeof team->members[i].name, members[i].second);
    }
    return team;
  }
  // The record handed to the store as the centre's 2:12 is.
  static void Arrive(const TeamInfo& team) { CTeamDataMgr::GetInstance()->OnTeamInfo(team); }
  static void NoTeam() { CTeamDataMgr::GetInstance()->ClearTeam(); }

  static TeamWnd* Window() { return Forms()->GetTeamWnd(); }
  // Frames drawn until no team window is left on the desktop: a closed one
  // fades out first.
  void FadeOut() {
    const auto onDesktop = [] {
      for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
        if (dynamic_cast<TeamWnd*>(wnd) != nullptr)
          return true;
      return false;
    };
    for (int frame = 0; frame < 200 && onDesktop(); ++frame) {
      RDGuiUpDatedataM();
      RDGuiRender(canvas);
    }
    EXPECT_FALSE(onDesktop());
  }
  static TeamWnd* OpenWindow() {
    if (Window() == nullptr)
      Forms()->ShowTeamWnd();
    Settle();
    return Window();
  }
  static RDWnd2DListBoxCL* Grid() {
    return Window() != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(Window()->TryFindChildM("MemberLB")) : nullptr;
  }
  static RDWnd2DCheckCL* Allow() {
    return Window() != nullptr ? dynamic_cast<RDWnd2DCheckCL*>(Window()->TryFindChildM("AllowCB")) : nullptr;
  }
  // The grid's rows as "left|right".
  static std::vector<std::string> GridRows() {
    std::vector<std::string> out;
    RDWnd2DListBoxCL* grid = Grid();
    for (int32_t row = 0; grid != nullptr && row < grid->GetRowCountM(); ++row)
      out.push_back(grid->GetItemTextM(row, 0) + "|" + grid->GetItemTextM(row, 1));
    return out;
  }
  // The enabled ones of the four buttons, in the order New Add Del Leave.
  static std::string EnabledButtons() {
    std::string out;
    for (const char* name : {"NewBtn", "AddBtn", "DelBtn", "LeaveBtn"})
      if (RDWnd2DBaseCL* button = Child(Window(), name); button != nullptr && button->IsEnableM())
        out += std::string(out.empty() ? "" : " ") + name;
    return out;
  }
  static void SetSwitch(int32_t on) {
    GameSence::Instance()->GetPlayerSelf()->GetProperty()->GetProp().attributes[kTeamSwitchAttribute] = on;
    ObserverMgr::GetInstance()->NotifyRoleProperty();
  }
  static InputBoxCL* Box() {
    InputBoxCL* box = nullptr;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<InputBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        box = b;
    return box;
  }
  static void CloseBoxes() {
    for (InputBoxCL* box = Box(); box != nullptr; box = Box()) {
      box->CloseM();
      Settle();
    }
  }
  // A click at a point of the grid (its own coordinates).
  static void ClickGridAt(int32_t x, int32_t y) {
    Settle();
    const RDPoint at = Grid()->GetPosInScreenM(x, y);
    Mouse(Wnd::kMsgMouseMove, at.x, at.y);
    Mouse(Wnd::kMsgLButtonDown, at.x, at.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, at.x, at.y);
  }
  static void ClickCell(int32_t row, int32_t column) {
    RDWnd2DListBoxCL* grid = Grid();
    const int32_t height = grid->GetRowHeightM();
    ClickGridAt(grid->GetColumnPos(column) + 20, (row - grid->GetTopRowM()) * height + height / 2);
  }
};

TEST_F(TeamWindowTest, TheButtonsAndTheGridFollowTheRecord) {
  ASSERT_NE(OpenWindow(), nullptr);
  struct Case {
    const char* what;
    uint64_t leader;
    const char* leaderName;
    std::vector<Member> members;
    std::string buttons;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"no team", 0, "", {}, "NewBtn", {}},
      {"member of three", 2, "Bo", {{2, "Bo"}, {7, "Me"}, {3, "Cy"}}, "LeaveBtn", {"Me|Cy"}},
      {"leader of four, standing second",
       7,
       "Me",
       {{4, "Ann"}, {7, "Me"}, {2, "Bo"}, {3, "Cy"}},
       "AddBtn DelBtn LeaveBtn",
       {"Ann|Bo", "Cy|"}},
      {"leader last", 7, "Me", {{2, "Bo"}, {3, "Cy"}, {7, "Me"}}, "AddBtn DelBtn LeaveBtn", {"Bo|Cy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoTeam();
    if (!c.members.empty())
      Arrive(*Team(c.leader, c.leaderName, c.members));
    EXPECT_EQ(EnabledButtons(), c.buttons);
    EXPECT_EQ(Text(Window(), "LeaderEdit"), c.leaderName);
    EXPECT_EQ(GridRows(), c.rows);
    for (const ListRow& row : Grid()->GetRows())
      EXPECT_EQ(row.selectImage, TeamWnd::kRowImage);
  }
  auto* leader = dynamic_cast<RDWnd2DEditCL*>(Window()->TryFindChildM("LeaderEdit"));
  EXPECT_EQ(leader->GetTextColorM(), TeamWnd::kLeaderColour);
  EXPECT_FALSE(leader->IsEnableM());
  EXPECT_EQ(Grid()->GetColumnPos(1), TeamWnd::kSecondColumnX);
}

TEST_F(TeamWindowTest, ANewTeamIsToldToItsLeaderAndToAMemberWhoJoins) {
  ASSERT_NE(OpenWindow(), nullptr);
  Arrive(*Team(7, "Me", {{7, "Me"}, {2, "Bo"}, {3, "Cy"}}));
  EXPECT_EQ(SysTexts(), std::vector<std::string>{"队伍已组建"});
  EXPECT_EQ(ChatView().find("你加入了"), std::string::npos);

  NoTeam();
  Arrive(*Team(2, "Bo", {{2, "Bo"}, {7, "Me"}, {3, "Cy"}}));
  EXPECT_EQ(SysTexts().size(), 1u);
  RDWnd2DRichEditCL* view = Hud()->GetChatWindow()->GetContent();
  const std::vector<friendwnd::ViewLine> lines = Lines(view);
  ASSERT_FALSE(lines.empty());
  const auto joined = std::find_if(lines.begin(), lines.end(), [](const friendwnd::ViewLine& line) {
    return line.text.find("你加入了 Bo 的队伍!") != std::string::npos;
  });
  EXPECT_NE(joined, lines.end()) << ChatView();
}

TEST_F(TeamWindowTest, TheSwitchAsksTheServerAndShowsWhatTheRoleHas) {
  SetSwitch(1);
  ASSERT_NE(OpenWindow(), nullptr);
  RDWnd2DCheckCL* allow = Allow();
  ASSERT_NE(allow, nullptr);
  EXPECT_TRUE(allow->GetCheckM());
  Press(Window(), "AllowCB");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:114 f1=1 f2=0"});
  EXPECT_TRUE(allow->GetCheckM()) << "until the role's switch changes";
  SetSwitch(0);
  EXPECT_FALSE(allow->GetCheckM());
  Press(Window(), "AllowCB");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:114 f1=1 f2=1"});
  EXPECT_FALSE(allow->GetCheckM());
  // A release beside the box asks nothing.
  allow->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(allow, 0, -5, -5));
  Window()->AllowCB_OnLButtonUp(EventDataD(allow, 0, 500, 500));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TeamWindowTest, InviteRemoveAndLeaveGoThroughTheBoxesAndTheStore) {
  ASSERT_NE(OpenWindow(), nullptr);
  SetSwitch(1);
  // No team: forming one asks for a name and invites it.
  Press(Window(), "NewBtn");
  Settle();
  InputBoxCL* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPurpose(), InputBoxCL::kTeamInvite);
  EXPECT_EQ(box->GetTitleEdit()->GetTextM(), "请输入您想添加进队伍的人的名字");
  EXPECT_EQ(box->GetTextEdit()->GetMaxCharNum(), TeamWnd::kNameChars);
  box->SetText("Ann");
  Press(box, "ConfirmBtn");
  Settle();
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:5 f1=\"Ann\""});
  // Leaving without a team sends nothing.
  Window()->LeaveBtn_OnLButtonUp(EventDataD());
  EXPECT_TRUE(Sent().empty());

  Arrive(*Team(7, "Me", {{7, "Me"}, {4, "Ann"}, {2, "Bo"}}));
  Press(Window(), "AddBtn");
  Settle();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetPurpose(), InputBoxCL::kTeamInvite);
  CloseBoxes();

  // A member's name starts a private chat and is offered for removal.
  ClickCell(0, 0);
  EXPECT_EQ(Window()->GetSelectedName(), "Ann");
  EXPECT_EQ(Hud()->GetChatWindow()->GetInputText(), "/Ann ");
  Press(Window(), "DelBtn");
  Settle();
  box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPurpose(), InputBoxCL::kTeamKick);
  EXPECT_EQ(box->GetTitleEdit()->GetTextM(), "请输入您想从队伍中删除的人的名字");
  EXPECT_EQ(box->GetTextEdit()->GetTextM(), "Ann");
  Press(box, "ConfirmBtn");
  Settle();
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:8 f1=\"Ann\""});

  // A click beside every cell forgets the name: the box opens empty.
  ClickGridAt(Grid()->GetSizeM().width - 2, Grid()->GetSizeM().height - 2);
  EXPECT_EQ(Window()->GetSelectedName(), "");
  Press(Window(), "DelBtn");
  Settle();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetTextEdit()->GetTextM(), "");
  CloseBoxes();

  Press(Window(), "LeaveBtn");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:9"});
}

TEST_F(TeamWindowTest, TheOwnNameStartsNoChat) {
  ASSERT_NE(OpenWindow(), nullptr);
  Arrive(*Team(2, "Bo", {{2, "Bo"}, {7, "Me"}, {3, "Cy"}}));
  const std::string before = Hud()->GetChatWindow()->GetInputText();
  ClickCell(0, 0);
  EXPECT_EQ(Window()->GetSelectedName(), "Me");
  EXPECT_EQ(Hud()->GetChatWindow()->GetInputText(), before);
  ClickCell(0, 1);
  EXPECT_EQ(Hud()->GetChatWindow()->GetInputText(), "/Cy ");
}

TEST_F(TeamWindowTest, TheScrollBarMovesTheGridAndFollowsIt) {
  ASSERT_NE(OpenWindow(), nullptr);
  std::vector<Member> members{{7, "Me"}};
  for (uint64_t i = 0; i < 20; ++i)
    members.push_back({100 + i, "m" + std::to_string(i)});
  Arrive(*Team(7, "Me", members));
  RDWnd2DListBoxCL* grid = Grid();
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(Window()->TryFindChildM("VScrollBar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(grid->GetRowCountM(), 10);
  const int32_t visible = grid->GetVisibleRowCountM();
  ASSERT_LT(visible, 10);
  int32_t low = 0, high = 0;
  bar->GetRange(&low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 10 - visible + 1);
  // Position p shows row p - 1 first.
  bar->MoveTo(3);
  EXPECT_EQ(grid->GetTopRowM(), 2);
  // The grid scrolled by itself takes the bar with it.
  grid->SetCurSelM(9, 0);
  EXPECT_EQ(bar->GetPos(), grid->GetTopRowM() + 1);
}

TEST_F(TeamWindowTest, ItOpensFromTheBarWhereItWasLeftAndLeavesTheHubWhenGone) {
  const size_t observers = ObserverMgr::GetInstance()->GetRolePropertyObseverCount();
  Press(Hud()->GetGameMainBar(), "MakeTeam");
  Settle();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(ObserverMgr::GetInstance()->GetRolePropertyObseverCount(), observers + 1);
  // No place stored: 35 % and 40 % of the 1024 x 768 screen.
  EXPECT_EQ(Window()->GetPosM().x, 358);
  EXPECT_EQ(Window()->GetPosM().y, 307);
  Window()->SetPosM(256, 192);
  Press(Window(), "CloseBtn");
  FadeOut();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(ObserverMgr::GetInstance()->GetRolePropertyObseverCount(), observers);
  // A property change now reaches no window (the sanitizer would see one).
  SetSwitch(0);
  Press(Hud()->GetGameMainBar(), "MakeTeam");
  Settle();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetPosM().x, 256);
  EXPECT_EQ(Window()->GetPosM().y, 192);
  EXPECT_FALSE(Allow()->GetCheckM());
  // The bar's button toggles it shut again.
  Press(Hud()->GetGameMainBar(), "MakeTeam");
  FadeOut();
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(TeamWindowTest, ARecordClaimingMoreThanItHoldsIsReadToItsEnd) {
  ASSERT_NE(OpenWindow(), nullptr);
  std::vector<Member> members;
  for (uint64_t i = 1; i <= CTeamDataMgr::kTeamRoom; ++i)
    members.push_back({i, "m" + std::to_string(i)});
  // 120 claimed, 100 held, the leader "m1" among them: 99 names.
  Arrive(*Team(1, "m1", members, 120));
  EXPECT_EQ(Grid()->GetRowCountM(), 50);
  EXPECT_EQ(Grid()->GetItemTextM(49, 0), "m100");

  // Names filling their whole field: 31 bytes at most, whole characters.
  auto team = Team(7, "Me", {{7, "Me"}, {2, ""}, {3, ""}});
  std::memset(team->leaderName, 'L', sizeof team->leaderName);
  std::memset(team->members[1].name, 'a', sizeof team->members[1].name);
  const std::string wide = "队";
  for (size_t i = 0; i + 1 < sizeof team->members[2].name; i += 2)
    std::memcpy(team->members[2].name + i, wide.data(), 2);
  team->members[2].name[sizeof team->members[2].name - 1] = wide[0];
  NoTeam();
  Arrive(*team);
  EXPECT_EQ(Text(Window(), "LeaderEdit"), std::string(31, 'L'));
  std::string fifteen;
  for (int i = 0; i < 15; ++i)
    fifteen += wide;
  EXPECT_EQ(GridRows(), (std::vector<std::string>{"Me|" + std::string(31, 'a'), fifteen + "|"}));
}

} // namespace
} // namespace teamwnd
