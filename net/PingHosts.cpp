/*
 * Measures round-trip times by sending ICMP echoes to the listed hosts, last to first. PingHosts
 * parses the texts and enters each distinct address in a table as -1. PingOneHost then opens a
 * socket, sends the request and hands received datagrams to AcceptEchoReply until one fits, the
 * time runs out or the stop flag is set. The table carries the outcome between them: an entry
 * still at -1 at the end is reported as the time-out.
 */
#include "net/PingHosts.h"

#include <algorithm>
#include <memory>

#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"
#include "Platform/Socket/IcmpSocket.h"
#include "Platform/Socket/Ipv4Address.h"
#include "net/IcmpEcho.h"

namespace {

constexpr int32_t kMinPingTimeout = 10;
constexpr uint32_t kNotAnAddress = 0xFFFFFFFFu;

// Process-wide, shared by every thread that probes.
std::atomic<uint16_t> g_pingSequence{1};

bool PingStopped(const std::atomic<int32_t>& stop) { return stop.load(std::memory_order_acquire) != 0; }

// Sends one echo to the host and waits for its reply, filling the host's
// table entry when one is accepted or the send fails.
void PingOneHost(const std::atomic<int32_t>& stop, uint32_t host, uint32_t timeout, uint16_t identifier,
                 PingTable& table) {
  uint8_t request[IcmpEcho::kRequestSize];
  const uint32_t sentAt = Os::GetTickCount();
  const uint16_t sequence = g_pingSequence.fetch_add(1, std::memory_order_relaxed);
  IcmpEcho::BuildRequest(request, identifier, sequence, sentAt);

  const std::unique_ptr<Sock::IcmpSocket> socket = Sock::OpenIcmpSocket();
  // The entry stays -1 here, which PingHosts turns into the time-out.
  if (!socket)
    return;
  if (!socket->SetReceiveTimeout(timeout) || !socket->SendTo(host, request, sizeof(request))) {
    table[host] = int32_t(timeout);
    return;
  }
  const EchoExpectation expected{socket->ReplyIdentifier(identifier), sequence, host};
  const bool withIpHeader = socket->RepliesCarryIpHeader();
  uint8_t buffer[IcmpEcho::kReceiveSize];
  // A raw socket hands over every ICMP datagram of the machine (on loopback
  // the request itself first): others are passed over while time is left.
  while (!PingStopped(stop)) {
    uint32_t source = 0;
    const int got = socket->ReceiveFrom(buffer, sizeof(buffer), &source);
    if (got < 0)
      return;
    if (AcceptEchoReply(buffer, size_t(got), withIpHeader, expected, source, Os::GetTickCount(), table))
      return;
    // Unsigned subtraction survives a wrap of the tick counter: sent at 0xFFFFFFF0 and read at
    // 0x10 gives 32. Each pass waits only for what is left, so a stream of foreign datagrams
    // cannot stretch the wait beyond the time-out.
    const uint32_t waited = Os::GetTickCount() - sentAt;
    if (waited >= timeout || !socket->SetReceiveTimeout(timeout - waited))
      return;
  }
}

} // namespace

bool AcceptEchoReply(const uint8_t* data, size_t size, bool withIpHeader, const EchoExpectation& expected,
                     uint32_t source, uint32_t now, PingTable& table) {
  IcmpEcho::Reply reply;
  if (!IcmpEcho::ReadReply(data, size, withIpHeader, &reply))
    return false;
  if (reply.type != IcmpEcho::kTypeEchoReply || reply.identifier != expected.identifier ||
      reply.sequence != expected.sequence || source != expected.host)
    return false;
  // Uses find so that an unknown source adds no entry. A value other than -1 means the address
  // already has its result, and a late or repeated reply must not replace it.
  const auto entry = table.find(source);
  if (entry == table.end() || entry->second != -1)
    return false;
  entry->second = int32_t(now - reply.tick);
  return true;
}

std::vector<int32_t> PingHosts(const std::atomic<int32_t>& stop, const std::vector<std::string>& hosts,
                               int32_t timeoutMs) {
  if (hosts.empty())
    return {};
  const int32_t timeout = std::max(timeoutMs, kMinPingTimeout);
  std::vector<uint32_t> addresses(hosts.size(), kNotAnAddress);
  PingTable table;
  for (size_t i = 0; i < hosts.size(); ++i) {
    if (!hosts[i].empty())
      addresses[i] = Sock::ParseIPv4(hosts[i].c_str());
    if (addresses[i] != kNotAnAddress)
      table.emplace(addresses[i], -1);
  }
  const uint16_t identifier = uint16_t(Os::CurrentProcessId());
  // The decrement happens inside the test, so the unsigned index visits 0 and then stops.
  for (size_t i = hosts.size(); i-- > 0;) {
    if (addresses[i] == kNotAnAddress || table[addresses[i]] != -1)
      continue;
    if (PingStopped(stop))
      break;
    PingOneHost(stop, addresses[i], uint32_t(timeout), identifier, table);
  }
  // A stop discards times already measured, so callers get all zeros and not a partial list.
  if (PingStopped(stop))
    return std::vector<int32_t>(hosts.size(), 0);
  std::vector<int32_t> results(hosts.size(), timeout);
  for (size_t i = 0; i < hosts.size(); ++i)
    if (addresses[i] != kNotAnAddress && table[addresses[i]] != -1)
      results[i] = table[addresses[i]];
  return results;
}
