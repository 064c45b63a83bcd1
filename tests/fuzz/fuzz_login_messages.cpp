// Any payload through the login-server module's dispatch (see ProtocolFuzz.h).
#include "Game/GameToServer/CClientDB.h"
#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzModuleDispatch<CClientDB>(data, size);
}
