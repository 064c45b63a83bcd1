/*
 * Lets a running program take one-byte commands from another process of the same user over a Linux
 * abstract socket. Listen binds the address made by AddressFor and hooks the socket into the GLib
 * main loop; OnListenReadyForLoop accepts peers, and OnConnectionReadyForLoop reads the command,
 * calls the handler and then answers. SendInstanceCommand is the other end: it derives the same
 * address, sends the byte and waits for the answer. Both ends must use the same name, and commands
 * are served only while the loop runs.
 */
#include "Platform/Desktop/InstanceMessenger.h"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace Desktop {

// An accepted peer whose command is still awaited, a node in its owner's singly linked list. It
// owns fd; source is the loop's watch on it, 0 when there is none to remove.
struct InstanceMessenger::Connection {
  InstanceMessenger* owner = nullptr;
  int fd = -1;
  unsigned source = 0;
  Connection* next = nullptr;
};

namespace {

constexpr int kMaxWaiting = 16;
constexpr uint8_t kAnswer = 0xA5;

// A monotonic clock keeps the deadline right when the system time is changed.
int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The returned length covers the zero byte and the name only. Abstract names are compared over
// their full length, so passing sizeof(addr) would add trailing zeros and make a different name.
// The name must leave one byte of sun_path free, which AddressFor ensures.
socklen_t FillAddress(sockaddr_un& addr, const std::string& name) {
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  // sun_path[0] stays 0: an abstract name, bound to no file.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// The kernel supplies these credentials. They are needed because an abstract name has no file
// permissions to keep other users out.
bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof(cred) && cred.uid == ::getuid();
}

gboolean ListenTrampoline(gint fd, GIOCondition condition, gpointer self) {
  return InstanceMessenger::OnListenReadyForLoop(fd, static_cast<unsigned>(condition), self);
}

gboolean ConnectionTrampoline(gint fd, GIOCondition condition, gpointer connection) {
  return InstanceMessenger::OnConnectionReadyForLoop(fd, static_cast<unsigned>(condition), connection);
}

} // namespace

std::string InstanceMessenger::AddressFor(std::string_view name, uint32_t userId) {
  std::string address = "instance/";
  // With the 108 bytes of sun_path on Linux this is 87, and such a name just fits: 1 + 9 + 87 + 1
  // + 10 = 108. Ten digits hold the largest 32-bit user id; a longer name is replaced by 16 hex
  // digits.
  constexpr size_t kRoom = sizeof(sockaddr_un{}.sun_path) - 1 - 9 - 1 - 10; // NUL, prefix, '/', uid
  if (name.size() <= kRoom) {
    address.append(name);
  } else {
    // FNV-1a: the name only has to be told apart, not kept secret.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
      h ^= c;
      h *= 1099511628211ull;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i)
      address += kHex[(h >> (i * 4)) & 15];
  }
  address += '/';
  address += std::to_string(userId);
  return address;
}

std::string UserScopedName(std::string_view name) {
  std::string scoped(name);
  scoped += '@';
  scoped += std::to_string(::getuid());
  return scoped;
}

InstanceMessenger::~InstanceMessenger() { Stop(); }

// Earlier listening ends first, so a failed call leaves the messenger stopped. bind fails while
// another socket holds the address, so false can mean that an instance is already running.
bool InstanceMessenger::Listen(std::string_view name, Handler handler) {
  Stop();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return false;
  sockaddr_un addr;
  const socklen_t len = FillAddress(addr, AddressFor(name, ::getuid()));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, kMaxWaiting) != 0) {
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  handler_ = std::move(handler);
  listenSource_ = g_unix_fd_add(fd, G_IO_IN, &ListenTrampoline, this);
  return true;
}

// Can be called repeatedly or without Listen, as each step tests its own field. Watches are
// removed before their descriptors are closed, so the loop does not poll a closed or reused
// number.
void InstanceMessenger::Stop() {
  while (connections_)
    Drop(connections_);
  if (listenSource_)
    g_source_remove(listenSource_);
  listenSource_ = 0;
  if (listenFd_ >= 0)
    ::close(listenFd_);
  listenFd_ = -1;
  handler_ = nullptr;
}

void InstanceMessenger::Drop(Connection* connection) {
  for (Connection** p = &connections_; *p; p = &(*p)->next) {
    if (*p == connection) {
      *p = connection->next;
      break;
    }
  }
  if (connection->source)
    g_source_remove(connection->source);
  ::close(connection->fd);
  --waiting_;
  delete connection;
}

int InstanceMessenger::OnListenReadyForLoop(int fd, unsigned, void* selfPtr) {
  auto* self = static_cast<InstanceMessenger*>(selfPtr);
  for (;;) {
    const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0)
      break; // EAGAIN: all taken; anything else: try again on the next wake
    // A peer turned away here gets no answer byte, which SendInstanceCommand reports as NoAnswer.
    if (!PeerIsSameUser(peer) || self->waiting_ >= kMaxWaiting) {
      ::close(peer);
      continue;
    }
    auto* c = new Connection;
    c->owner = self;
    c->fd = peer;
    c->next = self->connections_;
    self->connections_ = c;
    ++self->waiting_;
    c->source = g_unix_fd_add(peer, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &ConnectionTrampoline, c);
  }
  return G_SOURCE_CONTINUE;
}

int InstanceMessenger::OnConnectionReadyForLoop(int fd, unsigned, void* connectionPtr) {
  auto* c = static_cast<Connection*>(connectionPtr);
  InstanceMessenger* self = c->owner;
  uint8_t command = 0;
  const ssize_t n = ::recv(fd, &command, 1, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR))
    return G_SOURCE_CONTINUE;
  // The source ends with this call either way; Drop must not remove it.
  c->source = 0;
  // A hang-up (n is 0), a read error or an unknown byte goes to Drop below and is not answered.
  if (n == 1 && (command == static_cast<uint8_t>(InstanceCommand::Restore) ||
                 command == static_cast<uint8_t>(InstanceCommand::Close))) {
    // The handler may stop this messenger (closing the window does): keep
    // the connection out of its reach until the answer has gone.
    for (Connection** p = &self->connections_; *p; p = &(*p)->next) {
      if (*p == c) {
        *p = c->next;
        break;
      }
    }
    --self->waiting_;
    // A copy, because Stop clears handler_ and would otherwise destroy the function while it runs.
    // After the call self is not touched again; only fd and c are.
    Handler handler = self->handler_;
    if (handler)
      handler(static_cast<InstanceCommand>(command));
    ::send(fd, &kAnswer, 1, MSG_NOSIGNAL);
    ::close(fd);
    delete c;
    return G_SOURCE_REMOVE;
  }
  self->Drop(c);
  return G_SOURCE_REMOVE;
}

SendResult SendInstanceCommand(std::string_view name, InstanceCommand command, uint32_t timeoutMs) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return SendResult::NoInstance;
  sockaddr_un addr;
  const socklen_t len = FillAddress(addr, InstanceMessenger::AddressFor(name, ::getuid()));
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
  } while (rc != 0 && errno == EINTR);
  // Someone else's socket under this user's name is not this user's
  // instance: nothing is sent to it.
  if (rc != 0 || !PeerIsSameUser(fd)) {
    ::close(fd);
    return SendResult::NoInstance;
  }
  const uint8_t byte = static_cast<uint8_t>(command);
  if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
    ::close(fd);
    return SendResult::NoAnswer;
  }
  // The time starts after the send and includes the handler's whole run at the other end, since
  // the answer follows it. Each round works out what is left, so interruptions do not lengthen the
  // wait.
  const int64_t deadline = MonotonicMs() + timeoutMs;
  SendResult result = SendResult::NoAnswer;
  for (;;) {
    const int64_t left = deadline - MonotonicMs();
    if (left < 0)
      break;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0)
      break;
    uint8_t answer = 0;
    const ssize_t n = ::recv(fd, &answer, 1, 0);
    if (n < 0 && errno == EINTR)
      continue;
    // A closed connection or any other byte leaves the result at NoAnswer.
    if (n == 1 && answer == kAnswer)
      result = SendResult::Delivered;
    break;
  }
  ::close(fd);
  return result;
}

} // namespace Desktop
