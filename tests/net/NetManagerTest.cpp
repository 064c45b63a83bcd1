// Both socket managers on loopback against a blocking Asio peer: what the
// sink hears, in which order, with which bytes.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/Tick.h"
#include "net/CAsyncNetManager.h"
#include "net/CIOCPNetManager.h"
#include "net/CPacketParser.h"
#include "net/INetManager.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

struct Heard {
  enum Kind { Establish, Terminate, Error, Recv } kind;
  void* session = nullptr;
  void* owner = nullptr;
  int code = 0;
  int socketError = 0;
  Bytes frame;
};

class RecordingSink : public ISessionManager {
public:
  void OnEstablish(void* owner, void* session) override { heard.push_back({Heard::Establish, session, owner}); }
  void OnTerminate(void* session) override { heard.push_back({Heard::Terminate, session}); }
  void OnError(void* owner, void* session, int code, int socketError) override {
    heard.push_back({Heard::Error, session, owner, code, socketError});
  }
  void OnRecv(void* session, const uint8_t* frame, int length) override {
    heard.push_back({Heard::Recv, session, nullptr, 0, 0, Bytes(frame, frame + length)});
    if (onRecv)
      onRecv(heard.back());
  }
  size_t Count(Heard::Kind kind) const {
    size_t n = 0;
    for (const auto& h : heard)
      n += h.kind == kind;
    return n;
  }
  std::vector<Heard> heard;
  std::function<void(const Heard&)> onRecv;
};

// A blocking peer written with Asio directly.
class Peer {
public:
  Peer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), socket_(io_) {}
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Accept() { acceptor_.accept(socket_); }
  void Write(const Bytes& b) { asio::write(socket_, asio::buffer(b)); }
  Bytes Read(size_t n) {
    Bytes b(n);
    asio::read(socket_, asio::buffer(b));
    return b;
  }
  void Close() { socket_.close(); }
  void Reset() {
    socket_.set_option(asio::socket_base::linger(true, 0));
    socket_.close();
  }
  tcp::socket& Socket() { return socket_; }

private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  tcp::socket socket_;
};

Bytes Frame(uint32_t length, uint8_t fill) {
  Bytes f(length < 4 ? 4 : length, fill);
  std::memcpy(f.data(), &length, 4);
  return f;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

uint16_t ClosedPort() {
  Peer gone;
  return gone.Port();
}

size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

std::atomic<uint32_t> g_fakeTick{100000};
uint32_t FakeTick() { return g_fakeTick.load(); }

class NetManagerTest : public testing::TestWithParam<int> {
protected:
  void SetUp() override {
    manager = CreateNetManager(GetParam(), &sink, 1);
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    if (manager)
      manager->Release();
  }
  bool Iocp() const { return GetParam() == kNetManagerCompletion; }
  int Sessions() const { return Iocp() ? CIOCPNetManager::kSessions : CAsyncNetManager::kSessions; }

  // Pumps until the predicate holds (or 10 s of real time pass).
  // The deadline only ends a hang: a sanitizer build on a busy machine can
  // take many seconds for the long bursts.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 120s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      // The polled manager reads its argument as a count of events.
      manager->Pump(Iocp() ? 0xFFFFFFFF : 100000);
      std::this_thread::yield();
    }
    return true;
  }
  // Connects a session to the peer and pumps to its OnEstablish.
  void* Establish(Peer& peer, int recvSize = 0x20000, int sendSize = 0x10000) {
    const size_t before = sink.Count(Heard::Establish);
    void* s = manager->Connect("127.0.0.1", peer.Port(), recvSize, sendSize, &parser);
    EXPECT_NE(s, nullptr);
    // The polled manager connects only while it is pumped.
    std::thread accept([&] { peer.Accept(); });
    EXPECT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) > before; }));
    accept.join();
    return s;
  }
  int FreeSessions() const {
    return Iocp() ? static_cast<CIOCPNetManager*>(manager)->FreeSessions()
                  : static_cast<CAsyncNetManager*>(manager)->FreeSessions();
  }
  std::vector<Bytes> Frames() const {
    std::vector<Bytes> frames;
    for (const auto& h : sink.heard)
      if (h.kind == Heard::Recv)
        frames.push_back(h.frame);
    return frames;
  }

  RecordingSink sink;
  CPacketParser parser;
  INetManager* manager = nullptr;
};

TEST_P(NetManagerTest, EstablishesAndKnowsTheAddresses) {
  Peer peer;
  void* s = Establish(peer);
  ASSERT_EQ(sink.heard.size(), 1u);
  EXPECT_EQ(sink.heard[0].session, s);
  EXPECT_EQ(sink.heard[0].owner, s);
  EXPECT_GE(manager->GetSocket(s), 0);
  EXPECT_EQ(manager->GetRemoteAddress(s), 0x0100007Fu);
  EXPECT_EQ(manager->GetRemotePort(s), htons(peer.Port()));
  EXPECT_EQ(manager->GetLocalAddress(s), 0x0100007Fu);
  EXPECT_EQ(ntohs(manager->GetLocalPort(s)), peer.Socket().remote_endpoint().port());
  EXPECT_TRUE(manager->SetUserData(s, 77));
  EXPECT_EQ(manager->GetUserData(s), 77u);
}

TEST_P(NetManagerTest, FramesArriveWholeAndInOrder) {
  Peer peer;
  void* s = Establish(peer);
  const Bytes a = Frame(8, 1), b = Frame(20, 2), c = Frame(5, 3), d = Frame(300, 4);
  peer.Write(Join({a, b, c}));
  peer.Write(Bytes(d.begin(), d.begin() + 3)); // the split falls inside the length word
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 3; }));
  peer.Write(Bytes(d.begin() + 3, d.begin() + 150));
  peer.Write(Bytes(d.begin() + 150, d.end()));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 4; }));
  EXPECT_EQ(Frames(), (std::vector<Bytes>{a, b, c, d}));
  for (const auto& h : sink.heard) {
    if (h.kind == Heard::Recv) {
      EXPECT_EQ(h.session, s);
    }
  }
}

TEST_P(NetManagerTest, AFrameOfTheWholeBufferPassesALongerLengthWordBreaksTheStream) {
  constexpr int R = 1024;
  Peer peer;
  void* s = Establish(peer, R, 1024);
  const Bytes whole = Frame(R, 7);
  peer.Write(whole);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 1; }));
  EXPECT_EQ(Frames()[0], whole);
  // R + 1 announced: nothing until the buffer is full, then -1.
  Bytes longer = Frame(R + 1, 8);
  peer.Write(Bytes(longer.begin(), longer.begin() + R - 1));
  for (int i = 0; i < 20; ++i)
    manager->Pump(0xFFFFFFFF);
  EXPECT_EQ(sink.Count(Heard::Error), 0u);
  peer.Write(Bytes(1, 8));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
  const Heard& error = sink.heard[sink.heard.size() - 2];
  EXPECT_EQ(error.kind, Heard::Error);
  EXPECT_EQ(error.code, kNetBrokenStream);
  EXPECT_EQ(error.socketError, 0);
  EXPECT_EQ(error.owner, s);
  EXPECT_EQ(sink.Count(Heard::Recv), 1u);
}

TEST_P(NetManagerTest, BrokenLengthWordsCloseTheSession) {
  const std::vector<Bytes> streams = {
      {0, 0, 0, 0x80, 1, 1, 1, 1},    // 0x80000000
      {0xFF, 0xFF, 0xFF, 0xFF, 1, 1}, // 0xFFFFFFFF
  };
  for (const auto& stream : streams) {
    sink.heard.clear();
    Peer peer;
    Establish(peer);
    peer.Write(stream);
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
    ASSERT_EQ(sink.Count(Heard::Error), 1u);
    EXPECT_EQ(sink.heard[1].code, kNetBrokenStream);
  }
}

TEST_P(NetManagerTest, ABurstBeyondTheRingFlowsOnAfterPumpNoneLost) {
  constexpr int R = 4096;
  Peer peer;
  Establish(peer, R, 1024);
  constexpr int kFrames = 20000; // 5 MB: far beyond the ring and the system's buffers
  std::thread writer([&] {
    Bytes all;
    for (int i = 0; i < kFrames; ++i) {
      Bytes f = Frame(256, static_cast<uint8_t>(i));
      std::memcpy(f.data() + 4, &i, 4);
      all.insert(all.end(), f.begin(), f.end());
    }
    peer.Write(all);
  });
  // Nobody pumps until the writer is stuck behind the full ring.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == kFrames; }));
  writer.join();
  int bad = 0, i = 0;
  for (const auto& f : Frames()) {
    int index = -1;
    std::memcpy(&index, f.data() + 4, 4);
    bad += f.size() != 256 || index != i || f[255] != static_cast<uint8_t>(i);
    ++i;
  }
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(sink.Count(Heard::Error), 0u);
}

TEST_P(NetManagerTest, ASendBeyondTheSendRingClosesWithMinusThree) {
  Peer peer;
  void* s = Establish(peer);
  const Bytes small = Frame(100, 1);
  EXPECT_TRUE(manager->Send(s, small.data(), 100));
  EXPECT_EQ(peer.Read(100), small);
  EXPECT_FALSE(manager->Send(s, small.data(), -1));
  EXPECT_EQ(manager->Send(s, small.data(), 0), Iocp()); // 0: true for kind 0, false for kind 2
  const Bytes big(65537, 9);
  EXPECT_FALSE(manager->Send(s, big.data(), 65537));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
  ASSERT_EQ(sink.heard.size(), 3u);
  EXPECT_EQ(sink.heard[1].kind, Heard::Error);
  EXPECT_EQ(sink.heard[1].code, kNetSendRingFull);
  EXPECT_FALSE(manager->Send(s, small.data(), 100)); // closing: refused
}

TEST_P(NetManagerTest, ManySendsArriveInOrder) {
  Peer peer;
  void* s = Establish(peer, 1024, 0x10000);
  constexpr int kFrames = 1000;
  Bytes received;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    received = peer.Read(kFrames * 37);
    done = true;
  });
  Bytes sent;
  for (int i = 0; i < kFrames; ++i) {
    Bytes f = Frame(37, static_cast<uint8_t>(i));
    ASSERT_TRUE(manager->Send(s, f.data(), 37)) << i;
    sent.insert(sent.end(), f.begin(), f.end());
    if (i % 100 == 0)
      manager->Pump(0xFFFFFFFF);
  }
  // The polled manager moves bytes only while it is pumped.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  reader.join();
  EXPECT_EQ(received, sent);
}

TEST_P(NetManagerTest, AClosedPortGivesMinusFiveAndNoTermination) {
  void* s = manager->Connect("127.0.0.1", ClosedPort(), 0x20000, 0x10000, &parser);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Error) == 1; }));
  for (int i = 0; i < 20; ++i)
    manager->Pump(0xFFFFFFFF);
  ASSERT_EQ(sink.heard.size(), 1u);
  EXPECT_EQ(sink.heard[0].code, kNetConnectFailure);
  EXPECT_NE(sink.heard[0].socketError, 0);
  EXPECT_EQ(sink.heard[0].owner, s);
}

TEST_P(NetManagerTest, SessionsRunOutAndComeBack) {
  const uint16_t port = ClosedPort();
  std::vector<void*> sessions;
  for (int i = 0; i < Sessions(); ++i) {
    sessions.push_back(manager->Connect("127.0.0.1", port, 64, 64, &parser));
    ASSERT_NE(sessions.back(), nullptr) << i;
  }
  EXPECT_EQ(manager->Connect("127.0.0.1", port, 64, 64, &parser), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Error) == sessions.size(); }));
  // Every refused session is free again.
  ASSERT_TRUE(PumpUntil([&] { return FreeSessions() == Sessions(); }));
  EXPECT_NE(manager->Connect("127.0.0.1", port, 64, 64, &parser), nullptr);
}

TEST_P(NetManagerTest, HandlesOutsideTheSessionArrayAreRefused) {
  Peer peer;
  void* s = Establish(peer);
  const size_t record = Iocp() ? sizeof(IOCPSession) : sizeof(AsyncSession);
  // The first session of a new manager is the array's first record.
  auto* base = static_cast<uint8_t*>(s);
  void* bad[] = {nullptr, base + record * static_cast<size_t>(Sessions()), base + 1, base - record, &peer};
  const uint8_t byte = 1;
  for (void* h : bad) {
    EXPECT_FALSE(manager->Send(h, &byte, 1));
    manager->Close(h);
    EXPECT_EQ(manager->GetSocket(h), -1);
    EXPECT_FALSE(manager->SetUserData(h, 5));
    EXPECT_EQ(manager->GetUserData(h), 0u);
    EXPECT_EQ(manager->GetRemoteAddress(h), 0u);
    EXPECT_EQ(manager->GetRemotePort(h), 0u);
    EXPECT_EQ(manager->GetLocalAddress(h), 0u);
    EXPECT_EQ(manager->GetLocalPort(h), 0u);
    EXPECT_FALSE(manager->SetAcceptorUserData(h, 5));
    EXPECT_EQ(manager->GetAcceptorUserData(h), 0u);
    manager->ReleaseAcceptor(h);
  }
  EXPECT_NE(manager->GetSocket(s), -1);
}

TEST_P(NetManagerTest, CloseEndsAConnectingOrConnectedSessionOnce) {
  // A listener whose queue is full leaves the next connect pending: the
  // system drops its handshake and keeps retrying.
  asio::io_context io;
  tcp::acceptor full(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  full.listen(0);
  tcp::socket filler(io);
  filler.connect(full.local_endpoint());
  void* pending = manager->Connect("127.0.0.1", full.local_endpoint().port(), 1024, 1024, &parser);
  ASSERT_NE(pending, nullptr);
  const auto until = std::chrono::steady_clock::now() + 200ms;
  while (std::chrono::steady_clock::now() < until)
    manager->Pump(Iocp() ? 0xFFFFFFFF : 100000); // the polled manager starts its connect here
  ASSERT_EQ(sink.heard.size(), 0u);
  manager->Close(pending);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }, 10s));
  // The record is free again: nothing of the connect is left in flight.
  ASSERT_TRUE(PumpUntil([&] { return FreeSessions() == Sessions(); }, 10s));

  Peer peer;
  void* s = Establish(peer);
  manager->Close(s);
  manager->Close(s);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 2; }));
  for (int i = 0; i < 20; ++i)
    manager->Pump(0xFFFFFFFF);
  EXPECT_EQ(sink.heard.size(), 3u);
  EXPECT_EQ(sink.Count(Heard::Establish), 1u);
  EXPECT_EQ(sink.Count(Heard::Error), 0u);
}

TEST_P(NetManagerTest, ThePeerClosingOrResettingEndsTheSession) {
  for (bool reset : {false, true}) {
    sink.heard.clear();
    Peer peer;
    void* s = Establish(peer);
    reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
    if (reset) {
      ASSERT_EQ(sink.heard.size(), 3u);
      EXPECT_EQ(sink.heard[1].code, kNetSocketFailure);
      EXPECT_EQ(sink.heard[1].socketError, ECONNRESET);
    } else {
      EXPECT_EQ(sink.heard.size(), 2u);
    }
    EXPECT_EQ(sink.heard.back().session, s);
  }
}

TEST_P(NetManagerTest, PumpWithTheSmallestBudgetHandsOverOneEvent) {
  Peer peer;
  Establish(peer);
  peer.Write(Join({Frame(8, 1), Frame(8, 2), Frame(8, 3)}));
  // 0 for kind 0; kind 2 reads its argument as a count, and -1 is one.
  const uint32_t smallest = Iocp() ? 0 : 0xFFFFFFFF;
  const auto end = std::chrono::steady_clock::now() + 120s; // ends a hang only
  while (sink.Count(Heard::Recv) < 3 && std::chrono::steady_clock::now() < end) {
    const size_t before = sink.heard.size();
    manager->Pump(smallest);
    EXPECT_LE(sink.heard.size(), before + 1);
  }
  EXPECT_EQ(sink.Count(Heard::Recv), 3u);
}

TEST_P(NetManagerTest, PumpEnteredAgainFromTheSinkLosesNothing) {
  Peer peer;
  Establish(peer);
  std::vector<Bytes> frames;
  Bytes stream;
  for (int i = 0; i < 50; ++i) {
    frames.push_back(Frame(static_cast<uint32_t>(10 + i * 500), static_cast<uint8_t>(i)));
    stream.insert(stream.end(), frames.back().begin(), frames.back().end());
  }
  int depth = 0;
  bool outerIntact = true;
  sink.onRecv = [&](const Heard& h) {
    if (depth > 0 || h.frame != frames[0])
      return;
    // The first frame's handler drains the rest, then looks at its own
    // frame again.
    ++depth;
    const Bytes mine = h.frame;
    const auto end = std::chrono::steady_clock::now() + 120s; // ends a hang only
    while (sink.Count(Heard::Recv) < frames.size() && std::chrono::steady_clock::now() < end)
      manager->Pump(0xFFFFFFFF);
    outerIntact = mine == frames[0];
    --depth;
  };
  peer.Write(stream);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == frames.size(); }));
  EXPECT_EQ(Frames(), frames);
  EXPECT_TRUE(outerIntact);
}

TEST_P(NetManagerTest, ReleaseEndsEveryThread) {
  const size_t before = ThreadCount() - (Iocp() ? static_cast<CIOCPNetManager*>(manager)->Workers() : 0);
  Peer peer;
  Establish(peer);
  manager->Release();
  manager = nullptr;
  EXPECT_EQ(ThreadCount(), before);
}

TEST_P(NetManagerTest, MoreEventsThanTheEventRingHoldsArriveInOrder) {
  // 12,000 frames of 4 bytes: far more events than either ring holds at
  // once (the polled manager's 256 wait in its overflow queue).
  Peer peer;
  Establish(peer);
  Bytes stream;
  for (int i = 0; i < 12000; ++i) {
    Bytes f = Frame(i % 2 ? 4 : 6, static_cast<uint8_t>(i));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  peer.Write(stream);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 12000; }));
  int i = 0, bad = 0;
  for (const auto& f : Frames()) {
    bad += f.size() != (i % 2 ? 4u : 6u) || (f.size() == 6 && f[5] != static_cast<uint8_t>(i));
    ++i;
  }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetManagerTest, testing::Values(kNetManagerCompletion, kNetManagerPolled),
                         [](const auto& info) { return info.param == 0 ? "Completion" : "Polled"; });

TEST(CreateNetManagerTest, KindsAndVersions) {
  RecordingSink sink;
  struct Case {
    int kind;
    int version;
    bool made;
  };
  const Case cases[] = {{0, 1, true},   {2, 1, true},  {1, 1, false}, {3, 1, false},
                        {-1, 1, false}, {0, 0, false}, {0, 2, false}, {2, 2, false}};
  for (const auto& c : cases) {
    INetManager* m = CreateNetManager(c.kind, &sink, c.version);
    EXPECT_EQ(m != nullptr, c.made) << c.kind << " " << c.version;
    if (m)
      m->Release();
  }
  EXPECT_EQ(CreateNetManager(0, nullptr, 1), nullptr);
  INetManager* polled = CreateNetManager(2, &sink, 1);
  CPacketParser parser;
  EXPECT_EQ(polled->Listen("127.0.0.1", 0, 1024, 1024, &parser), nullptr);
  polled->Release();
}

// The completion manager's own cases: the 50 ms before a closed session is
// free, listening, the waiting workers and the events put aside.
class CompletionManagerTest : public testing::Test {
protected:
  void Make(CIOCPNetManager::Limits limits = {}) {
    manager = new CIOCPNetManager(limits);
    ASSERT_TRUE(manager->Start(&sink));
  }
  void TearDown() override {
    if (manager)
      manager->Release();
    Os::SetTickSource(nullptr);
  }
  // The deadline only ends a hang: a sanitizer build on a busy machine can
  // take many seconds for the long bursts.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 120s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      manager->Pump(0xFFFFFFFF);
      std::this_thread::yield();
    }
    return true;
  }
  RecordingSink sink;
  CPacketParser parser;
  CIOCPNetManager* manager = nullptr;
};

TEST_F(CompletionManagerTest, AClosedSessionIsFreeAfterFiftyMilliseconds) {
  Make();
  Os::SetTickSource(&FakeTick);
  Peer peer;
  void* s = manager->Connect("127.0.0.1", peer.Port(), 1024, 1024, &parser);
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) == 1; }));
  manager->Close(s);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
  g_fakeTick += 50;
  for (int i = 0; i < 50; ++i)
    manager->Pump(0xFFFFFFFF);
  EXPECT_EQ(manager->GetSessionState(s), 5);
  g_fakeTick += 1;
  ASSERT_TRUE(PumpUntil([&] { return manager->GetSessionState(s) == 0; }));
  EXPECT_EQ(manager->FreeSessions(), CIOCPNetManager::kSessions);
}

TEST_F(CompletionManagerTest, ListensAndConnectsToItself) {
  Make();
  void* acceptor = manager->Listen("127.0.0.1", 0, 1024, 1024, &parser);
  ASSERT_NE(acceptor, nullptr);
  EXPECT_TRUE(manager->SetAcceptorUserData(acceptor, 9));
  EXPECT_EQ(manager->GetAcceptorUserData(acceptor), 9u);
  EXPECT_EQ(manager->FreeSessions(), CIOCPNetManager::kSessions - CIOCPNetManager::kAcceptSlots);
  const uint16_t port = ntohs(manager->GetAcceptorPort(acceptor));
  void* client = manager->Connect("127.0.0.1", port, 1024, 1024, &parser);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) == 2; }));
  void* accepted = nullptr;
  for (const auto& h : sink.heard) {
    if (h.session != client) {
      accepted = h.session;
      EXPECT_EQ(h.owner, acceptor);
    } else {
      EXPECT_EQ(h.owner, client);
    }
  }
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(manager->GetRemotePort(accepted), manager->GetLocalPort(client));
  const Bytes ping = Frame(12, 1), pong = Frame(30, 2);
  ASSERT_TRUE(manager->Send(client, ping.data(), 12));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 1; }));
  EXPECT_EQ(sink.heard.back().session, accepted);
  ASSERT_TRUE(manager->Send(accepted, pong.data(), 30));
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 2; }));
  EXPECT_EQ(sink.heard.back().session, client);
  EXPECT_EQ(sink.heard.back().frame, pong);
  manager->ReleaseAcceptor(acceptor);
  EXPECT_EQ(manager->GetAcceptorUserData(acceptor), 0u);
  // The accepted session lives on after its acceptor.
  manager->Close(accepted);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 2; }));
}

TEST_F(CompletionManagerTest, ReleasingAnAcceptorNeverWaitsForThePump) {
  // A ring of 8 events, 6 kept for the game thread: workers queue two.
  Make({8, 6});
  void* acceptor = manager->Listen("127.0.0.1", 0, 1024, 1024, &parser);
  ASSERT_NE(acceptor, nullptr);
  const tcp::endpoint at(asio::ip::address_v4::loopback(), ntohs(manager->GetAcceptorPort(acceptor)));
  // Three peers: the worker accepting the third waits for room in the ring,
  // which only the game thread's Pump makes.
  asio::io_context io;
  std::vector<std::unique_ptr<tcp::socket>> peers;
  for (int i = 0; i < 3; ++i) {
    peers.push_back(std::make_unique<tcp::socket>(io));
    peers.back()->connect(at);
  }
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (manager->QueuedEvents() < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_EQ(manager->QueuedEvents(), 2);
  std::this_thread::sleep_for(200ms); // the third accept reaches its wait

  auto released = std::async(std::launch::async, [&] { manager->ReleaseAcceptor(acceptor); });
  const bool returned = released.wait_for(5s) == std::future_status::ready;
  EXPECT_TRUE(returned) << "the release waited for the game thread";
  if (!returned) // lets a waiting release end, so that the test can
    PumpUntil([&] { return released.wait_for(0s) == std::future_status::ready; }, 10s);
  released.get();
  EXPECT_EQ(manager->GetAcceptorUserData(acceptor), 0u);
  // The sessions it accepted live on; every other record is free again, and
  // the acceptor goes once its last accept has ended (the leak check sees
  // it).
  ASSERT_TRUE(PumpUntil(
      [&] {
        return sink.Count(Heard::Establish) >= 2 && manager->QueuedEvents() == 0 &&
               manager->FreeSessions() == CIOCPNetManager::kSessions - static_cast<int>(sink.Count(Heard::Establish));
      },
      10s));
  for (const Heard& h : sink.heard)
    EXPECT_EQ(h.owner, acceptor);
}

// Holds a worker inside a test hook until the test opens it. The worker
// enters after it has done what the test waits for, so the test waits for
// the entry itself rather than assuming it from what the sink heard. Shared
// with the hook, so it outlives a test body that ends early; the body opens
// it whenever it ends.
struct WorkerGate {
  void Enter() {
    std::unique_lock<std::mutex> lock(mutex);
    ++entered;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  // The deadline only ends a hang.
  bool WaitEntered(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 120s, [&] { return entered >= count; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
  int Entered() {
    std::lock_guard<std::mutex> lock(mutex);
    return entered;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int entered = 0;
  bool open = false;
};

TEST_F(CompletionManagerTest, ASessionIsNotFreedWhileTheWorkerThatConnectedItStillRuns) {
  Make();
  Os::SetTickSource(&FakeTick);
  auto gate = std::make_shared<WorkerGate>();
  struct OpenAtEnd {
    WorkerGate& gate;
    ~OpenAtEnd() { gate.Open(); }
  } openAtEnd{*gate};
  // The worker stops right after it has queued the established event.
  manager->SetEstablishedHookForTest([gate](void*) { gate->Enter(); });
  Peer peer;
  void* s = manager->Connect("127.0.0.1", peer.Port(), 1024, 1024, &parser);
  peer.Accept();
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) == 1; }));
  ASSERT_TRUE(gate->WaitEntered(1));
  manager->Close(s);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == 1; }));
  g_fakeTick += 51;
  for (int i = 0; i < 50; ++i)
    manager->Pump(0xFFFFFFFF);
  // Its first receive is counted before anyone hears of it: not free yet.
  EXPECT_EQ(manager->GetSessionState(s), 5);
  EXPECT_EQ(manager->FreeSessions(), CIOCPNetManager::kSessions - 1);
  gate->Open();
  ASSERT_TRUE(PumpUntil([&] { return manager->GetSessionState(s) == 0; }));
  EXPECT_EQ(manager->FreeSessions(), CIOCPNetManager::kSessions);
  EXPECT_EQ(sink.heard.size(), 2u);
  EXPECT_EQ(gate->Entered(), 1);
}

TEST_F(CompletionManagerTest, WorkersWaitAtNineThousandEventsTheGameThreadStillFindsRoom) {
  Make();
  Peer peer, other;
  void* s = manager->Connect("127.0.0.1", peer.Port(), 0x20000, 1024, &parser);
  peer.Accept();
  void* t = manager->Connect("127.0.0.1", other.Port(), 1024, 1024, &parser);
  other.Accept();
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) == 2; }));
  sink.heard.clear();
  Bytes stream;
  for (int i = 0; i < 12000; ++i) {
    const Bytes f = Frame(4, 0);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  peer.Write(stream);
  const auto end = std::chrono::steady_clock::now() + 120s; // ends a hang only
  while (manager->QueuedEvents() < 9000 && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_EQ(manager->QueuedEvents(), 9000);
  manager->Close(t);
  EXPECT_EQ(manager->QueuedEvents(), 9001);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Recv) == 12000; }));
  ASSERT_GT(sink.heard.size(), 9000u);
  EXPECT_EQ(sink.heard[9000].kind, Heard::Terminate);
  EXPECT_EQ(sink.heard[9000].session, t);
  (void)s;
}

TEST_F(CompletionManagerTest, EventsOfTheGameThreadThatFindTheRingFullWaitAside) {
  // A ring of 8 events, 6 of them kept for the game thread.
  Make({8, 6});
  Peer peer;
  constexpr int kSessions = 12;
  std::vector<void*> sessions;
  for (int i = 0; i < kSessions; ++i) {
    sessions.push_back(manager->Connect("127.0.0.1", peer.Port(), 1024, 1024, &parser));
    boost::asio::io_context io;
    peer.Accept();
    peer.Socket().release(); // keep the system socket open for the session
    ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Establish) == sessions.size(); }));
  }
  for (void* s : sessions)
    manager->Close(s);
  EXPECT_EQ(manager->QueuedEvents(), kSessions);
  ASSERT_TRUE(PumpUntil([&] { return sink.Count(Heard::Terminate) == kSessions; }));
  for (int i = 0; i < kSessions; ++i)
    EXPECT_EQ(sink.heard[static_cast<size_t>(kSessions + i)].session, sessions[static_cast<size_t>(i)]);
}

} // namespace
