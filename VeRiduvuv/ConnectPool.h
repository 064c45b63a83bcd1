#pragma once
// The keep-alive connection pool. A Connection is one TCP socket with its
// own I/O service; the HTTP client that holds it runs that service on its
// worker thread, and gives the connection back when the server allowed it to
// stay open (a "Keep-Alive" header with a time-out and a maximum). The pool
// keeps such connections per "host:port", first in first out, and hands out
// only those still reusable; the stale ones it meets are closed. Nothing is
// expired in the background.
//
// Threads: the pool's lock guards its lists; any worker may Get, Put or
// Clear. A connection's own fields are touched by the one client holding it,
// or under the pool's lock while it sits in the pool. A connection is given
// back only once its client has stopped running its I/O service, so two
// threads never run one service.
#include "Core/Thread/SyncObject.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class Connection {
public:
  Connection(std::string host, std::string portText);
  ~Connection(); // closes the socket
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  std::shared_ptr<boost::asio::io_context> IoService() const { return ioService_; }
  std::shared_ptr<boost::asio::ip::tcp::socket> Socket() const { return socket_; }
  bool SocketOpen() const { return socket_ && socket_->is_open(); }
  void CloseSocket();

  // Open socket, keep-alive set, idle for less than the server's time-out,
  // and the server still takes more than one request on it.
  bool IsReusable() const;
  // A kept-alive connection was just used: its idle time starts again.
  void Touch();

  const std::string host;
  const std::string portText;
  bool keepAlive = false;
  int32_t keepAliveTimeout = 0; // seconds
  int32_t keepAliveMax = 0;     // requests the server still takes
  uint32_t lastUseTick;         // Os tick, milliseconds
  const int32_t id;             // 1, 2, ... in the process, for logs
  bool reused = true;           // the client's mark: taken open from the pool
  bool fromCache = true;        // the client's mark: the address came from the host-name cache
  bool inPool = false;
  int32_t reconnectCount = 0; // reconnects made by the current request

private:
  // The service is declared first so that it outlives the socket made on it.
  std::shared_ptr<boost::asio::io_context> ioService_;
  std::shared_ptr<boost::asio::ip::tcp::socket> socket_;
};

class ConnectPool : public SyncObject {
public:
  // The process's pool (made on first use, never freed). Further pools may
  // be built beside it.
  static ConnectPool& Instance();

  ConnectPool() = default;

  // A new, unconnected connection; not put into the pool.
  std::shared_ptr<Connection> Create(const std::string& host, const std::string& portText);
  // The oldest reusable connection for host and port, or empty; stale ones
  // met on the way are closed and dropped.
  std::shared_ptr<Connection> Get(const std::string& host, const std::string& portText);
  // Appends a reusable connection to its list (and clears its reconnect
  // count); any other connection is left to its holder.
  void Put(const std::shared_ptr<Connection>& connection);
  // Drops every pooled connection; those nobody else holds close.
  void Clear();
  // Connections pooled for host and port.
  size_t Count(const std::string& host, const std::string& portText);

private:
  std::map<std::string, std::list<std::shared_ptr<Connection>>> lists_;
};
