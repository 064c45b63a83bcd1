// The message box: button styles, the answers of its types, Enter, the
// "do not show again" table and the session manager's box slot.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Login/ServerSelect.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace loginroad {
namespace {

// The local player, its leaving of the game written to the calls.
class LeavingSelf : public CPlayerSelf {
public:
  LeavingSelf(ICanvas* canvas, std::vector<std::string>* calls) : CPlayerSelf(canvas), calls_(calls) {}
  void OnQuiteGame() override { calls_->push_back("the local player leaves"); }

private:
  std::vector<std::string>* calls_;
};

class MessageBoxCL : public LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
    SetSeamCallSink([this](const std::string& line, bool) { calls.push_back(line); });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    LoginRoadTest::TearDown();
  }
  ::MessageBoxCL* Box(int32_t type, int32_t style, const std::string& name = "MessageBox") {
    auto* box = new ::MessageBoxCL(name, type, style);
    box->SetMessageText("问题");
    box->AddMsgBoxOKCB([this](const EventDataD& e) { answers.push_back(e.p1 == 1 ? "ok" : "?"); });
    box->AddMsgBoxCancelCB([this](const EventDataD& e) { answers.push_back(e.p1 == 0 ? "cancel" : "?"); });
    return box;
  }
  static RDWnd2DBaseCL* Ok(::MessageBoxCL* box) { return Child(box, "MessageBox_OK"); }
  static RDWnd2DBaseCL* Cancel(::MessageBoxCL* box) { return Child(box, "MessageBox_Cancle"); }
  static RDWnd2DCheckCL* Check(::MessageBoxCL* box) { return Child<RDWnd2DCheckCL>(box, "GUICheck"); }
  static bool Closing(::MessageBoxCL* box) { return !box->IsAliveM() || box->IsClosingM(); }

  std::vector<std::string> answers;
  std::vector<std::string> calls;
};

TEST_F(MessageBoxCL, StylesPlaceAndHideTheButtonsAndTheBoxIsCentredAndModal) {
  ::MessageBoxCL* both = Box(0, ::MessageBoxCL::kOkCancel);
  const RDPoint cancelAt = Cancel(both)->GetPosM();
  EXPECT_TRUE(Shown(Ok(both)) && Shown(Cancel(both)));
  EXPECT_EQ(both->GetPosM().x, (1024 - both->GetSizeM().width) / 2);
  EXPECT_EQ(both->GetPosM().y, (768 - both->GetSizeM().height) / 2);
  EXPECT_EQ(Manager()->GetPopUpDialogList().back(), both);

  ::MessageBoxCL* okOnly = Box(0, ::MessageBoxCL::kOkOnly, "Second");
  EXPECT_FALSE(Shown(Cancel(okOnly)));
  EXPECT_EQ(Ok(okOnly)->GetPosM(), cancelAt);
  ::MessageBoxCL* none = Box(0, ::MessageBoxCL::kNoButtons, "Third");
  EXPECT_FALSE(Shown(Ok(none)) || Shown(Cancel(none)));
  // Set later, style 0 only hides Cancel: OK stays where it was.
  const RDPoint okAt = Ok(both)->GetPosM();
  both->SetButtonStyle(::MessageBoxCL::kOkOnly);
  EXPECT_FALSE(Shown(Cancel(both)));
  EXPECT_EQ(Ok(both)->GetPosM(), okAt);
  // Gone, it leaves the modal list.
  none->CloseM();
  Step();
  EXPECT_EQ(std::count(Manager()->GetPopUpDialogList().begin(), Manager()->GetPopUpDialogList().end(), none), 0);
}

TEST_F(MessageBoxCL, OkRaises4001OnceEnterClosesWithoutItCancelRaises4002) {
  ::MessageBoxCL* first = Box(0, ::MessageBoxCL::kOkCancel);
  first->OnOkButton(EventDataD());
  first->OnOkButton(EventDataD()); // a second release on a closing box
  EXPECT_EQ(answers, std::vector<std::string>{"ok"});
  EXPECT_TRUE(Closing(first));
  Step();

  answers.clear();
  ::MessageBoxCL* second = Box(0, ::MessageBoxCL::kOkCancel);
  Key(Wnd::kVkReturn);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Closing(second));
  Step();

  ::MessageBoxCL* third = Box(0, ::MessageBoxCL::kOkCancel);
  third->OnCancelButton(EventDataD());
  EXPECT_EQ(answers, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(Closing(third));
  EXPECT_EQ(::MessageBoxCL::GetCheckState(0), 1);
  // A release dragged off the button does nothing.
  Step();
  ::MessageBoxCL* fourth = Box(0, ::MessageBoxCL::kOkCancel);
  fourth->OnOkButton(EventDataD(Ok(fourth), -50, -50, 0));
  EXPECT_FALSE(Closing(fourth));
}

TEST_F(MessageBoxCL, EnterAndCharactersUnderABoxReachNoWindowBeneath) {
  auto* below = new RDWnd2DEditCL("Below", Desktop(), 0, 0, 200, 20, 0);
  below->SetActiveM(true);
  below->SetKeyFocusM(true);
  below->SetEventHandler1500([this](const EventDataD&) { answers.push_back("enter below"); });
  ::MessageBoxCL* box = Box(0, ::MessageBoxCL::kOkCancel);
  Char('x');
  Key(Wnd::kVkReturn);
  EXPECT_EQ(below->GetTextM(), "");
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Closing(box));
}

TEST_F(MessageBoxCL, TheCheckBoxAnswerIsRememberedForTheRunAndLaterTypesNeverShowIt) {
  ::MessageBoxCL* mall = Box(4, ::MessageBoxCL::kOkCancel);
  ASSERT_NE(Check(mall), nullptr);
  EXPECT_TRUE(Shown(Check(mall)));
  EXPECT_FALSE(Check(mall)->GetCheckM());
  Check(mall)->SetCheckM(1);
  mall->OnOkButton(EventDataD());
  EXPECT_EQ(::MessageBoxCL::GetCheckState(4), 0);
  Step();
  // Asked again in the run: the flag says not to, and a box made anyway
  // hides the check box.
  ::MessageBoxCL* again = Box(4, ::MessageBoxCL::kOkCancel);
  EXPECT_FALSE(Shown(Check(again)));
  again->OnCancelButton(EventDataD()); // not ticked: shown again next time
  EXPECT_EQ(::MessageBoxCL::GetCheckState(4), 1);
  Step();

  // Boxes made as type 0 and typed later keep the check box hidden.
  for (int32_t type : {1, 2}) {
    ::MessageBoxCL* typed = Box(0, ::MessageBoxCL::kOkOnly);
    typed->SetTypeAndData(type, nullptr);
    EXPECT_FALSE(Shown(Check(typed))) << type;
    typed->CloseM();
    Step();
  }
  // SetBoxType follows the table.
  ::MessageBoxCL::SetCheckState(9, 0);
  ::MessageBoxCL* nine = Box(0, ::MessageBoxCL::kOkOnly);
  nine->SetBoxType(9);
  EXPECT_FALSE(Shown(Check(nine)));
  nine->SetBoxType(10);
  EXPECT_TRUE(Shown(Check(nine)));
  ::MessageBoxCL::SetCheckState(0, 0); // type 0 is never set
  EXPECT_EQ(::MessageBoxCL::GetCheckState(0), 1);
}

TEST_F(MessageBoxCL, TheSessionsBoxesLeaveItsSlotEmptyWhicheverWayTheyClose) {
  CNetMgr* net = CNetMgr::GetInstance();
  struct Case {
    const char* how;
    int32_t type, style;
    std::function<void(::MessageBoxCL*)> close;
    bool serverSelect;
  } cases[] = {
      {"retry", kSessionBoxNoNetwork, 1, [](::MessageBoxCL* b) { b->OnOkButton(EventDataD()); }, false},
      {"give up", kSessionBoxNoNetwork, 1, [](::MessageBoxCL* b) { b->OnCancelButton(EventDataD()); }, true},
      {"holder", kSessionBoxChecking, 2, [](::MessageBoxCL* b) { b->CloseM(); }, false},
      {"bulk close", kSessionBoxChecking, 2,
       [](::MessageBoxCL*) { GUIFormManager::GetInstance()->CloseAllPopUpDialog(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GUIFormManager::GetInstance()->CloseServerSelect();
    Step();
    ::MessageBoxCL* box = Box(c.type, c.style);
    net->SetMessageBox(box);
    c.close(box);
    EXPECT_EQ(net->GetMessageBox(), nullptr);
    EXPECT_EQ(GUIFormManager::GetInstance()->GetServerSelect() != nullptr, c.serverSelect);
    Step();
  }
  // Enter on a box without buttons leaves it to its holder.
  ::MessageBoxCL* notice = Box(kSessionBoxChecking, ::MessageBoxCL::kNoButtons);
  net->SetMessageBox(notice);
  Key(Wnd::kVkReturn);
  EXPECT_FALSE(Closing(notice));
  EXPECT_EQ(net->GetMessageBox(), notice);
  // Released without a close (its parent goes): the slot forgets it too.
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(net->GetMessageBox(), nullptr);
}

TEST_F(MessageBoxCL, OkOfALostSessionBoxLeavesTheWorldForTheServerSelection) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.inGame = 1;
  env.autoReconnect = 1;
  RDSmartPtr<LeavingSelf> self(NewPooledRole<LeavingSelf>(static_cast<ICanvas*>(nullptr), &calls));
  GameSence::Instance()->SetPlayerSelf(self.get());
  ::MessageBoxCL* box = Box(0, ::MessageBoxCL::kOkOnly);
  box->SetTypeAndData(kSessionBoxLinkLost, nullptr);
  box->OnOkButton(EventDataD());
  GameSence::Instance()->SetPlayerSelf(nullptr);
  EXPECT_EQ(env.inGame, 0);
  EXPECT_EQ(env.autoReconnect, 0);
  EXPECT_EQ(env.exitPending, 1);
  EXPECT_NE(GUIFormManager::GetInstance()->GetServerSelect(), nullptr);
  // The slot stores are emptied before the local player leaves the game.
  std::vector<std::string> owners;
  for (const std::string& line : calls)
    if (line.find("ResetAll") != std::string::npos || line.find("leaves") != std::string::npos)
      owners.push_back(line);
  EXPECT_EQ(owners, (std::vector<std::string>{"call ItemGUIDataStore::ResetAll 0", "the local player leaves"}));
}

TEST_F(MessageBoxCL, ThePayBoxShowsItsOwnOkButtonAndRemembersNothing) {
  ::MessageBoxCL* pay = Box(6, ::MessageBoxCL::kOkCancel);
  EXPECT_EQ(dynamic_cast<RDWnd2DButtonCL*>(Ok(pay))->GetImageID(), ::MessageBoxCL::kPayOkImage);
  EXPECT_FALSE(Shown(Check(pay)));
  Check(pay)->SetCheckM(1);
  pay->OnOkButton(EventDataD()); // the pay address is empty: nothing opens
  EXPECT_TRUE(Closing(pay));
  EXPECT_EQ(::MessageBoxCL::GetCheckState(6), 1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(MessageBoxCL, UserDataIsFreedByTheBoxAndKeptForTheAnswer) {
  // Types 4 and 5 without a session send nothing and still close; the
  // record goes with the box (ASan would see a leak or a double free).
  for (int32_t type : {1, 4, 5}) {
    ::MessageBoxCL* box = Box(0, ::MessageBoxCL::kOkCancel);
    const uint64_t itemId = 0x0102030405060708ull;
    box->SetTypeAndData(type, ::MessageBoxCL::MakeUserData(itemId));
    EXPECT_NE(box->GetUserData(), nullptr);
    box->OnOkButton(EventDataD());
    EXPECT_EQ(box->GetUserData(), nullptr);
    EXPECT_TRUE(Closing(box));
    Step();
  }
  ::MessageBoxCL* dropped = Box(1, ::MessageBoxCL::kOkCancel);
  dropped->SetUserData(::MessageBoxCL::MakeUserData(uint64_t(7)));
  dropped->OnCancelButton(EventDataD());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "call GameItemData::SetNeedUpdate"), calls.end());
}

} // namespace
} // namespace loginroad
