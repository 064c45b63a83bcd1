#pragma once
// The role screens' road against a test gate on loopback: the server
// selection's area button opens the session, the login window logs in,
// the door opens, and whatever the gate's script sends from there reaches
// the role selection through the real handlers. Frames the client sent are
// read back from the gate.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "Game/GUI/CreateRole.h"
#include "Game/GUI/LoginGUI.h"
#include "Game/GUI/ProgressBarBox.h"
#include "Game/GUI/RecoverRoleList.h"
#include "Game/GUI/SelectRole.h"
#include "Game/GUI/ServerSelect.h"
#include "Game/GUI/ServerSelect/LoginRoadFixture.h"
#include "Game/GUIFormManager.h"
#include "Platform/Os/Tick.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace roleroad {

inline std::atomic<uint32_t> g_roleRoadTick{9000000};
inline uint32_t RoleRoadTick() { return g_roleRoadTick.load(); }

// The gate's random code, then the accepted login of user 4242.
constexpr const char* kLogin = "send 1:12 f1=4 f2=x52346e64\nexpect 1:0 60000\nsend 1:1 f1=4242 f2=0\n";

class RoleRoadTest : public loginroad::LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    Os::SetTickSource(&RoleRoadTick);
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
  }
  void TearDown() override {
    CNetMgr::ResetForTest(); // its socket threads end here
    gate.reset();
    Os::SetTickSource(nullptr);
    LoginRoadTest::TearDown();
  }
  // The session's script after the login (connection 0 is the area's
  // probe; a new session of Back takes `next`).
  void StartGate(const std::string& afterLogin, const std::string& next = kLogin) {
    std::string error;
    const std::string script = std::string("send 1:12 f1=4 f2=x52346e64\n---\n") + kLogin + afterLogin + "---\n" + next;
    std::optional<GameTools::GateScript> parsed = GameTools::ParseGateScript(script, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    GameTools::TestGate::Options options;
    gate = std::make_unique<GameTools::TestGate>(options, *parsed);
    ASSERT_TRUE(gate->Start());
  }
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      g_roleRoadTick += 10;
      net->Run();
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Server selection, login window, login: true once the login window has
  // sent its request.
  bool LogIn() {
    ServerList({"A|127.0.0.1|" + std::to_string(gate->Port()) + "|1"});
    GUIFormManager* forms = GUIFormManager::GetInstance();
    forms->ShowServerSelect();
    ::ServerSelect* screen = forms->GetServerSelect();
    auto* button = screen != nullptr ? Child<RDWnd2DButtonCL>(screen, "ServerBtn0") : nullptr;
    if (button == nullptr)
      return false;
    button->SetImageID(0);
    button->SetSizeM(128, 32);
    screen->OnSelectServer(EventDataD(button, 0, 5, 5));
    if (!RunUntil([&] { return forms->GetLoginGUI() != nullptr && ClientEnvCL::Instance().randomCode == "R4nd"; }))
      return false;
    ::LoginGUI* login = forms->GetLoginGUI();
    Child<RDWnd2DEditCL>(login, "LoginName")->SetTextM("usera");
    Child<RDWnd2DEditCL>(login, "LoginPassWord")->SetTextM("pass1");
    login->OnConfirm(EventDataD());
    return true;
  }
  // The payloads (after the 8-byte header) of the frames of that message
  // the client sent.
  std::vector<std::vector<uint8_t>> Sent(uint16_t module, uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && f.bytes[4] == (module & 0xFF) && f.bytes[5] == (module >> 8) &&
          f.bytes[6] == (id & 0xFF) && f.bytes[7] == (id >> 8))
        out.emplace_back(f.bytes.begin() + 8, f.bytes.end());
    return out;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    Desktop()->MoveTempChildLstToChildLst();
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box != nullptr && box->IsAliveM() && !box->IsClosingM())
        texts.push_back(box->GetMessageText());
    return texts;
  }
  static ::MessageBoxCL* TopBox() {
    Desktop()->MoveTempChildLstToChildLst();
    ::MessageBoxCL* top = nullptr;
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box != nullptr && box->IsAliveM() && !box->IsClosingM())
        top = box;
    return top;
  }
  static ::SelectRole* Selection() { return GUIFormManager::GetInstance()->GetSelectRole(); }
  static std::string Text(RDWndBaseCL* parent, const std::string& child) {
    RDWndBaseCL* wnd = parent != nullptr ? parent->TryFindChildM(child) : nullptr;
    return wnd != nullptr ? wnd->GetTextM() : "<none>";
  }
  static std::vector<uint8_t> U64(uint64_t v) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 8; ++i)
      out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
};

// A role of the list in the protocol's text form: element i of 1:10's
// array with id, name, level, state, job and sex.
inline std::string RoleText(int i, uint64_t id, const char* name, int level, int state, int job, int sex) {
  const std::string at = " f5[" + std::to_string(i) + "].";
  return at + "f1=" + std::to_string(id) + at + "f2=\"" + name + "\"" + at + "f4=" + std::to_string(level) + at +
         "f5=" + std::to_string(state) + at + "f6=" + std::to_string(job) + at + "f9=" + std::to_string(sex);
}

} // namespace roleroad
