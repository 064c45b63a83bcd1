// The socket layer against plain blocking Asio sockets on loopback: what
// each operation reports through its completion, on which thread, and what
// the peer sees.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Socket/IoService.h"
#include "Platform/Socket/Ipv4Address.h"
#include "Platform/Socket/TcpListener.h"
#include "Platform/Socket/TcpSocket.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

// Records completions and the threads they ran on.
class Recorder : public Sock::CompletionSink {
public:
  void OnCompletion(const Sock::Completion& c) override {
    // With several workers this can run on several threads at once, while the test thread reads
    // the same lists, so each access takes the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(c);
    threads_.insert(std::this_thread::get_id());
    cv_.notify_all();
  }
  // The first completion of that op, waiting up to 5 s.
  bool Wait(int op, Sock::Completion* out) {
    // Takes one completion out of the list and leaves the others in their order of arrival.
    // Repeated calls with one op therefore give a different completion each time.
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before sleeping as well, so a completion recorded before this call
    // is found without waiting for a new notification.
    const bool got = cv_.wait_for(lock, 5s, [&] {
      for (const auto& c : done_)
        if (c.op == op)
          return true;
      return false;
    });
    if (!got)
      return false;
    // The predicate says only that a match exists, so it is looked up again here. The lock has
    // been held since then, so the match is still in the list.
    for (auto it = done_.begin(); it != done_.end(); ++it)
      if (it->op == op) {
        *out = *it;
        done_.erase(it);
        return true;
      }
    return false;
  }
  // Counts the completions that Wait has not yet taken, not all that ever arrived.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.size();
  }
  // Wait does not remove thread ids, so this covers each completion since the recorder was made.
  std::set<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Sock::Completion> done_;
  std::set<std::thread::id> threads_;
};

// A blocking peer on 127.0.0.1, written with Asio directly.
class Peer {
public:
  // Port 0 lets the system pick a free port. The acceptor listens from here on, so a client can
  // connect before Accept is called.
  Peer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), socket_(io_) {}
  uint16_t PortNet() const { return Sock::HostToNet16(acceptor_.local_endpoint().port()); }
  void Accept() { acceptor_.accept(socket_); }
  tcp::socket& Socket() { return socket_; }
  // Blocks until exactly n bytes have come; asio::read throws if the stream ends sooner.
  std::string Read(size_t n) {
    std::string s(n, '\0');
    asio::read(socket_, asio::buffer(s));
    return s;
  }
  void Write(const std::string& s) { asio::write(socket_, asio::buffer(s)); }
  // The error the next read ends with (eof, reset, ...).
  boost::system::error_code ReadToEnd() {
    // Drops the data still to come and keeps just the error. It blocks for as long as the other
    // side neither closes nor resets.
    char b[256];
    boost::system::error_code ec;
    while (!ec)
      socket_.read_some(asio::buffer(b), ec);
    return ec;
  }

private:
  // Must stay the first member: the acceptor and the socket are built on it and have to be
  // destroyed before it.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  tcp::socket socket_;
};

const uint32_t kLoopback = Sock::ParseIPv4("127.0.0.1");

TEST(Ipv4AddressTest, ParsesAndFormatsAsTheSystemDoes) {
  struct Case {
    const char* text;
    const char* formatted; // null: not an address
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1"}, {"127.1", "127.0.0.1"},  {"0", "0.0.0.0"},
      {"10.1.2.3", "10.1.2.3"},   {"no address", nullptr}, {"1.2.3.4.5", nullptr},
  };
  for (const auto& c : cases) {
    const uint32_t a = Sock::ParseIPv4(c.text);
    if (c.formatted)
      EXPECT_EQ(Sock::FormatIPv4(a), c.formatted) << c.text;
    else
      EXPECT_EQ(a, 0xFFFFFFFFu) << c.text;
  }
  EXPECT_EQ(Sock::ParseIPv4(nullptr), 0xFFFFFFFFu);
  // Looking at the bytes in memory makes the check the same on little-endian and big-endian
  // machines.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&kLoopback);
  EXPECT_EQ(bytes[0], 127); // network order in memory
  EXPECT_EQ(Sock::NetToHost16(Sock::HostToNet16(0x1234)), 0x1234);
}

TEST(IoServiceTest, PostsRunOnTheWorkersUntilStop) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(4));
  EXPECT_EQ(service.Workers(), 4u);
  int key = 0;
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(service.Post(&key, 7, i));
  // Four workers may record the posts in any order, so the loop checks the key and the error of
  // each and not which i it carries.
  for (int i = 0; i < 100; ++i) {
    Sock::Completion c{};
    ASSERT_TRUE(r.Wait(7, &c));
    EXPECT_EQ(c.key, &key);
    EXPECT_EQ(c.error, 0);
  }
  // None of the completions ran on the posting thread.
  EXPECT_EQ(r.Threads().count(std::this_thread::get_id()), 0u);
  // After Stop the worker count is back to 0 and a new post is refused through its return value.
  service.Stop();
  EXPECT_EQ(service.Workers(), 0u);
  EXPECT_FALSE(service.Post(&key, 7, 0));
  service.Stop(); // twice is harmless
}

TEST(IoServiceTest, APolledServiceRunsCompletionsOnlyInPoll) {
  Recorder r;
  Sock::IoService service(&r);
  // Start(0) makes no worker threads; completions then wait until some thread calls Poll.
  ASSERT_TRUE(service.Start(0));
  ASSERT_TRUE(service.Post(nullptr, 1, 5));
  ASSERT_TRUE(service.Post(nullptr, 2, 6));
  EXPECT_EQ(r.Count(), 0u);
  // Poll returns how many completions it ran, here both posts, and 0 once the queue is empty.
  EXPECT_EQ(service.Poll(), 2u);
  EXPECT_EQ(r.Count(), 2u);
  EXPECT_EQ(r.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(service.Poll(), 0u);
}

TEST(TcpSocketTest, ConnectsSendsReceivesAndSeesThePeerClose) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(2));
  Peer peer;
  Sock::TcpSocket socket(service);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(socket.NativeHandle(), -1);
  ASSERT_TRUE(socket.Open());
  // The peer already listens, so the system can finish the handshake on its own; the blocking
  // Accept below then picks the connection up.
  socket.AsyncConnect(kLoopback, peer.PortNet(), &socket, 1);
  peer.Accept();
  Sock::Completion c{};
  ASSERT_TRUE(r.Wait(1, &c));
  EXPECT_EQ(c.error, 0);
  EXPECT_EQ(c.key, &socket);
  EXPECT_GE(socket.NativeHandle(), 0);
  EXPECT_TRUE(socket.SetNoDelay(true));
  EXPECT_TRUE(Sock::SetNoDelay(socket.NativeHandle(), true));
  EXPECT_FALSE(Sock::SetNoDelay(-1, true));

  uint32_t address = 0;
  uint16_t port = 0;
  ASSERT_TRUE(socket.RemoteAddress(&address, &port));
  EXPECT_EQ(address, kLoopback);
  // Both ports are in network order, so they compare without conversion.
  EXPECT_EQ(port, peer.PortNet());
  ASSERT_TRUE(socket.LocalAddress(&address, &port));
  EXPECT_EQ(address, kLoopback);
  // The socket's local port is the peer's remote port. Asio gives it in host order, hence the
  // conversion on the other side.
  EXPECT_EQ(Sock::NetToHost16(port), peer.Socket().remote_endpoint().port());

  const char out[] = "twelve bytes";
  // The literal takes 13 bytes with its terminating null; sending 12 leaves the null out.
  socket.AsyncSend(out, 12, &socket, 2);
  ASSERT_TRUE(r.Wait(2, &c));
  EXPECT_EQ(c.bytes, 12);
  EXPECT_EQ(peer.Read(12), "twelve bytes");

  char in[64] = {};
  // The receive is in flight before the peer writes. It completes with the 5 bytes that came and
  // does not wait for all 64.
  socket.AsyncReceive(in, sizeof(in), &socket, 3);
  peer.Write("hello");
  ASSERT_TRUE(r.Wait(3, &c));
  EXPECT_EQ(c.error, 0);
  ASSERT_EQ(c.bytes, 5);
  EXPECT_EQ(std::string(in, 5), "hello");

  // The end of the stream: 0 bytes, no error.
  socket.AsyncReceive(in, sizeof(in), &socket, 4);
  peer.Socket().close();
  ASSERT_TRUE(r.Wait(4, &c));
  EXPECT_EQ(c.bytes, 0);
  EXPECT_EQ(c.error, 0);
  socket.Close();
  EXPECT_FALSE(socket.IsOpen());
}

TEST(TcpSocketTest, FailuresComeThroughTheCompletion) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(2));
  uint16_t closedPort = 0;
  {
    // The inner block matters: leaving it destroys the peer and its acceptor, so nothing listens
    // on the port any more and the connect is refused.
    Peer gone; // a port that was just free
    closedPort = gone.PortNet();
  }
  Sock::TcpSocket socket(service);
  ASSERT_TRUE(socket.Open());
  socket.AsyncConnect(kLoopback, closedPort, &socket, 1);
  Sock::Completion c{};
  ASSERT_TRUE(r.Wait(1, &c));
  EXPECT_EQ(c.error, ECONNREFUSED);

  // On a closed socket every operation completes with EBADF; a receive into
  // no room is refused rather than read as the end of the stream.
  socket.Close();
  char b[4];
  // The three operations are told apart by their op numbers, so it does not matter in which order
  // the two workers deliver them.
  socket.AsyncReceive(b, 4, &socket, 2);
  socket.AsyncSend(b, 4, &socket, 3);
  socket.AsyncWaitReadable(&socket, 4);
  ASSERT_TRUE(r.Wait(2, &c));
  EXPECT_EQ(c.error, EBADF);
  ASSERT_TRUE(r.Wait(3, &c));
  EXPECT_EQ(c.error, EBADF);
  ASSERT_TRUE(r.Wait(4, &c));
  EXPECT_EQ(c.error, EBADF);
  // Opened again so that the empty receive is judged by its length; on a closed socket it would
  // end with EBADF.
  ASSERT_TRUE(socket.Open());
  socket.AsyncReceive(b, 0, &socket, 5);
  ASSERT_TRUE(r.Wait(5, &c));
  EXPECT_EQ(c.error, EINVAL);
  // The refusal was reported through the completion and leaves no error behind on the socket.
  EXPECT_EQ(socket.PendingError(), 0);
}

TEST(TcpSocketTest, CloseCancelsShutdownEndsTheStreamAbortiveCloseResets) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(2));
  // Each round makes a new peer and a new socket, since every mode ends its connection.
  for (int mode = 0; mode < 3; ++mode) {
    Peer peer;
    Sock::TcpSocket socket(service);
    ASSERT_TRUE(socket.Open());
    socket.AsyncConnect(kLoopback, peer.PortNet(), &socket, 1);
    peer.Accept();
    Sock::Completion c{};
    ASSERT_TRUE(r.Wait(1, &c));
    char in[16];
    // Every mode waits for op 2 before the round ends. This keeps the buffer alive while the
    // receive may write to it, and leaves no old op 2 for the next round to pick up.
    socket.AsyncReceive(in, sizeof(in), &socket, 2);
    if (mode == 0) {
      socket.Close(); // the receive in flight ends cancelled
      ASSERT_TRUE(r.Wait(2, &c));
      EXPECT_EQ(c.error, ECANCELED);
      EXPECT_EQ(peer.ReadToEnd(), asio::error::eof);
    } else if (mode == 1) {
      // Closes one direction only: the receive in flight stays pending and completes with the 2
      // bytes the peer writes after it has seen the end.
      socket.ShutdownSend(); // the peer reads the end, and can still answer
      EXPECT_EQ(peer.ReadToEnd(), asio::error::eof);
      peer.Write("ok");
      ASSERT_TRUE(r.Wait(2, &c));
      EXPECT_EQ(c.bytes, 2);
      socket.Close();
    } else {
      // The local receive ends cancelled, as with Close; the difference is at the peer, which
      // reads a reset where Close gave it an end of stream.
      socket.AbortiveClose();
      EXPECT_EQ(peer.ReadToEnd(), asio::error::connection_reset);
      ASSERT_TRUE(r.Wait(2, &c));
      EXPECT_EQ(c.error, ECANCELED);
    }
  }
}

TEST(TcpSocketTest, ReadinessAndNonBlockingMovesOnAPolledService) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(0));
  Peer peer;
  Sock::TcpSocket socket(service);
  ASSERT_TRUE(socket.Open());
  ASSERT_TRUE(socket.SetNonBlocking(true));
  socket.AsyncConnect(kLoopback, peer.PortNet(), &socket, 1);
  // Accept blocks and nothing polls meanwhile, so AsyncConnect itself must have set the connection
  // going.
  peer.Accept();
  Sock::Completion c{};
  // No worker runs completions here, so the lambda has to drive the service. It calls Wait only
  // once something is recorded, because Wait would otherwise block for 5 s with nobody polling.
  auto poll = [&](int op) {
    const auto end = std::chrono::steady_clock::now() + 60s; // ends a hang only
    while (std::chrono::steady_clock::now() < end) {
      service.Poll();
      if (r.Count() > 0)
        return r.Wait(op, &c);
      std::this_thread::yield();
    }
    return false;
  };
  ASSERT_TRUE(poll(1));
  EXPECT_EQ(c.error, 0);

  char in[16];
  int error = 0;
  // On a non-blocking socket "nothing yet" is -1 with kWouldBlock, which keeps it apart from the
  // end of the stream, 0 bytes with error 0, checked at the end of this test.
  EXPECT_EQ(socket.ReceiveSome(in, sizeof(in), &error), -1);
  EXPECT_EQ(error, Sock::kWouldBlock);
  socket.AsyncWaitReadable(&socket, 2);
  service.Poll();
  EXPECT_EQ(r.Count(), 0u); // nothing to read yet
  peer.Write("abc");
  ASSERT_TRUE(poll(2));
  // The readiness wait takes no data out of the socket; ReceiveSome still finds all 3 bytes.
  EXPECT_EQ(socket.ReceiveSome(in, sizeof(in), &error), 3);
  EXPECT_EQ(std::string(in, 3), "abc");

  socket.AsyncWaitWritable(&socket, 3);
  ASSERT_TRUE(poll(3));
  EXPECT_EQ(socket.SendSome("xyz", 3, &error), 3);
  EXPECT_EQ(peer.Read(3), "xyz");

  peer.Socket().close();
  // A peer's close also counts as readable, so a waiting caller wakes and learns of the end from
  // ReceiveSome.
  socket.AsyncWaitReadable(&socket, 4);
  ASSERT_TRUE(poll(4));
  EXPECT_EQ(socket.ReceiveSome(in, sizeof(in), &error), 0);
  EXPECT_EQ(error, 0);
}

TEST(TcpListenerTest, AcceptsIntoASocketOfTheService) {
  Recorder r;
  Sock::IoService service(&r);
  ASSERT_TRUE(service.Start(2));
  Sock::TcpListener listener(service);
  EXPECT_EQ(listener.LocalPort(), 0);
  // Port 0 lets the system choose, and LocalPort, which gave 0 before, now tells which port it
  // was.
  ASSERT_TRUE(listener.Open(kLoopback, 0, 16));
  EXPECT_TRUE(listener.IsOpen());
  EXPECT_GE(listener.NativeHandle(), 0);
  ASSERT_NE(listener.LocalPort(), 0);

  Sock::TcpSocket accepted(service);
  Sock::TcpSocket second(service);
  // Two accepts are pending at once. The single client below completes the one issued first, and
  // the second stays in flight.
  listener.AsyncAccept(accepted, &accepted, 1);
  listener.AsyncAccept(second, &second, 2);

  asio::io_context io;
  tcp::socket client(io);
  // LocalPort is in network order, while an Asio endpoint takes host order.
  client.connect(tcp::endpoint(asio::ip::address_v4::loopback(), Sock::NetToHost16(listener.LocalPort())));
  Sock::Completion c{};
  ASSERT_TRUE(r.Wait(1, &c));
  EXPECT_EQ(c.error, 0);
  uint32_t address = 0;
  uint16_t port = 0;
  ASSERT_TRUE(accepted.RemoteAddress(&address, &port));
  EXPECT_EQ(Sock::NetToHost16(port), client.local_endpoint().port());

  // The second accept in flight ends with the listener.
  listener.Close();
  ASSERT_TRUE(r.Wait(2, &c));
  EXPECT_EQ(c.error, ECANCELED);
  EXPECT_FALSE(listener.IsOpen());

  // A port in use cannot be taken again.
  Sock::TcpListener other(service);
  // The peer's acceptor listens on its port for the rest of the test, which is what makes the Open
  // below fail.
  Peer holder;
  int error = 0;
  EXPECT_FALSE(other.Open(kLoopback, holder.PortNet(), 16, &error));
  EXPECT_EQ(error, EADDRINUSE);
}

} // namespace
