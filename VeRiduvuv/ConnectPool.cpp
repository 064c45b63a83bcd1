/*
 * Connections pass from one request to the next through lists keyed by host and port. Get moves a
 * connection out of its list, so it belongs to the caller until Put appends it again. Both ask
 * IsReusable, because a connection fit when it was stored may have idled past its time-out before
 * it is taken.
 */
#include "VeRiduvuv/ConnectPool.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/DownloaderLog.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_nextConnectionId{1};

std::string Key(const std::string& host, const std::string& portText) { return host + ":" + portText; }

} // namespace

Connection::Connection(std::string hostName, std::string port)
    : host(std::move(hostName)),
      portText(std::move(port)),
      lastUseTick(Os::GetTickCount()),
      id(g_nextConnectionId.fetch_add(1)),
      ioService_(std::make_shared<boost::asio::io_context>(1)),
      socket_(std::make_shared<boost::asio::ip::tcp::socket>(*ioService_)) {}

Connection::~Connection() {
  try {
    CloseSocket();
  } catch (...) {
    DL_CATCH_LINE("Connection::~Connection");
  }
}

void Connection::CloseSocket() {
  if (socket_) {
    boost::system::error_code ignored;
    socket_->close(ignored);
  }
}

bool Connection::IsReusable() const {
  if (!SocketOpen() || !keepAlive || keepAliveMax <= 1)
    return false;
  // The unsigned difference stays right when the tick wraps: last use 0xFFFFFF00 and now 0x100
  // give 512 ms. A time-out of 0 is never greater than the idle time, so such a connection is not
  // reusable.
  const double idleSeconds = static_cast<uint32_t>(Os::GetTickCount() - lastUseTick) / 1000.0;
  return keepAliveTimeout > idleSeconds;
}

void Connection::Touch() {
  if (keepAlive)
    lastUseTick = Os::GetTickCount();
}

ConnectPool& ConnectPool::Instance() {
  static ConnectPool* pool = new ConnectPool; // lives as long as the process
  return *pool;
}

std::shared_ptr<Connection> ConnectPool::Create(const std::string& host, const std::string& portText) {
  return std::make_shared<Connection>(host, portText);
}

std::shared_ptr<Connection> ConnectPool::Get(const std::string& host, const std::string& portText) {
  const std::string key = Key(host, portText);
  AutoLock lock(this);
  const auto it = lists_.find(key);
  if (it == lists_.end())
    return nullptr;
  auto& list = it->second;
  while (!list.empty()) {
    std::shared_ptr<Connection> c = std::move(list.front());
    list.pop_front();
    c->inPool = false;
    if (c->IsReusable())
      return c;
    // Closed explicitly, as another holder of the pointer would otherwise keep the socket open.
    c->CloseSocket();
  }
  return nullptr;
}

void ConnectPool::Put(const std::shared_ptr<Connection>& connection) {
  if (!connection)
    return;
  const std::string key = Key(connection->host, connection->portText);
  // A refused connection is not closed here; its socket closes when the last reference goes.
  if (!connection->IsReusable())
    return;
  AutoLock lock(this);
  lists_[key].push_back(connection);
  connection->inPool = true;
  connection->reconnectCount = 0;
}

void ConnectPool::Clear() {
  // Declared outside the locked block, so the connections' destructors run after the lock is
  // released.
  std::map<std::string, std::list<std::shared_ptr<Connection>>> dropped;
  {
    AutoLock lock(this);
    dropped.swap(lists_);
    for (auto& [key, list] : dropped)
      for (auto& c : list)
        c->inPool = false;
  }
  // Closed outside the lock: a socket's close may take its time.
}

// Stale connections that Get has not yet met are counted too.
size_t ConnectPool::Count(const std::string& host, const std::string& portText) {
  AutoLock lock(this);
  const auto it = lists_.find(Key(host, portText));
  return it == lists_.end() ? 0 : it->second.size();
}
