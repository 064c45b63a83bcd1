#pragma once
// An ICMP socket for echo requests and their replies, blocking, IPv4.
//
// Which kind OpenIcmpSocket gives:
//   - a ping socket (SOCK_DGRAM, IPPROTO_ICMP) where net.ipv4.ping_group_range
//     holds the process's group: no privilege needed. The kernel writes the
//     identifier (the socket's own port) and the checksum of every request,
//     and hands over only the replies to that identifier, without the IP
//     header. Preferred whenever it is allowed;
//   - else a raw socket (SOCK_RAW, CAP_NET_RAW): requests go out as written,
//     and every ICMP datagram that reaches the machine comes in, IP header
//     first (the sender's own requests too on loopback);
//   - else none (null): the caller reports "no answer".
//
// Test seam: SetIcmpOpenHook replaces how sockets are opened (a fake socket,
// or none to play a machine that permits neither kind). Install and remove
// it while no other thread opens a socket.
//
// Threads: one socket belongs to one thread; different sockets may be used
// on different threads at once. Nothing throws; failures are return values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Sock {

class IcmpSocket {
public:
  enum class Kind { Ping, Raw };

  virtual ~IcmpSocket() = default;

  virtual Kind GetKind() const = 0;
  // True when a datagram received starts with the IP header (raw sockets).
  bool RepliesCarryIpHeader() const { return GetKind() == Kind::Raw; }
  // How long ReceiveFrom waits (SO_RCVTIMEO; 0 is raised to 1 ms, as 0
  // would mean for ever). False when the system refuses it.
  virtual bool SetReceiveTimeout(uint32_t milliseconds) = 0;
  // Sends one datagram to an address in network order. False on failure.
  virtual bool SendTo(uint32_t address, const void* bytes, size_t size) = 0;
  // Waits for one datagram: its size (cut to `capacity`) and the sender's
  // address in network order, or -1 on the time-out or an error.
  virtual int ReceiveFrom(void* buffer, size_t capacity, uint32_t* source) = 0;
  // The identifier that replies to a request sent with `requested` carry,
  // as the packet's two identifier bytes read little-endian: `requested` on
  // a raw socket; on a ping socket the socket's port (network order bytes),
  // which the kernel gives it at the first send.
  virtual uint16_t ReplyIdentifier(uint16_t requested) const = 0;
};

// A ping socket, else a raw socket, else null (see above). The hook, when
// one is installed, answers instead.
std::unique_ptr<IcmpSocket> OpenIcmpSocket();

using IcmpOpenHook = std::function<std::unique_ptr<IcmpSocket>()>;
// Installs the hook; an empty one restores the system's sockets.
void SetIcmpOpenHook(IcmpOpenHook hook);

} // namespace Sock
