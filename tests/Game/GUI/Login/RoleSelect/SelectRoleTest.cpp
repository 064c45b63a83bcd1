// The role selection on the road: the role list arriving during the door,
// the slots and the selection, deleting, recovering, entering with its
// time-out, Back to a fresh session, and a refused list.
#include "Game/GUI/Login/RoleSelect/RoleRoadFixture.h"

#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/GameToServer/ClientLogin2Server.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ResultCodeText.h"

namespace roleroad {
namespace {

// Ann, Bo (deleted), Cy, Di (never listed), Ed (deleted late), Fa; the last
// role entered was Fa.
const std::string kSixRoles = "send 1:10 f1=0 f3=6 f4=106" + RoleText(0, 101, "Ann", 11, 0, 1, 1) +
                              RoleText(1, 102, "Bo", 12, 2, 2, 1) + RoleText(2, 103, "Cy", 13, 0, 2, 2) +
                              RoleText(3, 104, "Di", 14, 3, 3, 1) + RoleText(4, 105, "Ed", 15, 4, 3, 2) +
                              RoleText(5, 106, "Fa", 16, 1, 3, 2) + "\n";

class SelectRoleRoad : public RoleRoadTest {
protected:
  // Logged in with the list of `listLine` sent right after the login's
  // answer: the selection is made hidden during the door and shown at its
  // end.
  ::SelectRole* ToTheSelection(const std::string& afterList = "") {
    WndPosMgr::GetInstance()->SetMainWndSize(kDeskWidth, kDeskHeight);
    StartGate(kSixRoles + afterList);
    if (!LogIn() || !RunUntil([] { return Selection() != nullptr; }))
      return nullptr;
    ::SelectRole* selection = Selection();
    hiddenDuringDoor = !selection->IsVisibleM() && GUIFormManager::GetInstance()->GetLoginGUI() != nullptr;
    if (!RunUntil([] { return GUIFormManager::GetInstance()->GetLoginGUI() == nullptr; }))
      return nullptr;
    return Selection();
  }
  static void Press(RDWndBaseCL* wnd, int32_t event = GuiEvent::kLButtonUp, int32_t p1 = 0) {
    wnd->RaiseEventM(event, EventDataD(nullptr, p1, 0, 0));
  }
  bool hiddenDuringDoor = false;
};

TEST_F(SelectRoleRoad, AListDuringTheDoorShowsTheUsableRolesAndSelectsTheLastOne) {
  ::SelectRole* selection = ToTheSelection();
  ASSERT_NE(selection, nullptr);
  EXPECT_TRUE(hiddenDuringDoor);
  EXPECT_TRUE(selection->IsVisibleM());
  EXPECT_EQ(selection->GetWaitBox(), nullptr);
  EXPECT_EQ(Top("ProgressBarBox"), nullptr);
  const char* names[] = {"Ann", "Cy", "Fa"};
  const char* jobs[] = {"战士", "法师", "道士"};
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Text(selection, "Player" + std::to_string(slot) + "Name"), names[slot]);
    EXPECT_EQ(Text(selection, "Player" + std::to_string(slot) + "Job"), jobs[slot]);
    EXPECT_FALSE(Child(selection, "CreateRole" + std::to_string(slot))->IsVisibleM());
    auto* picture = Child<RDWnd2DImageCL>(selection, "RoleImage" + std::to_string(slot));
    EXPECT_TRUE(picture->IsVisibleM());
    // No canvas has the action pictures: the selected role stands in
    // colour, the others grey and additive, no effect anywhere.
    const bool selected = slot == 2;
    EXPECT_EQ(picture->GetAddBlend(), selected ? 0 : 1);
    EXPECT_EQ(picture->IsGray(), !selected);
    EXPECT_EQ(Child<RDWnd2DImageCL>(selection, "RoleEffect" + std::to_string(slot))->GetImageID(), 0u);
  }
  EXPECT_EQ(Text(selection, "Player1Level"), "13");
  EXPECT_EQ(selection->GetSelectedIndex(), 2);
  EXPECT_EQ(selection->GetSelectedRole().roleId, 106u);
  EXPECT_EQ(Child<RDWnd2DImageCL>(selection, "RoleImage2")->GetImageID(), 1900010015u);
  EXPECT_FALSE(selection->IsActionPlaying());
  std::vector<uint64_t> deleted;
  for (const RoleSummary& role : selection->GetDeletedRoles())
    deleted.push_back(role.roleId);
  EXPECT_EQ(deleted, (std::vector<uint64_t>{102, 105}));
  // The constructor asked for the list once.
  EXPECT_EQ(Sent(1, 9).size(), 1u);

  // The slot to select: the remembered one, else the first.
  struct Case {
    int lastEntered;
    uint64_t lastRole;
    int selected;
  } cases[] = {{2, 0, 2}, {-1, 0, 0}, {-1, 103, 1}};
  for (const Case& c : cases) {
    ClientEnvCL::Instance().lastSelectedRole = c.lastEntered;
    ClientLogin2Server handlers;
    std::string error;
    std::optional<MessageRecord> list =
        ParseMessage("1:10 f1=0 f3=3 f4=" + std::to_string(c.lastRole) + RoleText(0, 101, "Ann", 1, 0, 1, 1) +
                         RoleText(1, 103, "Cy", 1, 0, 2, 2) + RoleText(2, 106, "Fa", 1, 0, 3, 2),
                     &error);
    ASSERT_TRUE(list.has_value()) << error;
    handlers.OnRecv_RoleListAck(static_cast<const CClientDB::RoleListAck*>(list->Data()));
    EXPECT_EQ(Selection()->GetSelectedIndex(), c.selected) << c.lastEntered << " " << c.lastRole;
  }
}

TEST_F(SelectRoleRoad, DeletingMovesTheLaterRoleUpAndRecoveringSendsTheRowsRole) {
  ::SelectRole* selection = ToTheSelection("expect 1:5 60000\nsend 1:6 f1=103 f2=0\ndelay 3000\n" + kSixRoles +
                                           "expect 1:7 60000\nsend 1:8 f1=0 f3.f1=105\n");
  ASSERT_NE(selection, nullptr);
  selection->SelectSlot(1);
  Press(Child(selection, "DeleteRole"));
  ::MessageBoxCL* box = TopBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMessageText(), "请确认是否删除角色 “Cy” ?");
  // Cancel sends nothing; confirming sends 1:5 with the role.
  Press(box, GuiEvent::kMsgBoxCancel, 0);
  EXPECT_TRUE(Sent(1, 5).empty());
  Press(box, GuiEvent::kMsgBoxOK, 1);
  ASSERT_TRUE(RunUntil([&] { return Sent(1, 5).size() == 1; }));
  EXPECT_EQ(Sent(1, 5)[0], U64(103));
  // The gate waits before its next list, so the deletion is seen alone.
  ASSERT_TRUE(RunUntil([&] { return selection->GetRoles().size() == 2; }));
  EXPECT_EQ(Text(selection, "Player1Name"), "Fa");
  EXPECT_EQ(Text(selection, "Player2Name"), "");
  EXPECT_TRUE(Child(selection, "CreateRole2")->IsVisibleM());
  EXPECT_EQ(selection->GetSelectedIndex(), 1);
  EXPECT_NE(selection->FindDeletedRole(103), nullptr);

  // The recovery list: Bo and Ed, the first time in the middle of the
  // screen. A new list arrives meanwhile; "Recover" on Ed still asks for
  // Ed and closes the list.
  Press(Child(selection, "ResetRole"));
  ::RecoverRoleList* recover = selection->GetRecoverList();
  ASSERT_NE(recover, nullptr);
  EXPECT_EQ(recover->GetPosM(), (RDPoint{362, 254}));
  EXPECT_EQ(Manager()->GetCurPopUpDialogM(), recover);
  auto* rows = Child<RDWnd2DListBoxCL>(recover, "RoleList");
  ASSERT_EQ(rows->GetRowCountM(), 2);
  EXPECT_EQ(rows->GetItemTextM(0, 0), "Bo");
  EXPECT_EQ(rows->GetItemTextM(1, 0), "Ed");
  ASSERT_TRUE(RunUntil([&] { return selection->GetRoles().size() == 3; }));
  ASSERT_EQ(Selection(), selection);
  // The row is chosen and "Recover" clicked with the mouse: the dialog
  // itself is out of the message search, its buttons are not.
  rows->SetCurSelM(1, 0);
  auto* button = Child<RDWnd2DButtonCL>(recover, "Recover");
  button->SetImageID(0);
  button->SetSizeM(80, 28);
  const RDPoint at = button->GetPosInScreenM(0, 0);
  Mouse(Wnd::kMsgLButtonDown, at.x + 10, at.y + 10, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, at.x + 10, at.y + 10);
  ASSERT_TRUE(RunUntil([&] { return Sent(1, 7).size() == 1; }));
  EXPECT_EQ(Sent(1, 7)[0], U64(105));
  EXPECT_EQ(selection->GetRecoverList(), nullptr);
  // Three roles: the recovered one leaves the list but is not shown.
  ASSERT_TRUE(RunUntil([&] { return selection->FindDeletedRole(105) == nullptr; }));
  EXPECT_EQ(selection->GetRoles().size(), 3u);
  // Reopened after being dragged: where it was closed, without Ed.
  Step();
  Press(Child(selection, "ResetRole"));
  recover = selection->GetRecoverList();
  ASSERT_NE(recover, nullptr);
  ASSERT_EQ(Child<RDWnd2DListBoxCL>(recover, "RoleList")->GetRowCountM(), 1);
  // A quarter of the free room each way, which the store keeps exactly.
  recover->SetPosM(181, 127);
  Press(Child(recover, "Cancel"));
  Step();
  Step();
  Press(Child(selection, "ResetRole"));
  ASSERT_NE(selection->GetRecoverList(), nullptr);
  EXPECT_EQ(selection->GetRecoverList()->GetPosM(), (RDPoint{181, 127}));
}

TEST_F(SelectRoleRoad, EnterSendsOnceAndTimesOutBackToTheServerSelection) {
  ::SelectRole* selection = ToTheSelection("expect 3:0 60000\n");
  ASSERT_NE(selection, nullptr);
  Press(Child(selection, "EnterGame"));
  Press(Child(selection, "EnterGame"));
  Step();
  EXPECT_FALSE(Child(selection, "EnterGame")->IsEnableM());
  ASSERT_TRUE(RunUntil([&] { return !Sent(3, 0).empty(); }));
  std::vector<uint8_t> expected = {0};
  const std::vector<uint8_t> id = U64(106);
  expected.insert(expected.end(), id.begin(), id.end());
  expected.push_back(0);
  EXPECT_EQ(Sent(3, 0), std::vector<std::vector<uint8_t>>{expected});
  EXPECT_EQ(ClientEnvCL::Instance().lastSelectedRole, 2);
  // 10,000 ms of logic clock is not yet too long; one more is.
  SetLogicClock(selection->GetEnterTime() + 10000);
  RDGuiUpDatedataM();
  EXPECT_TRUE(BoxTexts().empty());
  SetLogicClock(selection->GetEnterTime() + 10001);
  RDGuiUpDatedataM();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"进入场景超时"});
  EXPECT_EQ(ClientEnvCL::Instance().enterRequestPending, 0);
  EXPECT_EQ(Sent(3, 0).size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return gate->OpenConnections() == 0; }));
  TopBox()->OnOkButton(EventDataD());
  ASSERT_TRUE(RunUntil([] { return GUIFormManager::GetInstance()->GetServerSelect() != nullptr; }));
}

// An entry the server refuses ends the wait: its box is the only one, and
// no time-out follows 10 s later.
TEST_F(SelectRoleRoad, ARefusedEntryStopsTheTimeOut) {
  ::SelectRole* selection = ToTheSelection("expect 3:0 60000\nsend 3:1 f4=5 f5=\"full\"\n");
  ASSERT_NE(selection, nullptr);
  Press(Child(selection, "EnterGame"));
  ASSERT_TRUE(RunUntil([] { return !BoxTexts().empty(); }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"进入场景失败:full"});
  ASSERT_TRUE(RunUntil([&] { return gate->OpenConnections() == 0; }));
  const int connections = gate->Connections();
  SetLogicClock(GetLogicClock() + 10001);
  RDGuiUpDatedataM();
  Step();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"进入场景失败:full"});
  EXPECT_EQ(gate->Connections(), connections);
}

TEST_F(SelectRoleRoad, BackOpensAFreshSessionOnTheSameGateAndTheLoginWindow) {
  ::SelectRole* selection = ToTheSelection();
  ASSERT_NE(selection, nullptr);
  const int before = gate->Connections();
  Press(Child(selection, "Back"));
  EXPECT_EQ(Selection(), nullptr);
  ASSERT_TRUE(RunUntil(
      [&] { return gate->Connections() == before + 1 && GUIFormManager::GetInstance()->GetLoginGUI() != nullptr; }));
  EXPECT_EQ(ClientEnvCL::Instance().autoReconnect, 0);
  // The latency probe's host stays the gate's.
  EXPECT_EQ(ClientEnvCL::Instance().gameHost, "127.0.0.1");
}

TEST_F(SelectRoleRoad, TheWaitBoxTakesEveryClickAndARefusedListLeavesBackUsable) {
  // The list is asked for once the door has opened and refused.
  StartGate("expect 1:9 60000\ndelay 200\nsend 1:10 f1=7 f2=\"busy\"\n");
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(RunUntil([] { return Selection() != nullptr && Selection()->IsVisibleM(); }));
  ::SelectRole* selection = Selection();
  ASSERT_NE(selection->GetWaitBox(), nullptr);
  EXPECT_EQ(Manager()->GetCurPopUpDialogM(), selection->GetWaitBox());
  // A click on "Back" goes to the wait box.
  auto* back = Child<RDWnd2DButtonCL>(selection, "Back");
  back->SetImageID(0);
  back->SetSizeM(100, 32);
  const RDPoint at = back->GetPosInScreenM(0, 0);
  Mouse(Wnd::kMsgLButtonDown, at.x + 5, at.y + 5, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, at.x + 5, at.y + 5);
  EXPECT_EQ(Selection(), selection);
  ASSERT_TRUE(RunUntil([&] { return selection->GetWaitBox() == nullptr; }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"busy"});
  TopBox()->OnOkButton(EventDataD());
  Step();
  Mouse(Wnd::kMsgLButtonDown, at.x + 5, at.y + 5, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, at.x + 5, at.y + 5);
  EXPECT_EQ(Selection(), nullptr);
  EXPECT_NE(GUIFormManager::GetInstance()->GetLoginGUI(), nullptr);
}

TEST_F(SelectRoleRoad, EnterWithoutRolesAsksForARole) {
  GUIFormManager::GetInstance()->ShowSelectRole();
  ::SelectRole* selection = Selection();
  ASSERT_NE(selection, nullptr);
  selection->CloseWaitBox();
  Press(Child(selection, "EnterGame"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请创建角色后再开始游戏!"});
  EXPECT_EQ(ClientEnvCL::Instance().enterRequestPending, 0);
  // A refused delete or recovery shows the code's text when the table has
  // one; the lists stay.
  ClientLogin2Server handlers;
  struct Refusal {
    const char* message;
    bool shown;
  } refusals[] = {{"1:6 f1=7 f2=3541", true}, {"1:6 f1=7 f2=3542", false}, {"1:8 f1=3541", true}};
  for (const Refusal& r : refusals) {
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd))
        box->CloseM();
    Step();
    std::string error;
    std::optional<MessageRecord> answer = ParseMessage(r.message, &error);
    ASSERT_TRUE(answer.has_value()) << error;
    if (r.message[2] == '6')
      handlers.OnRecv_DeleteRoleAck(static_cast<const CClientDB::DeleteRoleAck*>(answer->Data()));
    else
      handlers.OnRecv_RecoverRoleAck(static_cast<const CClientDB::RecoverRoleAck*>(answer->Data()));
    EXPECT_EQ(BoxTexts(), r.shown ? std::vector<std::string>{GetResultCodeText(3541)} : std::vector<std::string>{})
        << r.message;
  }
  // Deleting or recovering an unknown role changes nothing.
  selection->OnRoleDeleted(77);
  selection->OnRoleRecovered(77);
  EXPECT_TRUE(selection->GetRoles().empty());
  EXPECT_TRUE(Child(selection, "CreateRole0")->IsVisibleM());
}

} // namespace
} // namespace roleroad
