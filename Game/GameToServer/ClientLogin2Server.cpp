#include "Game/GameToServer/ClientLogin2Server.h"

#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ResultCodeText.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace {

constexpr uint32_t kLoginAlreadyOnline = 3;
constexpr uint32_t kLoginWrongPassword = 47;

// Role states of a role record: deleted and still recoverable, or never
// listed.
constexpr uint8_t kRoleDeleted = 2;
constexpr uint8_t kRoleDeletedLate = 4;
constexpr uint8_t kRoleHidden = 3;

// Where the server's result table has a text for the code, it is shown;
// other codes show nothing.
void ShowResultCodeBox(uint32_t result) {
  if (result >= 1 && result < static_cast<uint32_t>(kResultCodeCount))
    Seams::WindowManager().Tools_ShowErroeMessageBox(GetResultCodeText(static_cast<int>(result)));
}

} // namespace

void ClientLogin2Server::OnRecv_LoginAck(const LoginAck* m) {
  RD_TRY
  RDLogCL* log = RDLogCL::Instance();
  ClientEnvCL& env = ClientEnvCL::Instance();
  CNetMgr* net = CNetMgr::GetInstance();
  WindowManagerSeam& windows = Seams::WindowManager();
  log->LogF("OnRecv_LoginAck\n");
  --env.loginCounter;
  // Copies: they are handed back to the session that holds them.
  const std::string address = net->GetServerAddress();
  const int port = static_cast<int>(net->GetServerPort());
  const int serverId = static_cast<int>(net->GetServerId());
  if (m->result == 0) {
    if (LoginGUI* login = windows.GUIFormManager_GetLoginGUI())
      Seams::LoginWindows().LoginGUI_SetDoorOpen(login, 1);
    env.userId = m->userId;
    log->LogF("获得 UserID:%d", static_cast<int>(m->userId));
  } else if (m->result == kLoginAlreadyOnline) {
    net->SetServerAddress(address, port, serverId);
    net->Disconnect(nullptr);
    net->Run();
    windows.GUIFormManager_CloseAllSenceGUI();
    windows.GUIFormManager_ShowServerSelect();
    OpenSessionBox("帐号已经在线", 0, 0);
    env.autoReconnect = 0;
  } else if (m->result == kLoginWrongPassword) {
    OpenSessionBox("输入密码错误", 0, 1);
    env.autoReconnect = 0;
    // Straight back to the same gate: the login window stays for the
    // password to be typed again.
    net->Disconnect(nullptr);
    net->Run();
    net->SetMode(1);
    net->ConnectToServer(address, static_cast<uint16_t>(port));
    net->SetServerAddress(address, port, serverId);
    net->Run();
  } else {
    log->LogF("OnRecv_LoginAck Error\n");
    net->Disconnect(nullptr);
    net->Run();
    windows.GUIFormManager_CloseSelectRole();
    windows.GUIFormManager_ShowServerSelect();
    // The record is still this answer's: what the pass above handled was
    // decoded into records of its own depth.
    if (m->text[0] != '\0')
      windows.Tools_ShowErroeMessageBox(m->text);
    env.autoReconnect = 0;
  }
  RD_CATCH("ClientLogin2Server::OnRecv_LoginAck")
}

void ClientLogin2Server::OnRecv_CreateRoleAck(const CreateRoleAck* m) {
  RD_TRY
  WindowManagerSeam& windows = Seams::WindowManager();
  if (m->result == 0) {
    // The new role comes with the list the new selection asks for.
    windows.GUIFormManager_CloseCreateRole();
    windows.GUIFormManager_ShowSelectRole();
  } else {
    OpenSessionBox(m->text, 0, 1);
  }
  RD_CATCH("ClientLogin2Server::OnRecv_CreateRoleAck")
}

void ClientLogin2Server::OnRecv_DeleteRoleAck(const DeleteRoleAck* m) {
  RD_TRY
  if (m->result != 0) {
    ShowResultCodeBox(m->result);
    return;
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowSelectRole();
  if (SelectRole* window = windows.GUIFormManager_GetSelectRole())
    Seams::LoginWindows().SelectRole_OnRoleDeleted(window, m->roleId);
  RD_CATCH("ClientLogin2Server::OnRecv_DeleteRoleAck")
}

void ClientLogin2Server::OnRecv_RecoverRoleAck(const RecoverRoleAck* m) {
  RD_TRY
  if (m->result != 0) {
    ShowResultCodeBox(m->result);
    return;
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.GUIFormManager_ShowSelectRole();
  if (SelectRole* window = windows.GUIFormManager_GetSelectRole())
    Seams::LoginWindows().SelectRole_OnRoleRecovered(window, m->role.roleId);
  RD_CATCH("ClientLogin2Server::OnRecv_RecoverRoleAck")
}

void ClientLogin2Server::OnRecv_RoleListAck(const RoleListAck* m) {
  RD_TRY
  RoleNameMap& names = RoleNameMap::Instance();
  WindowManagerSeam& windows = Seams::WindowManager();
  LoginWindowSeam& roles = Seams::LoginWindows();
  names.Clear();
  if (m->result != 0) {
    // The selection put up its wait box when it asked: it ends with the
    // server's text, the selection staying as it was.
    if (SelectRole* window = windows.GUIFormManager_GetSelectRole())
      roles.SelectRole_OnRoleListError(window, m->text);
    return;
  }
  windows.GUIFormManager_ShowSelectRole();
  SelectRole* window = windows.GUIFormManager_GetSelectRole();
  if (!window)
    return;
  roles.SelectRole_CloseWaitBox(window);
  // Before the login window's door has opened the selection waits hidden;
  // the door shows it.
  if (!ClientEnvCL::Instance().roleSelectionShown)
    roles.SelectRole_SetVisibleM(window, false);
  roles.SelectRole_ClearRoleLists(window);
  const int count = m->rolesCarried();
  for (int i = 0; i < count; ++i) {
    const RoleSummary& role = m->roles[i];
    names.Set(role.roleId, role.roleName);
    if (role.state == kRoleDeleted || role.state == kRoleDeletedLate)
      roles.SelectRole_AddRecoverRole(window, &role);
    else if (role.state != kRoleHidden)
      roles.SelectRole_AddRole(window, &role);
  }
  roles.SelectRole_SelectRoleById(window, m->selectedRoleId);
  RD_CATCH("ClientLogin2Server::OnRecv_RoleListAck")
}

void ClientLogin2Server::OnRecv_KickUserNtf(const KickUserNtf* m) {
  RD_TRY
  RDLogCL* log = RDLogCL::Instance();
  log->LogF("OnRecv_KickUserNtf :%s", m->text);
  ClientEnvCL::Instance().autoReconnect = 0;
  log->LogF("Disconect OnRecv_KickUserNtf");
  CNetMgr::GetInstance()->Disconnect(nullptr);
  OpenLeaveBox("与服务器断开连接");
  RD_CATCH("ClientLogin2Server::OnRecv_KickUserNtf")
}
