#pragma once
// Inside the socket layer only: the Asio objects behind IoService and the
// handler that turns an Asio result into a Completion.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Os/OsThread.h"
#include "Platform/Socket/IoService.h"
#include "Platform/Socket/TcpSocket.h"

namespace Sock {

struct IoService::Impl {
  explicit Impl(CompletionSink* s) : sink(s) {}

  CompletionSink* sink;
  boost::asio::io_context io;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
  std::vector<std::unique_ptr<Os::Thread>> threads;
  std::atomic<bool> stopped{false};
};

// An Asio error as the system's error number: 0 for none, ECANCELED for an
// operation ended by a close, EIO for the library's own errors.
inline int ErrorNumber(const boost::system::error_code& ec) {
  if (!ec)
    return 0;
  if (ec.category() == boost::system::system_category())
    return ec.value();
  return EIO;
}

// The completion handler of every socket operation.
struct CompletionHandler {
  CompletionSink* sink;
  void* key;
  int op;

  void operator()(const boost::system::error_code& ec, std::size_t bytes) const {
    Completion c{key, op, static_cast<int32_t>(bytes), 0};
    // The end of the stream is a receive of 0 bytes without an error.
    if (ec && ec != boost::asio::error::eof)
      c.error = ErrorNumber(ec);
    sink->OnCompletion(c);
  }
  void operator()(const boost::system::error_code& ec) const { (*this)(ec, 0); }
};

struct TcpSocket::Impl {
  explicit Impl(IoService::Impl& s) : service(s), socket(s.io) {}

  CompletionHandler Handler(void* key, int op) { return CompletionHandler{service.sink, key, op}; }
  // Completes an operation that cannot start with `error`, as Asio would.
  void Fail(void* key, int op, int error) {
    CompletionSink* sink = service.sink;
    boost::asio::post(service.io, [sink, key, op, error] { sink->OnCompletion(Completion{key, op, 0, error}); });
  }

  IoService::Impl& service;
  mutable std::mutex mutex;
  boost::asio::ip::tcp::socket socket;
};

} // namespace Sock
