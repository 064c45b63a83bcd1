#pragma once
// The gate protocol's frame cutter: a frame is [u32 length counting itself]
// [payload], little-endian. Reads only its arguments, so the socket
// managers' threads may call it at once for different sessions.
#include <cstdint>

#include "net/INetManager.h"

class CPacketParser : public IPacketParser {
public:
  // 0 for fewer than 4 bytes or a length word (read as signed) beyond
  // `available`; otherwise the length word, which may be negative (a
  // broken stream) or 0 (never complete: the buffer fills and the session
  // closes).
  int GetPacketLength(const uint8_t* bytes, int available) override;
};
