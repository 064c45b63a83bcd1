#include "Game/GameToServer/SessionScreens.h"

#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Window/MessageBox.h"

namespace {

class DefaultScreens : public SessionScreens {
public:
  MessageBoxCL* OpenMessageBox(std::string_view text, int, int) override {
    Wnd::ShowMessageBox(text, std::string_view());
    return nullptr;
  }
  void SetCheckState(int, int) override {}
  void CloseServerSelect() override {}
  void ShowLoginGUI() override {}
  void ShowServerSelect() override {}
};

SessionScreens* g_screens = nullptr;

} // namespace

SessionScreens& GetSessionScreens() {
  static DefaultScreens defaults;
  return g_screens ? *g_screens : defaults;
}

void InstallSessionScreens(SessionScreens* screens) { g_screens = screens; }

void OnSessionBoxOk(int boxType) {
  if (boxType == kSessionBoxLinkLost) {
    ClientEnvCL& env = ClientEnvCL::Instance();
    env.inGame = 0;
    env.autoReconnect = 0;
    GetSessionScreens().ShowServerSelect();
  } else if (boxType == kSessionBoxNoNetwork) {
    CNetMgr* net = CNetMgr::GetInstance();
    net->RetryConnect();
    net->SetMessageBox(nullptr);
  }
}

void OnSessionBoxClosed(MessageBoxCL* box) {
  CNetMgr* net = CNetMgr::GetInstance();
  if (box && net->GetMessageBox() == box)
    net->SetMessageBox(nullptr);
}
