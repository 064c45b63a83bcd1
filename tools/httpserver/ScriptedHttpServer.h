#pragma once
// A small HTTP server for tests that nginx cannot serve: the test scripts
// each connection with a function that reads the raw request, sends any
// bytes (a good answer, a lie, half an answer), stays silent, closes or
// resets the connection at a chosen byte. Deliberately its own small code,
// sharing nothing with the client under test.
//
// It listens on a free port of 127.0.0.1 (or a given loopback address). Each
// accepted connection runs the script on a thread of its own, so a client
// may open a new connection while an old one is still held. Requests read
// by scripts are recorded in arrival order. Stop (or the destructor) wakes
// every script that waits on its connection and joins all threads.
//
// A script should read the request before it answers and ends: closing a
// socket with unread bytes makes the system reset the connection.
//
// The sockets live in the .cpp: a test that includes this header compiles
// no Boost.Asio.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace GameTools {

class ScriptedHttpServer;

// One accepted connection, as its script sees it. Blocking calls; each fails
// quietly once the peer is gone or the server stops.
class ScriptedConnection {
public:
  // Reads up to and with the empty line that ends a request head; the bytes
  // read are recorded by the server. Empty when the peer closed first.
  std::string ReadRequest();
  bool Send(std::string_view bytes);
  // Closes the connection: the peer reads the end of the stream, and what it
  // sends afterwards is answered with a reset.
  void Close();
  // Ends the connection with a reset.
  void Reset();
  // Sends nothing and waits until the peer closes or the server stops.
  void StaySilent();
  // 0 for the first connection the server accepted, 1 for the next, ...
  int Index() const { return index_; }

  ~ScriptedConnection();

private:
  friend class ScriptedHttpServer;
  struct Socket;
  ScriptedConnection(ScriptedHttpServer& server, std::unique_ptr<Socket> socket, int index);
  void CloseSocket(bool reset);

  ScriptedHttpServer& server_;
  std::unique_ptr<Socket> socket_;
  std::string pending_; // read beyond the last request head
  int index_;
};

class ScriptedHttpServer {
public:
  using Script = std::function<void(ScriptedConnection&)>;

  ScriptedHttpServer();
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  // Listens and runs `script` for every connection. False when the address
  // cannot be bound.
  bool Start(Script script, const std::string& address = "127.0.0.1", uint16_t port = 0);
  void Stop();

  uint16_t Port() const { return port_; }
  std::string Url(const std::string& path) const;
  std::vector<std::string> Requests() const;
  int Connections() const { return accepted_.load(); }

private:
  friend class ScriptedConnection;
  void AcceptLoop();
  void Record(const std::string& request);

  struct Listener; // the I/O context and the listening socket
  std::unique_ptr<Listener> listener_;
  std::string address_;
  uint16_t port_ = 0;
  Script script_;
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};

  mutable std::mutex lock_; // guards what follows
  std::vector<std::string> requests_;
  std::list<std::thread> threads_;
  std::list<ScriptedConnection*> live_;
};

} // namespace GameTools
