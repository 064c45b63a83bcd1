#include "Game/GameToServer/CClientDBImpl.h"

#include <cstring>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/DebugPrintf.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/SessionScreens.h"

void CClientDBImpl::OnRecv_RandomCodeNtf(const RandomCodeNtf* m) {
  RD_TRY
  // The count field is the server's: only the bytes the record carries are
  // the code, up to a NUL among them.
  const size_t carried = static_cast<size_t>(m->codeCarried());
  const char* code = reinterpret_cast<const char*>(m->code);
  ClientEnvCL::Instance().randomCode.assign(code, strnlen(code, carried));
  DebugPrintf("收到随机码:%d 字节\n", static_cast<int>(carried));
  RD_CATCH("CClientDBImpl::OnRecv_RandomCodeNtf")
}

void CClientDBImpl::OnRecv_ReLoginAck(const ReLoginAck* m) {
  RD_TRY
  RDLogCL* log = RDLogCL::Instance();
  CNetMgr* net = CNetMgr::GetInstance();
  net->SetReLoginSent(0);
  if (m->result == 0) {
    log->LogF("重连成功");
    return;
  }
  log->LogF("Disconect ReLogin Error:%d, %s", static_cast<int>(m->result), m->text);
  // Refused: trying again would only be refused again, one box per try. The
  // player's OK on the box goes back to the server selection.
  ClientEnvCL::Instance().autoReconnect = 0;
  net->Disconnect(nullptr);
  OpenLeaveBox("重连服务器失败");
  RD_CATCH("CClientDBImpl::OnRecv_ReLoginAck")
}
