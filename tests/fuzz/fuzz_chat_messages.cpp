// Any payload through the chat and social centre's dispatch (see
// ProtocolFuzz.h).
#include "Game/GameToServer/CClientCS.h"
#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzModuleDispatch<CClientCS>(data, size);
}
