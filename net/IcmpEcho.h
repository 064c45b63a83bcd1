#pragma once
// The ICMP echo request of the latency probe and the reading of its reply.
//
// Request, 21 bytes, multi-byte fields little-endian:
//   0 type 8, 1 code 0, 2 checksum (RFC 1071 over the 21 bytes with this
//   field 0), 4 identifier, 6 sequence number, 8 pad byte 0, 9 the
//   millisecond tick when it was built, 13 eight bytes 0x45.
// A reply echoes the same bytes with type 0.
#include <cstddef>
#include <cstdint>

namespace IcmpEcho {

inline constexpr size_t kRequestSize = 21;
// Room for one datagram, IP header included.
inline constexpr size_t kReceiveSize = 297;
inline constexpr uint8_t kTypeEchoReply = 0;
inline constexpr uint8_t kTypeEchoRequest = 8;

// The Internet checksum of the bytes (an odd last byte padded with a zero
// byte), as the word to store little-endian.
uint16_t Checksum(const uint8_t* data, size_t size);

// Fills the kRequestSize bytes at `out`, checksum included.
void BuildRequest(uint8_t* out, uint16_t identifier, uint16_t sequence, uint32_t tick);

struct Reply {
  uint8_t type = 0;
  uint16_t identifier = 0;
  uint16_t sequence = 0;
  uint32_t tick = 0;
};

// The echo fields of a datagram as the socket handed it over: after the IP
// header when `withIpHeader` (its length taken from the header), else from
// the first byte. False when the datagram is too short to hold an IP header
// of the length it claims (at least 20 bytes) and the 21 echoed bytes.
bool ReadReply(const uint8_t* data, size_t size, bool withIpHeader, Reply* out);

} // namespace IcmpEcho
