/*
 * Accepts TCP connections through an Asio acceptor and reports each accept to the service's sink
 * as a Completion. Open, the queries, AsyncAccept and Close all hold the mutex while they use the
 * acceptor. Closing it ends a pending accept, which then completes with ECANCELED.
 */
#include "Platform/Socket/TcpListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <netinet/in.h>

#include <mutex>

#include "Platform/Socket/AsioService.h"
#include "Platform/Socket/TcpSocket.h"

namespace Sock {

namespace asio = boost::asio;
using asio::ip::tcp;

struct TcpListener::Impl {
  explicit Impl(IoService::Impl& s) : service(s), acceptor(s.io) {}

  // A reference only: the service must outlive the listener.
  IoService::Impl& service;
  mutable std::mutex mutex;
  tcp::acceptor acceptor;
};

TcpListener::TcpListener(IoService& service) : impl_(std::make_unique<Impl>(service.GetImpl())) {}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Open(uint32_t address, uint16_t port, int backlog, int* error) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  auto& a = impl_->acceptor;
  if (a.is_open())
    a.close(ec);
  // Asio takes address and port in host order, while callers pass network order.
  const tcp::endpoint endpoint(asio::ip::address_v4(ntohl(address)), ntohs(port));
  a.open(tcp::v4(), ec);
  // Must come before bind to have effect on it. Each step runs only if the one before succeeded,
  // so ec keeps the first error.
  if (!ec)
    a.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec)
    a.bind(endpoint, ec);
  if (!ec)
    a.listen(backlog, ec);
  if (ec) {
    // A separate code, so that closing does not overwrite the error reported below.
    boost::system::error_code ignored;
    a.close(ignored);
  }
  if (error)
    *error = ErrorNumber(ec);
  return !ec;
}

bool TcpListener::IsOpen() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->acceptor.is_open();
}

intptr_t TcpListener::NativeHandle() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->acceptor.is_open() ? static_cast<intptr_t>(impl_->acceptor.native_handle()) : -1;
}

uint16_t TcpListener::LocalPort() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  const tcp::endpoint e = impl_->acceptor.local_endpoint(ec);
  // Back to network order, as Open takes it; 0 when the acceptor has no local endpoint.
  return ec ? 0 : htons(e.port());
}

void TcpListener::AsyncAccept(TcpSocket& peer, void* key, int op) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  CompletionHandler handler{impl_->service.sink, key, op};
  if (!impl_->acceptor.is_open()) {
    CompletionSink* sink = impl_->service.sink;
    // Posted and not called here, so the sink never runs inside this call with the mutex held.
    asio::post(impl_->service.io, [sink, key, op] { sink->OnCompletion(Completion{key, op, 0, EBADF}); });
    return;
  }
  TcpSocket::Impl& p = peer.GetImpl();
  // The peer's own lock is not taken: it is closed and nobody else uses it
  // until its accept completes.
  impl_->acceptor.async_accept(p.socket, handler);
}

void TcpListener::Close() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  boost::system::error_code ec;
  // Closing a closed acceptor does nothing, so the destructor may follow an earlier Close.
  impl_->acceptor.close(ec);
}

} // namespace Sock
