/*
 * Opens the session's message boxes through the window manager's seam and carries out their OK
 * actions. The type set on a box chooses the action in OnSessionBoxOk, and OnSessionBoxClosed
 * keeps the session manager from holding a box that is gone.
 */
#include "Game/GameToServer/SessionScreens.h"

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/WindowManagerSeam.h"

MessageBoxCL* OpenSessionBox(const char* text, int boxType, int buttonStyle) {
  WindowManagerSeam& windows = Seams::WindowManager();
  MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", boxType, buttonStyle);
  if (box)
    windows.MessageBoxCL_SetMessageText(box, text);
  return box;
}

MessageBoxCL* OpenLeaveBox(const char* text) {
  MessageBoxCL* box = OpenSessionBox(text, 0, 0);
  if (box)
    Seams::WindowManager().MessageBoxCL_SetTypeAndData(box, kSessionBoxLinkLost, nullptr);
  return box;
}

void OnSessionBoxOk(int boxType) {
  if (boxType == kSessionBoxLinkLost) {
    ClientEnvCL& env = ClientEnvCL::Instance();
    env.inGame = 0;
    env.autoReconnect = 0;
    Seams::WindowManager().GUIFormManager_ShowServerSelect();
  } else if (boxType == kSessionBoxNoNetwork) {
    CNetMgr* net = CNetMgr::GetInstance();
    net->RetryConnect();
    net->SetMessageBox(nullptr);
  }
}

void OnSessionBoxClosed(MessageBoxCL* box) {
  CNetMgr* net = CNetMgr::GetInstance();
  // Closing any box but the one in the slot leaves the slot as it is.
  if (box && net->GetMessageBox() == box)
    net->SetMessageBox(nullptr);
}
