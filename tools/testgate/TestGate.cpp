/*
 * Accepts connections on one IPv4 address and plays a script against each. The accept thread
 * starts two threads per connection: the reader takes in frames, replies to the handshake and runs
 * the answers of the rules; the runner plays the connection's script part once the first frame is
 * in. The two meet in the counts, rules and flags of the Connection, guarded by the gate's mutex,
 * with changed_ signalled when they move on. Both send through Write, which keeps frames whole.
 * Stop wakes and joins all these threads before the sockets go.
 */
#include "tools/testgate/TestGate.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstring>
#include <map>

namespace GameTools {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Largest length word accepted, 16,777,216; ReadFrames tests it before it sizes the buffer, so a
// wild length allocates nothing.
constexpr uint32_t kMaxFrame = 16u << 20;

uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Module in the upper 16 bits, id in the lower: 3:17 gives 0x00030011, so no two pairs share a
// key.
uint32_t Key(uint16_t module, uint16_t id) { return (static_cast<uint32_t>(module) << 16) | id; }

std::string ModuleAndId(uint16_t module, uint16_t id) { return std::to_string(module) + ":" + std::to_string(id); }

} // namespace

// The acceptor is built on io, so io has to be declared first; it is then also destroyed last.
struct TestGate::Acceptor {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

// Locks, never held the other way round: writeMutex, then closeMutex.
struct TestGate::Connection {
  Connection(asio::io_context& io, int i) : socket(io), index(i) {}

  tcp::socket socket;
  const int index;
  std::mutex writeMutex; // one write at a time; the final close waits for it
  std::mutex closeMutex; // the close and the shutdowns of the socket
  bool closed = false;   // under closeMutex
  // The sending side is shut down: Write refuses from here on, while the reader goes on until the
  // peer closes.
  bool sendClosed = false;
  // Under the gate's mutex:
  bool started = false; // the first frame is in: the script may run
  bool ended = false;   // the reader has finished
  bool reset = false;   // end with a reset
  // Frames read, and frames already claimed by an expect, each counted by Key.
  std::map<uint32_t, int> received, expected;
  std::vector<GateCommand> rules;
  std::thread reader, runner;
};

TestGate::TestGate(Options options, GateScript script) : options_(std::move(options)), script_(std::move(script)) {}

TestGate::~TestGate() { Stop(); }

// Sets output_ without the lock, so it belongs before Start, when no other thread prints.
void TestGate::SetOutput(std::function<void(const std::string&)> output) { output_ = std::move(output); }

// The output function runs under the gate's mutex, which keeps its lines in the order of lines_.
// It must not call back into methods that take that mutex, such as Lines, and Print itself must
// not be called with it held.
void TestGate::Print(const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    if (output_)
      output_(line);
  }
  changed_.notify_all();
}

bool TestGate::Start(std::string* error) {
  acceptor_ = std::make_unique<Acceptor>();
  boost::system::error_code ec;
  const auto address = asio::ip::make_address_v4(options_.address, ec);
  if (!ec) {
    auto& a = acceptor_->acceptor;
    a.open(tcp::v4(), ec);
    if (!ec)
      a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec)
      a.bind(tcp::endpoint(address, options_.port), ec);
    if (!ec)
      a.listen(asio::socket_base::max_listen_connections, ec);
    // Asks the socket for its port, since with port 0 in the options the system picks one.
    if (!ec)
      port_ = a.local_endpoint(ec).port();
  }
  if (ec) {
    if (error)
      *error = options_.address + ":" + std::to_string(options_.port) + ": " + ec.message();
    acceptor_.reset();
    return false;
  }
  Print("listening " + options_.address + ":" + std::to_string(port_));
  // The first accept is queued before run starts; with nothing to do, run would return at once and
  // the thread would end.
  AcceptNext();
  acceptThread_ = std::thread([this] { acceptor_->io.run(); });
  return true;
}

// The socket must stay in place while the accept is pending, so the connection lives on the heap.
// The handler takes ownership first, which frees it on an error too. Not queueing another accept
// after an error is what lets io.run return.
void TestGate::AcceptNext() {
  auto* c = new Connection(acceptor_->io, nextIndex_++);
  acceptor_->acceptor.async_accept(c->socket, [this, c](const boost::system::error_code& error) {
    std::unique_ptr<Connection> owned(c);
    if (error)
      return; // the acceptor was closed
    OnAccepted(std::move(owned));
    AcceptNext();
  });
}

void TestGate::OnAccepted(std::unique_ptr<Connection> connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stop has begun: the connection is dropped here and gets no threads, so Stop's list of threads
  // to join cannot grow behind its back.
  if (stopping_)
    return;
  Connection& c = *connection;
  connections_.push_back(std::move(connection));
  c.reader = std::thread([this, &c] { ReadFrames(c); });
  c.runner = std::thread([this, &c] { RunScript(c); });
}

// Ends things in a fixed order: set the flag, end accepting, wake and join each connection's
// threads, then free the sockets and last the io_context they use. Later calls return at once.
void TestGate::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_)
      return;
    stopping_ = true;
  }
  changed_.notify_all();
  if (acceptThread_.joinable()) {
    // The close is posted so that it runs on the accept thread, the one that uses the acceptor.
    asio::post(acceptor_->io, [this] { acceptor_->acceptor.close(); });
    acceptThread_.join();
  }
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list is moved out so that the joins run without the mutex, which the readers and runners
    // need to finish. Connections reports 0 afterwards.
    connections.swap(connections_);
  }
  for (auto& c : connections) {
    {
      // Wakes the reader and any write that waits for the peer.
      std::lock_guard<std::mutex> lock(c->closeMutex);
      boost::system::error_code ec;
      if (!c->closed)
        c->socket.shutdown(tcp::socket::shutdown_both, ec);
    }
    c->reader.join();
    c->runner.join();
  }
  connections.clear();
  acceptor_.reset();
}

std::vector<std::string> TestGate::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<TestGate::Frame> TestGate::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

int TestGate::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(connections_.size());
}

// A connection whose sending side alone is closed still counts as open until its reader has
// finished.
int TestGate::OpenConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int open = 0;
  for (const auto& c : connections_)
    open += c->ended ? 0 : 1;
  return open;
}

// Lines are kept, so one printed before the call counts and the wait ends at once.
bool TestGate::WaitForLine(const std::string& line, uint32_t ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    for (const auto& l : lines_)
      if (l == line)
        return true;
    return false;
  });
}

bool TestGate::Write(Connection& c, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(c.writeMutex);
  {
    // closeMutex is given back before the write, which may block for a slow peer: Stop needs it to
    // shut the socket down and wake that write. writeMutex stays held, so two frames cannot mix.
    std::lock_guard<std::mutex> closeLock(c.closeMutex);
    if (c.closed || c.sendClosed)
      return false;
  }
  boost::system::error_code ec;
  asio::write(c.socket, asio::buffer(bytes), ec);
  return !ec;
}

// Ended connections stay in the list until Stop, so their index is still found; Write then refuses
// them.
TestGate::Connection* TestGate::Find(int connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& c : connections_)
    if (c->index == connection)
      return c.get();
  return nullptr;
}

bool TestGate::SendTo(int connection, const std::vector<uint8_t>& frame) {
  Connection* c = Find(connection);
  return c != nullptr && Write(*c, frame);
}

void TestGate::CloseConnection(int connection) {
  if (Connection* c = Find(connection))
    RequestClose(*c, 1);
}

// Mode 1 ends the sending side only, mode 2 asks for a reset. The reset flag is set before the
// shutdown wakes the reader, which reads it to choose how to close.
void TestGate::RequestClose(Connection& c, int mode) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode == 2)
      c.reset = true;
  }
  std::lock_guard<std::mutex> lock(c.closeMutex);
  if (c.closed)
    return;
  boost::system::error_code ec;
  if (mode == 1) {
    // The peer reads the end of the stream; the reader goes on until the
    // peer closes too.
    c.socket.shutdown(tcp::socket::shutdown_send, ec);
    c.sendClosed = true;
  } else {
    // The reader wakes and ends the connection with a reset.
    c.socket.shutdown(tcp::socket::shutdown_receive, ec);
  }
}

// False tells the caller to run no further commands: the write failed, the connection is ending,
// or a delay was cut short. Expect and On do not do their work here; RunScript handles them
// itself.
bool TestGate::Do(Connection& c, const GateCommand& command) {
  switch (command.kind) {
  case GateCommand::Write: return Write(c, command.bytes);
  case GateCommand::Delay: {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(command.ms), [&] { return stopping_ || c.ended || c.reset; });
    return !(stopping_ || c.ended || c.reset);
  }
  case GateCommand::Close: RequestClose(c, 1); return false;
  case GateCommand::Reset: RequestClose(c, 2); return false;
  default: return true;
  }
}

void TestGate::ReadFrames(Connection& c) {
  std::vector<uint8_t> frame;
  bool first = true;
  for (;;) {
    uint8_t head[4];
    boost::system::error_code ec;
    asio::read(c.socket, asio::buffer(head), ec);
    if (ec)
      break;
    const uint32_t length = Word(head);
    // The length counts its own four bytes, so 4 is a frame without payload and anything less is
    // impossible.
    if (length < 4 || length > kMaxFrame) {
      Print("bad frame length " + std::to_string(length));
      // A clean end: the peer reads the end of the stream, and what it
      // still sends is read and dropped until it closes (closing with
      // unread bytes would reset the connection).
      RequestClose(c, 1);
      uint8_t drop[4096];
      while (!ec)
        c.socket.read_some(asio::buffer(drop), ec);
      break;
    }
    frame.resize(length);
    std::memcpy(frame.data(), head, 4);
    asio::read(c.socket, asio::buffer(frame.data() + 4, length - 4), ec);
    if (ec)
      break;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      frames_.push_back(Frame{c.index, frame});
    }
    // Only the first frame can be a handshake: 12 bytes in all, with 1 in the word after the
    // length. Any other first frame is treated as a message, and it starts the script as well.
    const bool handshake = first && length == 12 && Word(frame.data() + 4) == 1;
    if (handshake) {
      Print("handshake " + std::to_string(Word(frame.data() + 8)));
      if (options_.handshake) {
        if (options_.replyDelayMs > 0) {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait_for(lock, std::chrono::milliseconds(options_.replyDelayMs), [&] { return stopping_; });
        }
        std::vector<uint8_t> reply(16);
        const uint32_t words[4] = {16, 0, options_.load, options_.penalty};
        std::memcpy(reply.data(), words, 16);
        Write(c, reply);
      }
      if (world_)
        world_->OnHandshake(c.index);
    }
    std::vector<GateCommand> answers;
    if (!handshake) {
      const bool header = length >= 8;
      const uint16_t module = header ? static_cast<uint16_t>(frame[4] | frame[5] << 8) : 0;
      const uint16_t id = header ? static_cast<uint16_t>(frame[6] | frame[7] << 8) : 0;
      Print("recv " + (header ? ModuleAndId(module, id) : std::string("-:-")) + " " + std::to_string(length));
      if (header && options_.dump) {
        static const char* const kDigits = "0123456789abcdef";
        std::string hex;
        for (size_t i = 8; i < length && i < frame.size(); ++i) {
          hex += kDigits[frame[i] >> 4];
          hex += kDigits[frame[i] & 15];
        }
        Print("payload " + hex);
      }
      // Answers are copied under the lock and run after it, because a write may block and a delay
      // takes the same mutex. The first frame meets no rules, as the runner has not started yet.
      if (header) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++c.received[Key(module, id)];
        for (const auto& rule : c.rules)
          if (rule.module == module && rule.id == id)
            for (const GateCommand& action : rule.actions) {
              answers.push_back(action);
              if (action.sendTemplate.empty())
                continue;
              // A send naming the message's fields is made now.
              std::string error;
              auto bytes = ExpandGateSend(action.sendTemplate, frame.data() + 4, length - 4, &error);
              if (bytes) {
                answers.back().bytes = std::move(*bytes);
              } else {
                answers.pop_back();
                // Added to lines_ directly, since Print would lock the mutex already held here.
                lines_.push_back("on " + ModuleAndId(module, id) + ": " + error);
                if (output_)
                  output_(lines_.back());
                // Drops the rest of this rule only; actions collected before it still run, and so
                // do other rules for the same message.
                break;
              }
            }
      }
    }
    if (first) {
      first = false;
      std::lock_guard<std::mutex> lock(mutex_);
      // Set after the handshake reply is written, so the script's own frames follow it.
      c.started = true;
    }
    changed_.notify_all();
    if (world_ && !handshake)
      world_->OnMessage(c.index, frame.data() + 4, length - 4);
    // Runs on the reader, so a delay here also holds back the reading of later frames. The first
    // command to return false ends all the answers to this frame.
    for (const auto& answer : answers)
      if (!Do(c, answer))
        break;
    std::lock_guard<std::mutex> lock(mutex_);
    if (c.reset || stopping_)
      break;
  }
  bool reset = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reset = c.reset;
  }
  {
    // Waits for a write in progress, then closes. Linger with a time of 0 makes the close send a
    // reset in place of a normal end.
    std::lock_guard<std::mutex> writeLock(c.writeMutex);
    std::lock_guard<std::mutex> lock(c.closeMutex);
    boost::system::error_code ec;
    if (reset)
      c.socket.set_option(asio::socket_base::linger(true, 0), ec);
    c.socket.close(ec);
    c.closed = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    c.ended = true;
    // Lets a runner go that is still waiting because no whole frame ever came; it then sees ended
    // and returns.
    c.started = true;
  }
  changed_.notify_all();
  if (world_)
    world_->OnClosed(c.index);
}

void TestGate::RunScript(Connection& c) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || c.started; });
    if (stopping_ || c.ended)
      return;
  }
  for (const GateCommand& command : script_.ForConnection(c.index)) {
    if (command.kind == GateCommand::On) {
      std::lock_guard<std::mutex> lock(mutex_);
      c.rules.push_back(command);
      continue;
    }
    if (command.kind == GateCommand::Expect) {
      const uint32_t key = Key(command.module, command.id);
      std::unique_lock<std::mutex> lock(mutex_);
      // Compares counts, so a frame that came before the expect satisfies it unless an earlier
      // expect claimed it. After two 3:17 frames, two expects pass at once and a third waits.
      const bool got = changed_.wait_for(lock, std::chrono::milliseconds(command.ms),
                                         [&] { return stopping_ || c.ended || c.received[key] > c.expected[key]; });
      if (stopping_ || c.ended)
        return;
      if (!got) {
        // Print takes this mutex itself, so it has to be released first.
        lock.unlock();
        Print("expect " + ModuleAndId(command.module, command.id) + " timed out");
        return;
      }
      ++c.expected[key];
      continue;
    }
    if (!Do(c, command))
      return;
  }
}

} // namespace GameTools
