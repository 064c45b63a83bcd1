/*
 * Builds the 21-byte echo datagram with its checksum, and reads the echoed fields back out of a
 * received one.
 */
#include "net/IcmpEcho.h"

#include <cstring>

#include "Core/Base/LittleEndian.h"

namespace IcmpEcho {

uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < size; i += 2)
    sum += LoadU16(data + i);
  if (i < size)
    sum += data[i];
  // Adding the carries back in can carry again, hence a loop: 0x1FFFF folds to 0x10000, then to 1.
  while (sum >> 16)
    sum = (sum & 0xFFFFu) + (sum >> 16);
  return uint16_t(~sum);
}

void BuildRequest(uint8_t* out, uint16_t identifier, uint16_t sequence, uint32_t tick) {
  out[0] = kTypeEchoRequest;
  out[1] = 0;
  StoreU16(out + 2, 0);
  StoreU16(out + 4, identifier);
  StoreU16(out + 6, sequence);
  out[8] = 0;
  StoreU32(out + 9, tick);
  std::memset(out + 13, 0x45, 8);
  StoreU16(out + 2, Checksum(out, kRequestSize));
}

bool ReadReply(const uint8_t* data, size_t size, bool withIpHeader, Reply* out) {
  size_t offset = 0;
  if (withIpHeader) {
    if (size < 1)
      return false;
    // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
    offset = size_t(data[0] & 0x0F) * 4;
    if (offset < 20)
      return false;
  }
  if (size < offset + kRequestSize)
    return false;
  const uint8_t* icmp = data + offset;
  out->type = icmp[0];
  out->identifier = LoadU16(icmp + 4);
  out->sequence = LoadU16(icmp + 6);
  out->tick = LoadU32(icmp + 9);
  return true;
}

} // namespace IcmpEcho
