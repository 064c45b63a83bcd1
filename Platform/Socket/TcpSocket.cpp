/*
 * Runs one IPv4 TCP socket on a Boost.Asio socket held in Impl. The member operations lock the
 * same mutex first, so calls from different threads take turns on the socket. Asynchronous calls
 * hand Asio a handler built from key and op, or go to Fail with an errno value when the length or
 * a closed socket rules the operation out. The synchronous ones use Asio's error_code overloads,
 * which report instead of throwing, and turn the result into an errno number or a bool.
 */
#include "Platform/Socket/TcpSocket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/socket_base.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>

#include "Platform/Socket/AsioService.h"

namespace Sock {

namespace asio = boost::asio;
using asio::ip::tcp;

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files link to this one.
const int kWouldBlock = EWOULDBLOCK;

namespace {

tcp::endpoint Endpoint(uint32_t address, uint16_t port) {
  return tcp::endpoint(asio::ip::address_v4(ntohl(address)), ntohs(port));
}

// The reverse of Endpoint. Either pointer may be null when the caller wants only the other half;
// an endpoint that is not IPv4 writes neither.
bool Split(const tcp::endpoint& e, uint32_t* address, uint16_t* port) {
  if (!e.address().is_v4())
    return false;
  if (address)
    *address = htonl(e.address().to_v4().to_uint());
  if (port)
    *port = htons(e.port());
  return true;
}

} // namespace

TcpSocket::TcpSocket(IoService& service) : impl_(std::make_unique<Impl>(service.GetImpl())) {}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Open(int* error) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  // Asio refuses to open a socket that is already open, so the old one goes first. The open then
  // overwrites ec, and only its result reaches the caller.
  if (impl_->socket.is_open())
    impl_->socket.close(ec);
  impl_->socket.open(tcp::v4(), ec);
  if (error)
    *error = ErrorNumber(ec);
  return !ec;
}

bool TcpSocket::IsOpen() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->socket.is_open();
}

intptr_t TcpSocket::NativeHandle() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->socket.is_open() ? static_cast<intptr_t>(impl_->socket.native_handle()) : -1;
}

void TcpSocket::AsyncConnect(uint32_t address, uint16_t port, void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->socket.async_connect(Endpoint(address, port), impl_->Handler(key, op));
}

void TcpSocket::AsyncReceive(void* buffer, int length, void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A receive into no room would complete at once with 0 bytes, which reads
  // as the end of the stream.
  if (length <= 0)
    return impl_->Fail(key, op, EINVAL);
  if (!impl_->socket.is_open())
    return impl_->Fail(key, op, EBADF);
  impl_->socket.async_receive(asio::buffer(buffer, static_cast<std::size_t>(length)), impl_->Handler(key, op));
}

void TcpSocket::AsyncSend(const void* bytes, int length, void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (length <= 0)
    return impl_->Fail(key, op, EINVAL);
  if (!impl_->socket.is_open())
    return impl_->Fail(key, op, EBADF);
  impl_->socket.async_send(asio::buffer(bytes, static_cast<std::size_t>(length)), impl_->Handler(key, op));
}

void TcpSocket::AsyncWaitReadable(void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->socket.is_open())
    return impl_->Fail(key, op, EBADF);
  impl_->socket.async_wait(tcp::socket::wait_read, impl_->Handler(key, op));
}

void TcpSocket::AsyncWaitWritable(void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->socket.is_open())
    return impl_->Fail(key, op, EBADF);
  impl_->socket.async_wait(tcp::socket::wait_write, impl_->Handler(key, op));
}

// Callers turn on SetNonBlocking first: in blocking mode the call would wait for data with the
// mutex held, and every other operation on this socket would wait with it.
int TcpSocket::ReceiveSome(void* buffer, int length, int* error) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  const std::size_t n = impl_->socket.receive(asio::buffer(buffer, static_cast<std::size_t>(length)), 0, ec);
  // Asio reports the peer's orderly end as an error code. It becomes 0 with *error 0, so that -1
  // is left for real failures.
  if (ec == asio::error::eof) {
    *error = 0;
    return 0;
  }
  if (ec) {
    *error = ErrorNumber(ec);
    return -1;
  }
  *error = 0;
  return static_cast<int>(n);
}

int TcpSocket::SendSome(const void* bytes, int length, int* error) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  const std::size_t n = impl_->socket.send(asio::buffer(bytes, static_cast<std::size_t>(length)), 0, ec);
  if (ec) {
    *error = ErrorNumber(ec);
    return -1;
  }
  *error = 0;
  return static_cast<int>(n);
}

bool TcpSocket::SetNonBlocking(bool on) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  impl_->socket.non_blocking(on, ec);
  return !ec;
}

bool TcpSocket::SetNoDelay(bool on) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  impl_->socket.set_option(tcp::no_delay(on), ec);
  return !ec;
}

void TcpSocket::ShutdownSend() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  impl_->socket.shutdown(tcp::socket::shutdown_send, ec);
}

void TcpSocket::Close() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  impl_->socket.close(ec);
}

void TcpSocket::AbortiveClose() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  // Linger with a time of 0 has to be set before the close, because that is the moment the system
  // chooses between a reset and an orderly end.
  if (impl_->socket.is_open())
    impl_->socket.set_option(asio::socket_base::linger(true, 0), ec);
  impl_->socket.close(ec);
}

bool TcpSocket::LocalAddress(uint32_t* address, uint16_t* port) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  const tcp::endpoint e = impl_->socket.local_endpoint(ec);
  // The outputs are written only on success; a closed socket has no endpoint and gives false.
  return !ec && Split(e, address, port);
}

bool TcpSocket::RemoteAddress(uint32_t* address, uint16_t* port) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  const tcp::endpoint e = impl_->socket.remote_endpoint(ec);
  return !ec && Split(e, address, port);
}

int TcpSocket::PendingError() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (!impl_->socket.is_open())
    return EBADF;
  int value = 0;
  socklen_t size = sizeof(value);
  // Reading SO_ERROR also clears it in the system, so a second call gives 0 unless a new error has
  // come up in between.
  if (::getsockopt(impl_->socket.native_handle(), SOL_SOCKET, SO_ERROR, &value, &size) != 0)
    return errno;
  return value;
}

// Works on the bare handle without any TcpSocket's lock, so the caller must keep the socket open
// during the call.
bool SetNoDelay(intptr_t nativeSocket, bool on) {
  if (nativeSocket < 0)
    return false;
  const int value = on ? 1 : 0;
  return ::setsockopt(static_cast<int>(nativeSocket), IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) == 0;
}

} // namespace Sock
