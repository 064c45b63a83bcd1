// The login road in process against a test gate on loopback: the server
// selection's area button opens the session, the login window comes up,
// the gate's random code arrives, and what is typed leaves as exactly one
// login request; the gate's answers lead to the door, to a new session, or
// back to the server selection.
#include "Game/GUI/Login/ServerSelect/GateRoadFixture.h"

#include "Platform/Socket/AdapterAddress.h"

namespace loginroad {
namespace {

bool RoadAdapters(std::vector<Sock::AdapterAddress>& adapters) {
  Sock::AdapterAddress loopback;
  loopback.index = 1;
  loopback.loopback = true;
  loopback.address = {0, 0, 0, 0, 0, 0};
  Sock::AdapterAddress card;
  card.index = 2;
  card.address = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  adapters = {loopback, card};
  return true;
}

// The random code "R4nd" on every connection.
constexpr const char* kCode = "send 1:12 f1=4 f2=x52346e64\n";

class LoginRoad : public GateRoadTest {
protected:
  void SetUp() override {
    GateRoadTest::SetUp();
    Sock::SetAdapterSource(&RoadAdapters);
  }
  void TearDown() override {
    Sock::SetAdapterSource(nullptr);
    GateRoadTest::TearDown();
  }
  void StartGate(const std::string& script) { GateRoadTest::StartGate(script, true); }
  std::vector<std::vector<uint8_t>> LoginRequests() const {
    std::vector<std::vector<uint8_t>> out;
    // The session's handshake is a 1:0 frame too, of the 4-byte payload {1}.
    for (auto& payload : Sent(1, 0))
      if (payload != std::vector<uint8_t>{1, 0, 0, 0})
        out.push_back(std::move(payload));
    return out;
  }
  static void Type(RDWnd2DEditCL* edit, const std::string& text) {
    edit->SetActiveM(true);
    for (char c : text)
      Char(c);
  }
};

std::vector<uint8_t> ExpectedRequest() {
  std::vector<uint8_t> bytes = {5, 0, 'u', 's', 'e', 'r', 'a', 0, 0, 0, 0, 16, 0, 0, 0};
  const uint8_t proof[16] = {0x92, 0x03, 0xa7, 0xfb, 0x55, 0xff, 0x7c, 0xd9,
                             0x19, 0x8a, 0xc4, 0xb8, 0x05, 0xee, 0x20, 0x63};
  bytes.insert(bytes.end(), proof, proof + 16);
  const std::string adapter = "00-1a-2b-3c-4d-5e";
  bytes.push_back(static_cast<uint8_t>(adapter.size()));
  bytes.push_back(0);
  bytes.insert(bytes.end(), adapter.begin(), adapter.end());
  return bytes;
}

TEST_F(LoginRoad, AnEnterBeforeTheGatesCodeSendsTheProofOverTheCodeOnceItCame) {
  StartGate(std::string(kCode) + "---\ndelay 1000\n" + kCode + "expect 1:0\nsend 1:1 f1=0 f2=0\n");
  ::LoginGUI* login = ToTheLoginWindow(false);
  ASSERT_NE(login, nullptr);
  Type(Child<RDWnd2DEditCL>(login, "LoginName"), "UserA");
  Type(Child<RDWnd2DEditCL>(login, "LoginPassWord"), "pass1");
  Key(Wnd::kVkReturn);
  Step();
  ASSERT_EQ(ClientEnvCL::Instance().randomCode, "") << "the code came before Enter: nothing tested";
  EXPECT_TRUE(LoginRequests().empty());
  // The session alone runs until the code came (the window's clock stands:
  // the held login's five seconds do not pass), then the window's step.
  ASSERT_TRUE(RunUntil([&] { return ClientEnvCL::Instance().randomCode == "R4nd"; }, false));
  EXPECT_TRUE(LoginRequests().empty());
  Step();
  ASSERT_TRUE(RunUntil([&] { return LoginRequests().size() == 1; }));
  EXPECT_EQ(LoginRequests()[0], ExpectedRequest());
  ASSERT_TRUE(RunUntil([&] { return login->IsDoorOpening(); }));
}

TEST_F(LoginRoad, OneRequestCarriesTheProofAndAWrongPasswordGetsANewSession) {
  // Connection 0 is the area's probe; the session is 1, the new one 2
  // with a new code.
  StartGate(std::string(kCode) + "---\n" + kCode + "expect 1:0\ndelay 300\nsend 1:1 f1=0 f2=47\n---\n" +
            "send 1:12 f1=4 f2=x5a713978\nexpect 1:0\nsend 1:1 f1=4242 f2=0\n");
  ::LoginGUI* login = ToTheLoginWindow();
  ASSERT_NE(login, nullptr);
  Type(Child<RDWnd2DEditCL>(login, "LoginName"), "UserA");
  Type(Child<RDWnd2DEditCL>(login, "LoginPassWord"), "pass1");
  Key(Wnd::kVkReturn);
  ASSERT_TRUE(RunUntil([&] { return LoginRequests().size() == 1; }));
  EXPECT_EQ(LoginRequests()[0], ExpectedRequest());
  std::string dump = "payload ";
  for (uint8_t b : ExpectedRequest()) {
    static const char* const kHexDigits = "0123456789abcdef";
    dump += kHexDigits[b >> 4];
    dump += kHexDigits[b & 15];
  }
  EXPECT_TRUE(gate->WaitForLine(dump, 10000));
  // While it waits: a second Enter and the greyed "Confirm" send nothing.
  Key(Wnd::kVkReturn);
  login->OnConfirm(EventDataD());
  Step();
  EXPECT_FALSE(Child(login, "Confirm")->IsEnableM());

  // 47: the box, and a new session with the same gate; the window stays.
  ASSERT_TRUE(RunUntil([&] {
    return gate->Connections() == 3 && ClientEnvCL::Instance().randomCode == "Zq9x" && net->GetHandshakeState() == 3;
  }));
  EXPECT_EQ(LoginRequests().size(), 1u);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"输入密码错误"});
  EXPECT_EQ(GUIFormManager::GetInstance()->GetLoginGUI(), login);
  EXPECT_EQ(ClientEnvCL::Instance().loginCounter, 0);
  EXPECT_TRUE(Child(login, "Confirm")->IsEnableM());

  // The box answered, Enter sends again on the new session; 0 opens the door.
  for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
    if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd))
      box->CloseM();
  Step();
  login->OnConfirm(EventDataD());
  ASSERT_TRUE(RunUntil([&] { return login->IsDoorOpening(); }));
  EXPECT_EQ(LoginRequests().size(), 2u);
  EXPECT_EQ(ClientEnvCL::Instance().userId, 4242u);
  ASSERT_TRUE(RunUntil([&] { return GUIFormManager::GetInstance()->GetLoginGUI() == nullptr; }));
  EXPECT_EQ(ClientEnvCL::Instance().roleSelectionShown, 1);

  // The password never went out in the clear.
  for (const auto& request : LoginRequests()) {
    const std::string bytes(request.begin(), request.end());
    EXPECT_EQ(bytes.find("pass1"), std::string::npos);
  }
}

TEST_F(LoginRoad, RefusalsReturnToTheServerSelectionWithTheirText) {
  struct Case {
    const char* answer;
    const char* text;
  } cases[] = {
      {"send 1:1 f1=0 f2=3\n", "帐号已经在线"},
      {"send 1:1 f1=0 f2=5 f3=\"维护中\"\n", "维护中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CNetMgr::ResetForTest();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    RDUIManagerCL::ResetForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    GameWindows::RegisterWindows();
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(kDeskWidth, kDeskHeight));
    StartGate(std::string(kCode) + "expect 1:0\n" + c.answer);
    ::LoginGUI* login = ToTheLoginWindow();
    ASSERT_NE(login, nullptr);
    Type(Child<RDWnd2DEditCL>(login, "LoginName"), "UserA");
    Type(Child<RDWnd2DEditCL>(login, "LoginPassWord"), "pass1");
    Key(Wnd::kVkReturn);
    ASSERT_TRUE(RunUntil([&] { return GUIFormManager::GetInstance()->GetServerSelect() != nullptr; }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
    EXPECT_EQ(LoginRequests().size(), 1u);
    CNetMgr::ResetForTest();
    gate.reset();
  }
}

} // namespace
} // namespace loginroad
