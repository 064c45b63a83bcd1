#pragma once
// The role screens' road against a test gate on loopback: the server
// selection's area button opens the session, the login window logs in,
// the door opens, and whatever the gate's script sends from there reaches
// the role selection through the real handlers. Frames the client sent are
// read back from the gate.
#include <string>
#include <vector>

#include "Game/GUI/Login/CreateRole.h"
#include "Game/GUI/Login/RecoverRoleList.h"
#include "Game/GUI/Login/SelectRole.h"
#include "Game/GUI/Login/ServerSelect/GateRoadFixture.h"
#include "Game/GUI/Notices/ProgressBarBox.h"

namespace roleroad {

// The gate's random code, then the accepted login of user 4242.
constexpr const char* kLogin = "send 1:12 f1=4 f2=x52346e64\nexpect 1:0 60000\nsend 1:1 f1=4242 f2=0\n";

class RoleRoadTest : public loginroad::GateRoadTest {
protected:
  // The session's script after the login (connection 0 is the area's
  // probe; a new session of Back takes `next`).
  void StartGate(const std::string& afterLogin, const std::string& next = kLogin) {
    GateRoadTest::StartGate(std::string("send 1:12 f1=4 f2=x52346e64\n---\n") + kLogin + afterLogin + "---\n" + next);
  }
  // Server selection, login window, login: true once the login window has
  // sent its request.
  bool LogIn() {
    ::LoginGUI* login = ToTheLoginWindow();
    if (login == nullptr)
      return false;
    Child<RDWnd2DEditCL>(login, "LoginName")->SetTextM("usera");
    Child<RDWnd2DEditCL>(login, "LoginPassWord")->SetTextM("pass1");
    login->OnConfirm(EventDataD());
    return true;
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
};

// A role of the list in the protocol's text form: element i of 1:10's
// array with id, name, level, state, job and sex.
inline std::string RoleText(int i, uint64_t id, const char* name, int level, int state, int job, int sex) {
  const std::string at = " f5[" + std::to_string(i) + "].";
  return at + "f1=" + std::to_string(id) + at + "f2=\"" + name + "\"" + at + "f4=" + std::to_string(level) + at +
         "f5=" + std::to_string(state) + at + "f6=" + std::to_string(job) + at + "f9=" + std::to_string(sex);
}

} // namespace roleroad
