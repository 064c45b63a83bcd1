// Any payload through the game-server module's dispatch (see ProtocolFuzz.h).
#include "Game/GameToServer/CClientGS.h"
#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzModuleDispatch<CClientGS>(data, size);
}
