// The login window in process (no session): what it checks before sending,
// the proof it computes, the name it remembers, the door and the flame on a
// fake logic clock, the keyboard button and the register page's blocker.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include <cstdio>

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Login/LoginGUI.h"
#include "Game/GUI/Login/LoginKeyboard.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Seams/WebViewSeam.h"
#include "Platform/Socket/AdapterAddress.h"

namespace loginroad {
namespace {

std::string Hex(const std::array<uint8_t, 16>& bytes) {
  std::string out;
  for (uint8_t b : bytes) {
    char two[3];
    std::snprintf(two, sizeof(two), "%02x", b);
    out += two;
  }
  return out;
}

// A web view that only records what it was asked.
class RecordingWebView : public WebViewForm {
public:
  bool GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                            const std::string& address, const std::string& options, RDWndBaseCL*) override {
    boxes.push_back(name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                    std::to_string(height) + " " + address);
    lastOptions = options;
    return true;
  }
  bool GWebBoxMgr_FindWebBox(const std::string&) override { return false; }
  std::vector<std::string> boxes;
  std::string lastOptions;
};

class LoginGUI : public LoginRoadTest {
protected:
  void TearDown() override {
    Seams::InstallWebView(nullptr);
    LoginRoadTest::TearDown();
  }
  static ::LoginGUI* Open() {
    GUIFormManager::GetInstance()->ShowLoginGUI();
    Desktop()->MoveTempChildLstToChildLst();
    return GUIFormManager::GetInstance()->GetLoginGUI();
  }
  static RDWnd2DEditCL* Edit(::LoginGUI* login, const char* name) { return Child<RDWnd2DEditCL>(login, name); }
  // The account "UserA" and its password "pass1" in the edits.
  static void TypeUserA(::LoginGUI* login) {
    Edit(login, "LoginName")->SetTextM("UserA");
    Edit(login, "LoginPassWord")->SetTextM("pass1");
  }
  static void CloseBoxes() {
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd))
        box->CloseM();
    Step();
  }
};

TEST_F(LoginGUI, TheProofIsTheDigestOfTheAccountsDigestAndTheRandomCode) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  TypeUserA(login);
  struct Case {
    const char* code;
    const char* proof;
  } cases[] = {
      {"R4nd", "9203a7fb55ff7cd9198ac4b805ee2063"},
      // Without a code the second digest covers the first one alone.
      {"", "c67c332c9fbe333d92a49b62e192c525"},
  };
  for (const Case& c : cases) {
    ClientEnvCL::Instance().randomCode = c.code;
    login->MakePasswordDigest();
    EXPECT_EQ(Hex(login->GetPasswordProof()), c.proof) << c.code;
  }
  // Nothing to digest leaves the last proof.
  Edit(login, "LoginName")->SetTextM("");
  Edit(login, "LoginPassWord")->SetTextM("");
  login->MakePasswordDigest();
  EXPECT_EQ(Hex(login->GetPasswordProof()), "c67c332c9fbe333d92a49b62e192c525");
}

TEST_F(LoginGUI, EmptyInputsSendNothingAndSayWhy) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  ClientEnvCL& env = ClientEnvCL::Instance();
  login->Login();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"用户名不能为空"});
  EXPECT_EQ(env.loginCounter, 0);
  // Enter under an open box starts nothing.
  EXPECT_FALSE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  CloseBoxes();

  Edit(login, "LoginName")->SetTextM("UserA");
  login->Login();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"密码不能为空"});
  EXPECT_EQ(env.loginCounter, 0);
  EXPECT_EQ(env.loginName, "UserA");
  // That box closes on Esc.
  Key(Wnd::kVkEscape);
  Post(Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  Step();
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoginGUI, OneRequestAtATimeEvenAfterAnswersNobodyAskedFor) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  TypeUserA(login);
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.randomCode = "R4nd";
  // Three unsolicited answers lowered the count below 0.
  env.loginCounter = -3;
  EXPECT_TRUE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  EXPECT_EQ(env.loginCounter, 1);
  EXPECT_TRUE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  login->OnConfirm(EventDataD());
  EXPECT_EQ(env.loginCounter, 1);
  Step();
  EXPECT_FALSE(Child(login, "Confirm")->IsEnableM());
  env.loginCounter = 0;
  Step();
  EXPECT_TRUE(Child(login, "Confirm")->IsEnableM());
}

TEST_F(LoginGUI, ALoginConfirmedBeforeTheGatesCodeGoesWhenItComes) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  TypeUserA(login);
  ClientEnvCL& env = ClientEnvCL::Instance();
  SetLogicClock(10000);
  // Enter twice and "Confirm" before the code: held, one request.
  EXPECT_TRUE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  EXPECT_TRUE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  login->OnConfirm(EventDataD());
  EXPECT_EQ(env.loginCounter, 0);
  SetLogicClock(14000);
  Step();
  EXPECT_EQ(env.loginCounter, 0);
  EXPECT_FALSE(Child(login, "Confirm")->IsEnableM());
  // The code came: the login goes with the proof over it.
  env.randomCode = "R4nd";
  Step();
  EXPECT_EQ(env.loginCounter, 1);
  EXPECT_EQ(Hex(login->GetPasswordProof()), "9203a7fb55ff7cd9198ac4b805ee2063");
  EXPECT_EQ(env.loginName, "UserA");

  // A gate that sends no code: after five seconds the proof goes without.
  env.loginCounter = 0;
  env.randomCode.clear();
  SetLogicClock(20000);
  login->Login();
  SetLogicClock(24980); // a step is 17 ms: 4,997 ms waited
  Step();
  EXPECT_EQ(env.loginCounter, 0);
  Step();
  EXPECT_EQ(env.loginCounter, 1);
  EXPECT_EQ(Hex(login->GetPasswordProof()), "c67c332c9fbe333d92a49b62e192c525");
  env.loginCounter = 0;
  Step();
  EXPECT_TRUE(Child(login, "Confirm")->IsEnableM());
}

TEST_F(LoginGUI, TheNameIsRememberedAsTypedOnlyWhileTicked) {
  {
    ::LoginGUI* login = Open();
    ASSERT_NE(login, nullptr);
    TypeUserA(login);
    Child<RDWnd2DCheckCL>(login, "SaveLoginName")->SetCheckM(1);
    login->Login();
    const GameStartSetting* start = CGameSettingMgr::Instance()->GetStartSetting();
    EXPECT_TRUE(start->m_SaveLoginName);
    EXPECT_EQ(start->m_LoginName, "UserA");
    const std::optional<std::string> file = Read(User("Setting\\GameStartSetting.xml"));
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("UserA"), std::string::npos);
    EXPECT_EQ(file->find("pass1"), std::string::npos);
  }
  // A new window puts the name back and the caret into the password.
  GUIFormManager::GetInstance()->CloseLoginGUI();
  Step();
  ::LoginGUI* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Edit(again, "LoginName")->GetTextM(), "UserA");
  EXPECT_TRUE(Child<RDWnd2DCheckCL>(again, "SaveLoginName")->GetCheckM());
  EXPECT_TRUE(Edit(again, "LoginPassWord")->IsActiveM());
  EXPECT_FALSE(Edit(again, "LoginName")->IsActiveM());
  // Unticked, an empty name is kept.
  Child<RDWnd2DCheckCL>(again, "SaveLoginName")->SetCheckM(0);
  ClientEnvCL::Instance().loginCounter = 0;
  again->Login();
  EXPECT_FALSE(CGameSettingMgr::Instance()->GetStartSetting()->m_SaveLoginName);
  EXPECT_EQ(CGameSettingMgr::Instance()->GetStartSetting()->m_LoginName, "");
}

TEST_F(LoginGUI, TheFlameHoldsItsLastButOneFrameThreeSeconds) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  auto* flame = Child<RDWnd2DImageCL>(login, "Effect2");
  ASSERT_NE(flame, nullptr);
  // Frame by frame on a 10 ms clock: how long each frame stayed. A frame
  // changes once strictly more than its interval has passed, one step
  // beyond 100 and 3000 ms.
  std::vector<uint32_t> shownFor(25, 0);
  uint32_t lastImage = 0, since = 0;
  SetLogicClock(100000);
  for (uint32_t now = 100000; now < 100000 + 2 * 5500; now += 10) {
    SetLogicClock(now);
    login->UpDatedataM();
    if (flame->GetImageID() != lastImage) {
      if (lastImage >= ::LoginGUI::kFlameFirstImage && lastImage < ::LoginGUI::kFlameFirstImage + 25)
        shownFor[lastImage - ::LoginGUI::kFlameFirstImage] = now - since;
      lastImage = flame->GetImageID();
      since = now;
    }
  }
  for (uint32_t frame = 0; frame < 25; ++frame)
    EXPECT_EQ(shownFor[frame], frame == 23 ? 3010u : 110u) << frame;
}

TEST_F(LoginGUI, TheDoorOpensForASecondAndTheWindowGoesAfterTwo) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  login->OnKeyboard(EventDataD());
  Desktop()->MoveTempChildLstToChildLst();
  login->MoveTempChildLstToChildLst();
  ASSERT_NE(Child<::LoginKeyboard>(login, "LoginKeyboard"), nullptr);
  auto* door = Child(login, "BackImage2");
  const RDPoint from = door->GetPosM();
  SetLogicClock(50000);
  Seams::LoginWindows().LoginGUI_SetDoorOpen(login, 1);
  EXPECT_TRUE(login->IsDoorOpening());
  EXPECT_FALSE(Child<::LoginKeyboard>(login, "LoginKeyboard")->IsAliveM());
  for (const char* hidden : {"LoginName", "LoginPassWord", "Keyboard", "Confirm", "SaveLoginName", "Register", "Back",
                             "ChangePassWord", "GUI_4"})
    EXPECT_FALSE(Child(login, hidden)->IsVisibleM()) << hidden;
  EXPECT_FALSE(Edit(login, "LoginPassWord")->IsEnableM());
  // The accepted account is not sent again by Enter.
  TypeUserA(login);
  login->OnKeyDownM(Wnd::kVkReturn, 0);
  EXPECT_EQ(ClientEnvCL::Instance().loginCounter, 0);
  struct Step {
    uint32_t t;
    int32_t dy;
    uint32_t burst;
  } steps[] = {{0, 0, 1076900000}, {500, 137, 1076900012}, {999, 274, 1076900024}, {1500, 274, 1076900024}};
  for (const Step& s : steps) {
    SetLogicClock(50000 + s.t);
    login->UpDatedataM();
    EXPECT_EQ(door->GetPosM(), (RDPoint{from.x, from.y + s.dy})) << s.t;
    EXPECT_EQ(Child<RDWnd2DImageCL>(login, "Effect3")->GetImageID(), s.burst) << s.t;
  }
  SetLogicClock(52000);
  login->UpDatedataM();
  EXPECT_EQ(GUIFormManager::GetInstance()->GetLoginGUI(), login);
  // No role selection is held here: it is skipped, the window still goes.
  SetLogicClock(52001);
  login->UpDatedataM();
  EXPECT_EQ(GUIFormManager::GetInstance()->GetLoginGUI(), nullptr);
  EXPECT_EQ(ClientEnvCL::Instance().roleSelectionShown, 1);
}

TEST_F(LoginGUI, TheRegisterPageBlocksTheScreenUntilItsBoxCloses) {
  RecordingWebView web;
  Seams::InstallWebView(&web);
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  ClientEnvCL::Instance().randomCode = "R4nd";
  CGameSettingMgr::Instance()->GetServerList()->m_WndRegisterUrl = "http://127.0.0.1/register";
  login->OnRegister(EventDataD());
  EXPECT_EQ(web.boxes, std::vector<std::string>{"注册帐号 0 0 400 400 http://127.0.0.1/register"});
  EXPECT_EQ(web.lastOptions.rfind("ResizeOnce|NoCtxMenu|WebBoxNoMove|WebBoxNoMini|EventCallBack=", 0), 0u);
  EXPECT_NE(web.lastOptions.find("|UIType=1"), std::string::npos);
  Desktop()->MoveTempChildLstToChildLst();
  RDWndBaseCL* blocker = Desktop()->TryFindChildM(::LoginGUI::kBlockerName);
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(Manager()->GetPopUpDialogList(), std::vector<RDWndBaseCL*>{blocker});
  // Enter starts nothing while it is up.
  TypeUserA(login);
  EXPECT_FALSE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  EXPECT_EQ(ClientEnvCL::Instance().loginCounter, 0);
  // An option naming anything but the registered token calls nothing.
  EXPECT_FALSE(WebBoxCallbacks::Raise("EventCallBack=0x401000", 1, 1, "", ""));
  EXPECT_FALSE(WebBoxCallbacks::Raise("EventCallBack=wbcb999", 1, 1, "", ""));
  EXPECT_TRUE(blocker->IsAliveM());
  EXPECT_TRUE(WebBoxCallbacks::Raise(web.lastOptions, 0, 1, "", ""));
  EXPECT_TRUE(blocker->IsAliveM());
  EXPECT_TRUE(WebBoxCallbacks::Raise(web.lastOptions, 1, 1, "", ""));
  EXPECT_FALSE(blocker->IsAliveM());
  EXPECT_TRUE(Manager()->GetPopUpDialogList().empty());
  EXPECT_TRUE(login->OnKeyDownM(Wnd::kVkReturn, 0));
  EXPECT_EQ(ClientEnvCL::Instance().loginCounter, 1);
}

TEST_F(LoginGUI, WithoutAWebView) {
  // The form opens the page elsewhere and says the box closed at once: the
  // screen is never left blocked.
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  CGameSettingMgr::Instance()->GetServerList()->m_WndRegisterUrl = "about:register";
  login->OnRegister(EventDataD());
  Step();
  EXPECT_TRUE(Manager()->GetPopUpDialogList().empty());
  RDWndBaseCL* blocker = Desktop()->TryFindChildM(::LoginGUI::kBlockerName);
  EXPECT_TRUE(blocker == nullptr || !blocker->IsAliveM());
}

TEST_F(LoginGUI, BackLeavesForTheServerSelection) {
  ::LoginGUI* login = Open();
  ASSERT_NE(login, nullptr);
  ClientEnvCL::Instance().autoReconnect = 1;
  login->OnBack(EventDataD(Child(login, "Back"), 0, -500, 0)); // released off the button
  EXPECT_EQ(GUIFormManager::GetInstance()->GetLoginGUI(), login);
  login->OnBack(EventDataD());
  EXPECT_EQ(ClientEnvCL::Instance().autoReconnect, 0);
  EXPECT_EQ(GUIFormManager::GetInstance()->GetLoginGUI(), nullptr);
  EXPECT_NE(GUIFormManager::GetInstance()->GetServerSelect(), nullptr);
}

} // namespace
} // namespace loginroad
