/*
 * Accepts TCP connections and runs the caller's script for each one on a thread of its own.
 * AcceptLoop hands an accepted socket to a new thread, which enters its ScriptedConnection in
 * live_, runs the script, closes the socket and takes the entry out again. One mutex, lock_,
 * guards live_, the thread list and the recorded requests, and is held while a socket is closed.
 * Stop relies on this: it shuts down the live sockets first, then wakes the accept thread, and
 * joins all threads before it destroys the listener.
 */
#include "tools/httpserver/ScriptedHttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace GameTools {

using boost::asio::ip::tcp;

struct ScriptedConnection::Socket {
  tcp::socket socket;
};

// The acceptor is built from io, so io must stay declared first; it is then also destroyed last.
struct ScriptedHttpServer::Listener {
  boost::asio::io_context io;
  tcp::acceptor acceptor{io};
};

ScriptedConnection::ScriptedConnection(ScriptedHttpServer& server, std::unique_ptr<Socket> socket, int index)
    : server_(server), socket_(std::move(socket)), index_(index) {}

// Defined here because unique_ptr can delete a Socket only where that type is complete.
ScriptedConnection::~ScriptedConnection() = default;

// The search covers all of pending_ after each read, so an end mark split over two reads is still
// found. Bytes after it stay for the next call: with two heads in one read, the second is returned
// without touching the socket. A request body is not skipped and would lead the next result.
std::string ScriptedConnection::ReadRequest() {
  char buf[4096];
  for (;;) {
    const size_t end = pending_.find("\r\n\r\n");
    if (end != std::string::npos) {
      std::string request = pending_.substr(0, end + 4);
      pending_.erase(0, end + 4);
      server_.Record(request);
      return request;
    }
    boost::system::error_code ec;
    const size_t n = socket_->socket.read_some(boost::asio::buffer(buf), ec);
    if (ec || n == 0)
      return {};
    pending_.append(buf, n);
  }
}

bool ScriptedConnection::Send(std::string_view bytes) {
  boost::system::error_code ec;
  boost::asio::write(socket_->socket, boost::asio::buffer(bytes.data(), bytes.size()), ec);
  return !ec;
}

// Whatever the peer sends meanwhile is read and dropped, not recorded.
void ScriptedConnection::StaySilent() {
  char buf[4096];
  boost::system::error_code ec;
  while (!ec)
    socket_->socket.read_some(boost::asio::buffer(buf), ec);
}

void ScriptedConnection::Close() {
  boost::system::error_code ec;
  socket_->socket.shutdown(tcp::socket::shutdown_send, ec);
  CloseSocket(false);
}

void ScriptedConnection::Reset() { CloseSocket(true); }

void ScriptedConnection::CloseSocket(bool reset) {
  // Under the server's lock: Stop may be shutting this socket down.
  std::lock_guard<std::mutex> guard(server_.lock_);
  boost::system::error_code ec;
  // Lingering with a timeout of 0 makes close discard unsent data and send a reset instead of the
  // normal end of stream.
  if (reset)
    socket_->socket.set_option(boost::asio::socket_base::linger(true, 0), ec);
  socket_->socket.close(ec);
}

ScriptedHttpServer::ScriptedHttpServer() = default;

ScriptedHttpServer::~ScriptedHttpServer() { Stop(); }

// The script is one shared function called from several threads at once, so state it captures
// needs its own locking.
bool ScriptedHttpServer::Start(Script script, const std::string& address, uint16_t port) {
  Stop();
  stopping_ = false;
  accepted_ = 0;
  script_ = std::move(script);
  address_ = address;
  boost::system::error_code ec;
  auto listener = std::make_unique<Listener>();
  tcp::acceptor& acceptor = listener->acceptor;
  const tcp::endpoint where(boost::asio::ip::make_address(address, ec), port);
  if (ec)
    return false;
  acceptor.open(where.protocol(), ec);
  if (!ec)
    acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec)
    acceptor.bind(where, ec);
  if (!ec)
    acceptor.listen(64, ec);
  if (ec)
    return false;
  // With port 0 the system picks the port, so the real number is known only after the bind.
  port_ = acceptor.local_endpoint().port();
  listener_ = std::move(listener);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void ScriptedHttpServer::AcceptLoop() {
  for (;;) {
    auto socket = std::make_unique<ScriptedConnection::Socket>(ScriptedConnection::Socket{tcp::socket(listener_->io)});
    boost::system::error_code ec;
    listener_->acceptor.accept(socket->socket, ec);
    // Tested before ec and before counting: the connection Stop makes to wake accept neither runs
    // a script nor changes accepted_.
    if (stopping_)
      return;
    if (ec)
      continue;
    const int index = accepted_++;
    std::lock_guard<std::mutex> guard(lock_);
    threads_.emplace_back([this, s = std::shared_ptr<ScriptedConnection::Socket>(std::move(socket)), index]() mutable {
      ScriptedConnection connection(*this, std::make_unique<ScriptedConnection::Socket>(std::move(*s)), index);
      {
        // Checking stopping_ and entering live_ under one lock leaves no gap: either Stop finds
        // this connection in the list, or this thread sees the flag and leaves.
        std::lock_guard<std::mutex> g(lock_);
        if (stopping_)
          return;
        live_.push_back(&connection);
      }
      script_(connection);
      connection.CloseSocket(false);
      std::lock_guard<std::mutex> g(lock_);
      live_.remove(&connection);
    });
  }
}

// Must not be called from a script, since it would join its own thread. Without a listener it does
// nothing, so repeated calls are fine.
void ScriptedHttpServer::Stop() {
  if (!listener_)
    return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    // Wakes every script blocked on its connection.
    for (ScriptedConnection* c : live_) {
      boost::system::error_code ignored;
      c->socket_->socket.shutdown(tcp::socket::shutdown_both, ignored);
    }
  }
  // Wakes the blocked accept.
  {
    boost::asio::io_context io;
    tcp::socket poke(io);
    boost::system::error_code ignored;
    poke.connect(tcp::endpoint(boost::asio::ip::make_address(address_, ignored), port_), ignored);
  }
  acceptThread_.join();
  // The threads are joined outside the lock, because each one needs it to close its socket and
  // leave live_. The accept thread has ended by now, so no thread can be added after the swap.
  std::list<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(lock_);
    threads.swap(threads_);
  }
  for (std::thread& t : threads)
    t.join();
  boost::system::error_code ignored;
  listener_->acceptor.close(ignored);
  // Only now, as the connections' sockets use the listener's io_context.
  listener_.reset();
  live_.clear();
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
  return "http://" + address_ + ":" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void ScriptedHttpServer::Record(const std::string& request) {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(request);
}

} // namespace GameTools
