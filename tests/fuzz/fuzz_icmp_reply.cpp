// Any datagram, with or without an IP header, through the latency probe's
// reply check: it reads only inside the datagram, and accepts only an echo
// reply of the expected identifier and sequence from the host, whose table
// entry then holds now - the echoed tick.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/PingHosts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6)
    return 0;
  const bool withIpHeader = data[0] & 1;
  const bool fromHost = data[0] & 2;
  EchoExpectation expected;
  expected.identifier = uint16_t(data[1] | data[2] << 8);
  expected.sequence = uint16_t(data[3] | data[4] << 8);
  expected.host = 0x0100007F;
  const uint32_t now = 123456u + data[5];
  // The datagram in a buffer of its own size, so a read past it is caught.
  const std::vector<uint8_t> datagram(data + 6, data + size);
  PingTable table{{expected.host, -1}};
  const bool accepted = AcceptEchoReply(datagram.data(), datagram.size(), withIpHeader, expected,
                                        fromHost ? expected.host : 0x0200007F, now, table);
  if (!accepted) {
    if (table[expected.host] != -1)
      std::abort();
    return 0;
  }
  const size_t at = withIpHeader ? size_t(datagram[0] & 0x0F) * 4 : 0;
  uint32_t tick;
  std::memcpy(&tick, &datagram[at + 9], 4);
  if (!fromHost || datagram.size() < at + 21 || datagram[at] != 0 ||
      uint16_t(datagram[at + 4] | datagram[at + 5] << 8) != expected.identifier ||
      uint16_t(datagram[at + 6] | datagram[at + 7] << 8) != expected.sequence ||
      table[expected.host] != int32_t(now - tick))
    std::abort();
  return 0;
}
