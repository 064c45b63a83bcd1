/*
 * Opens an ICMP socket and wraps its descriptor in a blocking send and receive object.
 * OpenIcmpSocket uses the installed hook if there is one, else OpenSystemIcmpSocket, which tries
 * the datagram kind before the raw one. The kind found at opening is stored, and ReplyIdentifier
 * depends on it.
 */
#include "Platform/Socket/IcmpSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace Sock {

namespace {

class SystemIcmpSocket final : public IcmpSocket {
public:
  // Takes over the descriptor, which the destructor closes; a copy would close it twice, hence the
  // deleted copies.
  SystemIcmpSocket(int fd, Kind kind) : fd_(fd), kind_(kind) {}
  ~SystemIcmpSocket() override { ::close(fd_); }
  SystemIcmpSocket(const SystemIcmpSocket&) = delete;
  SystemIcmpSocket& operator=(const SystemIcmpSocket&) = delete;

  Kind GetKind() const override { return kind_; }

  bool SetReceiveTimeout(uint32_t milliseconds) override {
    if (milliseconds == 0)
      milliseconds = 1;
    timeval tv{};
    tv.tv_sec = time_t(milliseconds / 1000);
    // tv_usec must stay below one million, so 1500 ms becomes 1 s and 500000 us.
    tv.tv_usec = suseconds_t(milliseconds % 1000) * 1000;
    return ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) == 0;
  }

  bool SendTo(uint32_t address, const void* bytes, size_t size) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    ssize_t sent;
    do {
      sent = ::sendto(fd_, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    } while (sent < 0 && errno == EINTR);
    // A partial send counts as a failure.
    return sent == ssize_t(size);
  }

  int ReceiveFrom(void* buffer, size_t capacity, uint32_t* source) override {
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    ssize_t got;
    do {
      // recvfrom overwrites the length, so it is set again for each try. A try after a signal also
      // waits the full time-out anew.
      fromLength = sizeof(from);
      got = ::recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
      return -1;
    if (source)
      *source = from.sin_addr.s_addr;
    return int(got);
  }

  uint16_t ReplyIdentifier(uint16_t requested) const override {
    if (kind_ == Kind::Raw)
      return requested;
    // The kernel writes the socket's port into the packet as it keeps it,
    // in network order.
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
      return requested;
    const auto* port = reinterpret_cast<const uint8_t*>(&local.sin_port);
    // Port 0x1234 lies in memory as 12 34, which read little-endian gives 0x3412.
    return uint16_t(port[0] | (port[1] << 8));
  }

private:
  int fd_;
  Kind kind_;
};

std::mutex g_icmpHookMutex;
IcmpOpenHook g_icmpHook;

std::unique_ptr<IcmpSocket> OpenSystemIcmpSocket() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0)
    return std::make_unique<SystemIcmpSocket>(fd, IcmpSocket::Kind::Ping);
  fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0)
    return std::make_unique<SystemIcmpSocket>(fd, IcmpSocket::Kind::Raw);
  return nullptr;
}

} // namespace

std::unique_ptr<IcmpSocket> OpenIcmpSocket() {
  IcmpOpenHook hook;
  {
    std::lock_guard<std::mutex> lock(g_icmpHookMutex);
    // The hook is copied under the lock and called after it is released, so a slow hook holds up
    // nobody and may itself call SetIcmpOpenHook.
    hook = g_icmpHook;
  }
  return hook ? hook() : OpenSystemIcmpSocket();
}

void SetIcmpOpenHook(IcmpOpenHook hook) {
  std::lock_guard<std::mutex> lock(g_icmpHookMutex);
  g_icmpHook = std::move(hook);
}

} // namespace Sock
