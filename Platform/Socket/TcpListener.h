#pragma once
// A listening IPv4 TCP socket of an IoService. AsyncAccept hands the next
// incoming connection to a TcpSocket of the same service (which must be
// closed) and completes {key, op, 0, error}; many accepts may be in flight.
//
// Threads: as TcpSocket, every operation may be called from any thread and
// an internal lock serialises them. Close ends the accepts in flight with
// ECANCELED.
#include <cstdint>
#include <memory>

namespace Sock {

class IoService;
class TcpSocket;

class TcpListener {
public:
  explicit TcpListener(IoService& service);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Binds to the address and port (network order; address 0 is every
  // interface, port 0 a free one) and listens. False with *error otherwise.
  bool Open(uint32_t address, uint16_t port, int backlog, int* error = nullptr);
  bool IsOpen() const;
  intptr_t NativeHandle() const;
  // The bound port (network order), 0 when not listening.
  uint16_t LocalPort() const;

  void AsyncAccept(TcpSocket& peer, void* key, int op);
  void Close();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace Sock
