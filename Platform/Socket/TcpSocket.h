#pragma once
// One IPv4 TCP socket of an IoService, in the two styles the socket managers
// use:
//   - completion style: AsyncConnect, AsyncReceive, AsyncSend each end with
//     one completion {key, op, bytes, error} on the service's sink;
//   - readiness style: AsyncWaitReadable / AsyncWaitWritable end with a
//     completion (bytes 0) when the socket is ready, and the non-blocking
//     ReceiveSome / SendSome then move what they can.
// Addresses and ports are in network order.
//
// The object is made once and reused: Open (or an accept) gives it a new
// system socket, Close gives it up again. Closing ends the operations in
// flight with ECANCELED (they still complete).
//
// Threads: every operation may be called from any thread; an internal lock
// serialises them, so a worker starting a receive and the game thread
// closing the socket never touch it at once. Completions run without that
// lock. Buffers handed to an operation must stay until it completes.
//
// Failures: operations on a closed socket report EBADF (through the
// completion for the asynchronous ones); nothing throws.
#include <cstdint>
#include <memory>

namespace Sock {

class IoService;
class TcpListener;

class TcpSocket {
public:
  explicit TcpSocket(IoService& service);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // A new IPv4 stream socket; false (with *error) when the system has none.
  bool Open(int* error = nullptr);
  bool IsOpen() const;
  // The system's socket, or -1.
  intptr_t NativeHandle() const;

  void AsyncConnect(uint32_t address, uint16_t port, void* key, int op);
  // Reads at most `length` bytes (at least 1 unless the peer closed).
  void AsyncReceive(void* buffer, int length, void* key, int op);
  // Writes some of the bytes (a short write completes with fewer).
  void AsyncSend(const void* bytes, int length, void* key, int op);

  void AsyncWaitReadable(void* key, int op);
  void AsyncWaitWritable(void* key, int op);
  // Non-blocking moves: bytes moved (> 0), 0 when the peer closed (receive),
  // or -1 with *error (kWouldBlock when nothing can move now).
  int ReceiveSome(void* buffer, int length, int* error);
  int SendSome(const void* bytes, int length, int* error);
  bool SetNonBlocking(bool on);

  bool SetNoDelay(bool on);
  // Ends the sending direction; the peer reads the end of the stream.
  void ShutdownSend();
  // Closes the socket (nothing when closed).
  void Close();
  // Closes with a reset: unsent bytes are dropped and the peer sees a
  // broken connection.
  void AbortiveClose();

  bool LocalAddress(uint32_t* address, uint16_t* port) const;
  bool RemoteAddress(uint32_t* address, uint16_t* port) const;
  // The pending error of the socket (SO_ERROR), 0 when none.
  int PendingError() const;

  struct Impl;
  Impl& GetImpl() { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

// The system's "would block" error number.
extern const int kWouldBlock;

// TCP_NODELAY on a system socket given by its handle (as NativeHandle or a
// socket manager's GetSocket gives it). False for -1 or a refusal.
bool SetNoDelay(intptr_t nativeSocket, bool on);

} // namespace Sock
