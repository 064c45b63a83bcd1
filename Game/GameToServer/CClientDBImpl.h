#pragma once
// The router's first handler object of the login module (module 1), offered
// each payload before ClientLogin2Server: the answers the session itself
// relies on. It holds nothing; slots it does not override are the empty
// defaults.
//
//   1:12 RandomCodeNtf: keeps the code the session sends back when it logs
//        in again after a reconnect (ClientEnvCL::randomCode): the bytes the
//        record carries (at most 128), up to the first NUL. The code is a
//        login credential: only its length reaches the debugger output.
//   1:14 ReLoginAck: clears the session's re-login flag first. 0 only logs;
//        otherwise stops reconnecting and leaves the gate with the box
//        "重连服务器失败", whose OK returns to the server selection.
//
// Game thread only, like every handler object.
#include "Game/GameToServer/CClientDB.h"

class CClientDBImpl : public CClientDB {
public:
  void OnRecv_RandomCodeNtf(const RandomCodeNtf* m) override;
  void OnRecv_ReLoginAck(const ReLoginAck* m) override;
};
