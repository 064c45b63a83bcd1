#pragma once
// How a second start of a program reaches the first: a message line from
// one process of a user to another, in place of finding the first one's
// window.
//
// The first process listens on an abstract Unix socket whose name is made of
// the instance name and the user id, while its main window lives. The
// second connects and hands over one command; the first runs its handler
// on its main loop (the default GLib main context, which the dialog loop
// runs) and only then answers, so that when SendInstanceCommand returns
// Delivered the first has already begun to restore or close.
//
// Only the same user counts, both ways: the listener drops a peer whose user
// id (SO_PEERCRED) differs from its own without reading from it, and a
// sender talks only to a listener of its own user id, so a socket another
// user bound under this user's name is treated as no instance at all.
//
// Limits: one command per connection; at most 16 connections wait for their
// command at once, further ones are dropped at once. A listener dies with its
// process, and the name is free again at that moment (abstract sockets leave
// no file behind).
//
// Threads: Listen, Stop and the handler belong to the thread that runs the
// default main context. SendInstanceCommand may be called from any thread;
// it blocks for at most its time-out.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Desktop {

enum class InstanceCommand : uint8_t {
  Restore = 1, // show the main window again and bring it forward
  Close = 2,   // close the main window: the program ends
};

enum class SendResult {
  Delivered,  // the first instance has handled the command
  NoInstance, // nobody of this user listens under the name
  NoAnswer,   // a listener took the connection but did not answer in time
};

class InstanceMessenger {
public:
  using Handler = std::function<void(InstanceCommand)>;

  InstanceMessenger() = default;
  ~InstanceMessenger(); // stops listening
  InstanceMessenger(const InstanceMessenger&) = delete;
  InstanceMessenger& operator=(const InstanceMessenger&) = delete;

  // Starts listening under the name for this user. False when the name is
  // taken (another process listens already) or the system refuses; the
  // object then does not listen.
  bool Listen(std::string_view name, Handler handler);
  void Stop();
  bool IsListening() const noexcept { return listenFd_ >= 0; }

  // The abstract socket address (without its leading NUL byte) for a name
  // and a user id; names too long for an address are shortened to a digest.
  static std::string AddressFor(std::string_view name, uint32_t userId);

  // The main loop's calls; not for other callers.
  static int OnListenReadyForLoop(int fd, unsigned condition, void* self);
  static int OnConnectionReadyForLoop(int fd, unsigned condition, void* connection);

private:
  struct Connection;
  void Drop(Connection* connection);

  int listenFd_ = -1;
  unsigned listenSource_ = 0;
  Handler handler_;
  Connection* connections_ = nullptr; // singly linked, at most kMaxWaiting
  int waiting_ = 0;
};

// The name made this user's own ("<name>@<user id>"): a lock or anything
// else named with it is never shared with another user's instance.
std::string UserScopedName(std::string_view name);

// Hands the command to this user's instance listening under the name and
// waits up to timeoutMs for it to be handled.
SendResult SendInstanceCommand(std::string_view name, InstanceCommand command, uint32_t timeoutMs);

} // namespace Desktop
