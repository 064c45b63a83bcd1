// The latency probe: the request on the wire, which replies count, the
// rules of the call (time-out, names, repeated addresses, stop flag, no
// socket), through fake sockets on a fake clock; and a live probe of
// 127.0.0.1 where the machine permits an ICMP socket.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/Tick.h"
#include "Platform/Socket/IcmpSocket.h"
#include "Platform/Socket/Ipv4Address.h"
#include "net/IcmpEcho.h"
#include "net/PingHosts.h"

namespace {

using Bytes = std::vector<uint8_t>;

// RFC 1071 as the RFC writes it: 16-bit words in network order, the odd
// last byte as the high half of a word; the result in network order.
uint16_t Rfc1071(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; i += 2)
    sum += (uint32_t(data[i]) << 8) | (i + 1 < size ? data[i + 1] : 0u);
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

uint32_t Address(const char* text) { return Sock::ParseIPv4(text); }

std::atomic<uint32_t> g_pingNow{1000};
uint32_t PingFakeTick() { return g_pingNow.load(); }

// The reply a host gives to a request: the same bytes, type 0, with
// `identifier` where a ping socket's kernel puts its port; after an IP
// header of `ipHeader` bytes (0: none).
Bytes ReplyTo(const Bytes& request, size_t ipHeader, uint8_t type = 0) {
  Bytes out(ipHeader, 0);
  if (ipHeader)
    out[0] = uint8_t(0x40 | (ipHeader / 4));
  out.insert(out.end(), request.begin(), request.end());
  out[ipHeader] = type;
  return out;
}

// One datagram a fake socket hands over: made from the request it was sent.
struct Delivery {
  std::function<Bytes(const Bytes& request)> make;
  uint32_t source = 0;
  uint32_t advanceMs = 0; // the clock moves on before it arrives
};

// What the fakes of one test saw and do.
struct FakeNetwork {
  Sock::IcmpSocket::Kind kind = Sock::IcmpSocket::Kind::Raw;
  uint16_t kernelIdentifier = 0xBEEF; // a ping socket's port
  bool failSend = false;
  std::atomic<int32_t>* stopOnSend = nullptr;
  std::vector<Delivery> deliveries; // per socket, in turn
  int opens = 0;
  std::vector<std::pair<uint32_t, Bytes>> sent;
  std::vector<uint32_t> timeouts;
};

class FakeIcmpSocket : public Sock::IcmpSocket {
public:
  explicit FakeIcmpSocket(FakeNetwork& net) : net_(net) {}
  Kind GetKind() const override { return net_.kind; }
  bool SetReceiveTimeout(uint32_t ms) override {
    net_.timeouts.push_back(ms);
    return true;
  }
  bool SendTo(uint32_t address, const void* bytes, size_t size) override {
    const auto* b = static_cast<const uint8_t*>(bytes);
    request_.assign(b, b + size);
    net_.sent.emplace_back(address, request_);
    if (net_.stopOnSend)
      net_.stopOnSend->store(1);
    return !net_.failSend;
  }
  int ReceiveFrom(void* buffer, size_t capacity, uint32_t* source) override {
    if (next_ >= net_.deliveries.size())
      return -1; // the time-out
    const Delivery& d = net_.deliveries[next_++];
    g_pingNow += d.advanceMs;
    const Bytes bytes = d.make(request_);
    const size_t n = std::min(capacity, bytes.size());
    std::memcpy(buffer, bytes.data(), n);
    *source = d.source;
    return int(n);
  }
  uint16_t ReplyIdentifier(uint16_t requested) const override {
    return net_.kind == Kind::Ping ? net_.kernelIdentifier : requested;
  }

private:
  FakeNetwork& net_;
  Bytes request_;
  size_t next_ = 0;
};

class PingHostsTest : public testing::Test {
protected:
  void SetUp() override {
    g_pingNow = 1000;
    Os::SetTickSource(&PingFakeTick);
    Sock::SetIcmpOpenHook([this]() -> std::unique_ptr<Sock::IcmpSocket> {
      ++net.opens;
      return openFails ? nullptr : std::make_unique<FakeIcmpSocket>(net);
    });
  }
  void TearDown() override {
    Sock::SetIcmpOpenHook(nullptr);
    Os::SetTickSource(nullptr);
  }
  std::vector<int32_t> Ping(const std::vector<std::string>& hosts, int32_t timeout = 500) {
    return PingHosts(stop, hosts, timeout);
  }
  // A good reply from the host after `ms`, in the form the socket kind hands over.
  Delivery GoodReply(const char* host, uint32_t ms) {
    const size_t ip = net.kind == Sock::IcmpSocket::Kind::Raw ? 20 : 0;
    const bool kernelId = net.kind == Sock::IcmpSocket::Kind::Ping;
    const uint16_t id = net.kernelIdentifier;
    return {[ip, kernelId, id](const Bytes& request) {
              Bytes reply = ReplyTo(request, ip);
              if (kernelId)
                PutLe16(&reply[ip + 4], id);
              return reply;
            },
            Address(host), ms};
  }

  FakeNetwork net;
  bool openFails = false;
  std::atomic<int32_t> stop{0};
};

TEST_F(PingHostsTest, RequestBytes) {
  struct Case {
    uint16_t identifier, sequence;
    uint32_t tick;
  };
  const Case cases[] = {{0x1234, 1, 0}, {0xFFFF, 0xFFFF, 0xFFFFFFFF}, {0, 0x8001, 0x00010203}, {0xA5A5, 2, 0xDEADBEEF}};
  for (const Case& c : cases) {
    uint8_t request[IcmpEcho::kRequestSize + 1];
    std::memset(request, 0xCC, sizeof(request));
    IcmpEcho::BuildRequest(request, c.identifier, c.sequence, c.tick);
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(Le16(request + 4), c.identifier);
    EXPECT_EQ(Le16(request + 6), c.sequence);
    EXPECT_EQ(request[8], 0);
    EXPECT_EQ(Le32(request + 9), c.tick);
    for (int i = 13; i < 21; ++i)
      EXPECT_EQ(request[i], 0x45) << i;
    EXPECT_EQ(request[21], 0xCC) << "21 bytes only";
    Bytes zeroed(request, request + 21);
    zeroed[2] = zeroed[3] = 0;
    const uint16_t expected = Rfc1071(zeroed.data(), zeroed.size());
    EXPECT_EQ(request[2], expected >> 8);
    EXPECT_EQ(request[3], expected & 0xFF);
    EXPECT_EQ(Rfc1071(request, 21), 0) << "a receiver's check sums to zero";
  }
}

TEST_F(PingHostsTest, RequestsOnTheWireLastHostFirst) {
  g_pingNow = 0x01020304;
  const auto results = Ping({"10.0.0.1", "10.0.0.2", "10.0.0.3"});
  EXPECT_EQ(results, (std::vector<int32_t>{500, 500, 500}));
  ASSERT_EQ(net.sent.size(), 3u);
  EXPECT_EQ(net.sent[0].first, Address("10.0.0.3"));
  EXPECT_EQ(net.sent[2].first, Address("10.0.0.1"));
  const uint16_t first = Le16(&net.sent[0].second[6]);
  for (size_t i = 0; i < net.sent.size(); ++i) {
    const Bytes& r = net.sent[i].second;
    ASSERT_EQ(r.size(), 21u);
    EXPECT_EQ(Le16(&r[4]), uint16_t(getpid()));
    EXPECT_EQ(Le16(&r[6]), uint16_t(first + i)) << "one sequence number per request";
    EXPECT_EQ(Le32(&r[9]), 0x01020304u);
  }
  EXPECT_EQ(net.timeouts, (std::vector<uint32_t>{500, 500, 500}));
}

TEST_F(PingHostsTest, TheProcessCountsSequenceNumbersFromOne) {
  // A process of its own, so that no earlier probe of this one counts.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Ping({"10.0.0.1", "10.0.0.2"});
        const bool fromOne =
            net.sent.size() == 2 && Le16(&net.sent[0].second[6]) == 1 && Le16(&net.sent[1].second[6]) == 2;
        std::_Exit(fromOne ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Each row: one datagram for the host's request as it arrives on the socket.
TEST_F(PingHostsTest, ReplyChecks) {
  const uint32_t host = Address("192.0.2.7");
  Bytes request(21);
  IcmpEcho::BuildRequest(request.data(), 0x1111, 42, 5000);
  const EchoExpectation expected{0x1111, 42, host};
  struct Case {
    const char* what;
    std::function<void(Bytes& icmp)> change;
    uint32_t source;
    int32_t entryBefore;
    uint32_t now;
    int32_t entryAfter; // -2: not accepted, the entry keeps entryBefore
  };
  const Case cases[] = {
      {"good", [](Bytes&) {}, host, -1, 5023, 23},
      {"same millisecond", [](Bytes&) {}, host, -1, 5000, 0},
      {"other identifier", [](Bytes& b) { PutLe16(&b[4], 0x1112); }, host, -1, 5023, -2},
      {"other sequence", [](Bytes& b) { PutLe16(&b[6], 41); }, host, -1, 5023, -2},
      {"echo request", [](Bytes& b) { b[0] = 8; }, host, -1, 5023, -2},
      {"unreachable", [](Bytes& b) { b[0] = 3; }, host, -1, 5023, -2},
      {"too short", [](Bytes& b) { b.resize(20); }, host, -1, 5023, -2},
      {"other source", [](Bytes&) {}, Address("192.0.2.8"), -1, 5023, -2},
      {"entry already set", [](Bytes&) {}, host, 17, 5023, -2},
  };
  for (const bool withIp : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withIp ? " (with IP header)" : " (ping socket)"));
      Bytes icmp = ReplyTo(request, 0);
      c.change(icmp);
      // With the IP header: one with options (24 bytes), as the header says.
      Bytes datagram = withIp ? Bytes(24, 0) : Bytes();
      if (withIp)
        datagram[0] = 0x46;
      datagram.insert(datagram.end(), icmp.begin(), icmp.end());
      PingTable table{{host, c.entryBefore}};
      const bool accepted = AcceptEchoReply(datagram.data(), datagram.size(), withIp, expected, c.source, c.now, table);
      EXPECT_EQ(accepted, c.entryAfter != -2);
      EXPECT_EQ(table[host], c.entryAfter == -2 ? c.entryBefore : c.entryAfter);
    }
  // The header's own length counts: read as 20 bytes, this one would match.
  Bytes claimsMore = ReplyTo(request, 20);
  claimsMore[0] = 0x4F; // 60 bytes of header: nothing left for the echo
  PingTable table{{host, -1}};
  EXPECT_FALSE(AcceptEchoReply(claimsMore.data(), claimsMore.size(), true, expected, host, 5023, table));
  claimsMore[0] = 0x44; // shorter than an IP header can be
  EXPECT_FALSE(AcceptEchoReply(claimsMore.data(), claimsMore.size(), true, expected, host, 5023, table));
  EXPECT_EQ(table[host], -1);
}

TEST_F(PingHostsTest, AnsweredThroughEitherSocketKind) {
  for (const auto kind : {Sock::IcmpSocket::Kind::Raw, Sock::IcmpSocket::Kind::Ping}) {
    SCOPED_TRACE(kind == Sock::IcmpSocket::Kind::Raw ? "raw" : "ping");
    net = FakeNetwork();
    net.kind = kind;
    net.deliveries = {GoodReply("127.0.0.1", 7)};
    EXPECT_EQ(Ping({"127.0.0.1"}), (std::vector<int32_t>{7}));
  }
}

TEST_F(PingHostsTest, ForeignDatagramsArePassedOverWhileTimeIsLeft) {
  // A raw socket sees the request itself on loopback and the echoes of
  // other probes before its own.
  net.deliveries = {
      {[](const Bytes& r) { return ReplyTo(r, 20, 8); }, Address("127.0.0.1"), 0},
      {[](const Bytes& r) {
         Bytes b = ReplyTo(r, 20);
         PutLe16(&b[26], uint16_t(Le16(&b[26]) + 1));
         return b;
       },
       Address("127.0.0.1"), 30},
      GoodReply("127.0.0.1", 5),
  };
  EXPECT_EQ(Ping({"127.0.0.1"}, 100), (std::vector<int32_t>{35}));
  // Each wait is what is left of the time-out.
  EXPECT_EQ(net.timeouts, (std::vector<uint32_t>{100, 100, 70}));

  // Only foreign ones until the time-out has passed: the time-out.
  net = FakeNetwork();
  net.deliveries = {{[](const Bytes& r) { return ReplyTo(r, 20, 8); }, Address("127.0.0.1"), 100},
                    GoodReply("127.0.0.1", 0)};
  EXPECT_EQ(Ping({"127.0.0.1"}, 100), (std::vector<int32_t>{100}));
}

TEST_F(PingHostsTest, Rules) {
  // A time-out below 10 ms is 10; a name is not pinged.
  EXPECT_EQ(Ping({"localhost", "", "255.255.255.255"}, 3), (std::vector<int32_t>{10, 10, 10}));
  EXPECT_EQ(net.opens, 0);
  EXPECT_EQ(Ping({"10.0.0.9"}, -5), (std::vector<int32_t>{10}));
  EXPECT_EQ(net.timeouts, (std::vector<uint32_t>{10}));

  // One address twice (in two of its forms) is pinged once; both report it.
  net = FakeNetwork();
  net.deliveries = {GoodReply("127.0.0.1", 12)};
  EXPECT_EQ(Ping({"127.0.0.1", "localhost", "127.1"}), (std::vector<int32_t>{12, 500, 12}));
  EXPECT_EQ(net.opens, 1);

  // A refused send is the time-out, and the next host is still pinged.
  net = FakeNetwork();
  net.failSend = true;
  EXPECT_EQ(Ping({"10.0.0.1", "10.0.0.2"}), (std::vector<int32_t>{500, 500}));
  EXPECT_EQ(net.sent.size(), 2u);

  EXPECT_TRUE(Ping({}).empty());
}

TEST_F(PingHostsTest, NoSocketReportsTheTimeOutAndGoesOn) {
  openFails = true;
  EXPECT_EQ(Ping({"10.0.0.1", "localhost", "10.0.0.2"}, 250), (std::vector<int32_t>{250, 250, 250}));
  EXPECT_EQ(net.opens, 2);
  EXPECT_TRUE(net.sent.empty());
}

TEST_F(PingHostsTest, StopFlagGivesZeros) {
  stop = 1;
  EXPECT_EQ(Ping({"10.0.0.1", "10.0.0.2"}), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(net.opens, 0) << "nothing is sent";

  // Raised while the first request goes out: nothing more is sent or read.
  stop = 0;
  net.stopOnSend = &stop;
  net.deliveries = {GoodReply("10.0.0.2", 3)};
  EXPECT_EQ(Ping({"10.0.0.1", "10.0.0.2"}), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(net.sent.size(), 1u);
}

// The machine's own ICMP, where it permits a socket: 127.0.0.1 answers
// within the time-out, also while another thread runs its own probe.
TEST(PingHostsLiveTest, LoopbackAnswers) {
  if (!Sock::OpenIcmpSocket()) {
    std::string range;
    std::getline(std::ifstream("/proc/sys/net/ipv4/ping_group_range"), range);
    GTEST_SKIP() << "no ICMP socket: ping sockets need the process's group in net.ipv4.ping_group_range (now \""
                 << range << "\"), raw sockets need CAP_NET_RAW";
  }
  constexpr int32_t kTimeout = 3000;
  const std::atomic<int32_t> stop{0};
  std::atomic<int> answered{0};
  auto probe = [&] {
    for (int i = 0; i < 20; ++i) {
      const auto r = PingHosts(stop, {"127.0.0.1"}, kTimeout);
      if (r.size() == 1 && r[0] >= 0 && r[0] < kTimeout)
        ++answered;
    }
  };
  std::thread other(probe);
  probe();
  other.join();
  EXPECT_EQ(answered.load(), 40);
}

} // namespace
