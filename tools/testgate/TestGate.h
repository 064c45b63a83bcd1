#pragma once
// The scripted test gate: a server speaking the gate protocol on loopback
// for tests, tools and the demo. Deliberately its own small Asio code,
// sharing nothing with the client's socket layer, so that a fault of one
// end cannot hide in the other.
//
// For each connection it reads frames ([u32 length counting itself]
// [payload]). The first frame is the handshake: [12][1][server id] is
// answered, after the reply delay, with [16][0][load][penalty] (unless the
// handshake is switched off) and prints "handshake <server id>". Every later
// frame prints "recv <module>:<id> <frame length>". Once the first frame is
// in, the connection's part of the script runs (GateScript.h); then the
// connection stays open until the peer or Stop ends it. The first line
// printed is "listening <address>:<port>".
//
// Threads: an accepting thread, and per connection a reader (frames, the
// handshake, the answer rules) and a script runner; writes are serialised
// per connection. Lines, frames and counts may be read from any thread.
// Stop wakes every waiting script and joins every thread.
//
// A program can serve a world on the same server (SetWorld): it hears each
// handshake, each message frame and each end of a connection, and answers
// with SendTo and CloseConnection.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testgate/GateScript.h"

namespace GameTools {

// What a world served on the gate hears. Called on the connection's reader
// thread (connections run side by side: the world locks its own state);
// a call may send and close, to this or any connection.
class GateWorld {
public:
  virtual ~GateWorld() = default;
  // The handshake is in and its reply written.
  virtual void OnHandshake(int connection) { (void)connection; }
  // A frame after the handshake: its payload (module, id, fields; shorter
  // than a header when the peer sent so), after the "recv" line and before
  // the script's answers.
  virtual void OnMessage(int connection, const uint8_t* payload, size_t length) = 0;
  // The connection has ended (whichever end closed it).
  virtual void OnClosed(int connection) { (void)connection; }
};

class TestGate {
public:
  struct Options {
    std::string address = "127.0.0.1";
    uint16_t port = 0; // 0: any free port
    uint32_t load = 0;
    uint32_t penalty = 0;
    uint32_t replyDelayMs = 0;
    bool handshake = true;
    // Prints "payload <hex>" (the bytes after the module and id) after each
    // "recv" line of a message.
    bool dump = false;
  };
  struct Frame {
    int connection;
    std::vector<uint8_t> bytes; // the whole frame, length word included
  };

  TestGate(Options options, GateScript script);
  ~TestGate();
  TestGate(const TestGate&) = delete;
  TestGate& operator=(const TestGate&) = delete;

  // Each printed line also goes to `output` (set before Start).
  void SetOutput(std::function<void(const std::string&)> output);
  // The world served besides the script (set before Start; it must outlive
  // Stop).
  void SetWorld(GateWorld* world) { world_ = world; }
  // Writes a whole frame (length word included) to the connection; false
  // when it is unknown or ended.
  bool SendTo(int connection, const std::vector<uint8_t>& frame);
  // Ends the connection as the script's "close" does.
  void CloseConnection(int connection);
  // Listens; false with the reason when the address cannot be bound.
  bool Start(std::string* error = nullptr);
  void Stop();

  uint16_t Port() const { return port_; }
  std::vector<std::string> Lines() const;
  std::vector<Frame> Frames() const;
  // Connections accepted so far, and those of them still open.
  int Connections() const;
  int OpenConnections() const;
  // Waits up to `ms` for a line equal to `line`; true when it was printed.
  bool WaitForLine(const std::string& line, uint32_t ms) const;

private:
  struct Connection;
  struct Acceptor;
  void Print(const std::string& line);
  void AcceptNext();
  void OnAccepted(std::unique_ptr<Connection> connection);
  void ReadFrames(Connection& c);
  void RunScript(Connection& c);
  // Runs a write, delay, close or reset; false when the connection ended.
  bool Do(Connection& c, const GateCommand& command);
  bool Write(Connection& c, const std::vector<uint8_t>& bytes);
  void RequestClose(Connection& c, int mode);
  Connection* Find(int connection) const;

  const Options options_;
  const GateScript script_;
  std::function<void(const std::string&)> output_;
  GateWorld* world_ = nullptr;
  uint16_t port_ = 0;
  std::unique_ptr<Acceptor> acceptor_;
  std::thread acceptThread_;
  int nextIndex_ = 0; // the accepting thread's

  mutable std::mutex mutex_; // guards everything below
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<std::string> lines_;
  std::vector<Frame> frames_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace GameTools
