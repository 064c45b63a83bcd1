#pragma once
// The router's second handler object of the login module (module 1), offered
// each payload after CClientDBImpl: the answers that drive the login, server
// selection and role selection screens. It holds nothing; slots it does not
// override are the empty defaults.
//
//   1:1  LoginAck: lowers the login counter. 0: opens the login window's
//        door (when the window is open) and keeps the user id. 3 (already
//        online): leaves the gate and returns to the server selection with
//        "帐号已经在线". 47 (wrong password): "输入密码错误" and a fresh
//        connection to the same gate at once, the login window staying.
//        Other results: leaves, returns to the server selection and shows
//        the server's text.
//   1:4  CreateRoleAck: 0 goes from role creation back to the selection
//        (which asks for the list again); otherwise the server's text.
//   1:6  DeleteRoleAck / 1:8 RecoverRoleAck: 0 tells the role selection;
//        1 to 3541 show the result table's text; other codes nothing.
//   1:10 RoleListAck: refills RoleNameMap and the role selection's lists;
//        a refused list empties the map and ends the selection's wait with
//        the server's text.
//   1:11 KickUserNtf: the text is only logged; leaves the gate with the box
//        "与服务器断开连接", whose OK returns to the server selection.
// Every answer but a successful login's clears the auto-reconnect flag where
// it leaves. The login answer runs the session's pass itself (to let the
// leave message out): handlers may run nested inside it, each on a record of
// its own depth.
//
// Windows and boxes are reached through the window manager's and the login
// windows' seams. Game thread only, like every handler object.
#include "Game/GameToServer/CClientDB.h"

class ClientLogin2Server : public CClientDB {
public:
  void OnRecv_LoginAck(const LoginAck* m) override;
  void OnRecv_CreateRoleAck(const CreateRoleAck* m) override;
  void OnRecv_DeleteRoleAck(const DeleteRoleAck* m) override;
  void OnRecv_RecoverRoleAck(const RecoverRoleAck* m) override;
  void OnRecv_RoleListAck(const RoleListAck* m) override;
  void OnRecv_KickUserNtf(const KickUserNtf* m) override;
};
