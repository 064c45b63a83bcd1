// Any payload through the global module's dispatch (see ProtocolFuzz.h).
#include "Game/GameToServer/CGlobal.h"
#include "ProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzModuleDispatch<CGlobal>(data, size);
}
