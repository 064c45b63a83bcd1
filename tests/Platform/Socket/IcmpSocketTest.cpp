// The ICMP socket layer: an echo of 127.0.0.1 through whichever socket the
// machine permits, in the form that kind hands replies over; the receive
// time-out; the open hook.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Socket/IcmpSocket.h"

namespace {

std::string MissingIcmpPermission() {
  std::string range;
  std::getline(std::ifstream("/proc/sys/net/ipv4/ping_group_range"), range);
  return "no ICMP socket: ping sockets need the process's group in net.ipv4.ping_group_range (now \"" + range +
         "\"), raw sockets need CAP_NET_RAW";
}

// A 21-byte echo request with its checksum (summed in the machine's order).
std::vector<uint8_t> EchoRequest(uint16_t identifier, uint16_t sequence) {
  std::vector<uint8_t> r(21, 0x45);
  r[0] = 8;
  r[1] = r[2] = r[3] = 0;
  std::memcpy(&r[4], &identifier, 2);
  std::memcpy(&r[6], &sequence, 2);
  r[8] = 0;
  uint32_t sum = 0;
  for (size_t i = 0; i < r.size(); i += 2)
    sum += r[i] | (i + 1 < r.size() ? r[i + 1] << 8 : 0);
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  const uint16_t check = uint16_t(~sum);
  std::memcpy(&r[2], &check, 2);
  return r;
}

TEST(IcmpSocketTest, LoopbackEchoInTheFormOfItsKind) {
  std::unique_ptr<Sock::IcmpSocket> socket = Sock::OpenIcmpSocket();
  if (!socket)
    GTEST_SKIP() << MissingIcmpPermission();
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
  const uint16_t sequence = 0x5A17;
  ASSERT_TRUE(socket->SetReceiveTimeout(3000));
  ASSERT_TRUE(socket->SendTo(loopback, EchoRequest(0x7E57, sequence).data(), 21));
  const uint16_t identifier = socket->ReplyIdentifier(0x7E57);
  if (socket->GetKind() == Sock::IcmpSocket::Kind::Raw) {
    EXPECT_EQ(identifier, 0x7E57);
  }

  // A raw socket also hands over other ICMP of the machine (the request
  // itself first, on loopback): look for the reply among a few.
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    uint8_t buffer[297];
    uint32_t source = 0;
    const int got = socket->ReceiveFrom(buffer, sizeof(buffer), &source);
    ASSERT_GT(got, 0) << "no reply within the time-out";
    size_t at = 0;
    if (socket->RepliesCarryIpHeader()) {
      EXPECT_EQ(buffer[0] >> 4, 4) << "an IPv4 header first";
      at = size_t(buffer[0] & 0x0F) * 4;
    }
    if (size_t(got) < at + 21 || buffer[at] != 0)
      continue;
    uint16_t id, seq;
    std::memcpy(&id, &buffer[at + 4], 2);
    std::memcpy(&seq, &buffer[at + 6], 2);
    if (id != identifier || seq != sequence)
      continue;
    found = true;
    EXPECT_EQ(source, loopback);
    EXPECT_EQ(got, int(at + 21));
    EXPECT_EQ(buffer[at + 20], 0x45);
  }
  EXPECT_TRUE(found);

  // Once the machine is quiet the wait ends with -1.
  ASSERT_TRUE(socket->SetReceiveTimeout(20));
  int datagrams = 0;
  uint8_t buffer[297];
  uint32_t source;
  while (socket->ReceiveFrom(buffer, sizeof(buffer), &source) >= 0)
    ASSERT_LT(++datagrams, 10000);
}

class HookedIcmpSocket : public Sock::IcmpSocket {
public:
  Kind GetKind() const override { return Kind::Ping; }
  bool SetReceiveTimeout(uint32_t) override { return true; }
  bool SendTo(uint32_t, const void*, size_t) override { return true; }
  int ReceiveFrom(void*, size_t, uint32_t*) override { return -1; }
  uint16_t ReplyIdentifier(uint16_t) const override { return 9; }
};

TEST(IcmpSocketTest, OpenHookAnswersInstead) {
  int opened = 0;
  Sock::SetIcmpOpenHook([&]() -> std::unique_ptr<Sock::IcmpSocket> {
    ++opened;
    return opened == 1 ? std::make_unique<HookedIcmpSocket>() : nullptr;
  });
  const auto first = Sock::OpenIcmpSocket();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ReplyIdentifier(1), 9);
  EXPECT_FALSE(first->RepliesCarryIpHeader());
  EXPECT_EQ(Sock::OpenIcmpSocket(), nullptr) << "a machine that permits no ICMP socket";
  EXPECT_EQ(opened, 2);
  Sock::SetIcmpOpenHook(nullptr);
  Sock::OpenIcmpSocket(); // the system's again
  EXPECT_EQ(opened, 2);
}

} // namespace
