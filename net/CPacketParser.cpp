/*
 * Measures the frame at the front by its length word.
 */
#include "net/CPacketParser.h"

#include "Core/Base/LittleEndian.h"

int CPacketParser::GetPacketLength(const uint8_t* bytes, int available) {
  if (available < 4)
    return 0;
  const auto length = static_cast<int32_t>(LoadU32(bytes));
  // Length 12 with 8 bytes available gives 0.
  if (length > available)
    return 0;
  return length;
}
