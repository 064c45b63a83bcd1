#pragma once
// The latency probe: one ICMP echo per host, one host after the other, each
// waited for up to the time-out. The latency thread calls it with the game
// host's address and shows the first result.
//
// Hosts are dotted IPv4 texts ("127.0.0.1"; the short forms inet_addr reads
// count too). A host that is empty, a name or "255.255.255.255" is not
// pinged. One address given twice (in any of its forms) is pinged once and
// every place of it reports the same value.
//
// Failures never end the call: no socket (neither a ping nor a raw socket
// permitted), a refused send, no reply, a foreign or malformed reply all
// show up as the time-out in that host's place; nothing is logged.
//
// Threads: runs on the caller's thread and blocks up to one time-out per
// host. The stop flag is written by another thread and read between the
// steps; the sequence numbers come from one process-wide atomic counter,
// so probes may run on several threads at once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per address (network order): -1 while its echo is awaited, else the
// round-trip time in ms or the time-out.
using PingTable = std::map<uint32_t, int32_t>;

// One entry per host in list order: the round-trip time in ms (of
// Os::GetTickCount), or the time-out when the host gave no valid echo. The
// time-out is raised to 10 ms when below. An empty list gives an empty
// vector. When the stop flag is non-zero before the call or becomes so
// during it, the call ends early and every entry is 0 (nothing is sent
// once the flag is seen).
std::vector<int32_t> PingHosts(const std::atomic<int32_t>& stop, const std::vector<std::string>& hosts,
                               int32_t timeoutMs);

// What a reply must match: the identifier replies carry (the socket's
// ReplyIdentifier), the request's sequence number and the host's address.
struct EchoExpectation {
  uint16_t identifier = 0;
  uint16_t sequence = 0;
  uint32_t host = 0;
};

// Takes one received datagram (with or without the IP header) from
// `source`: when it is an echo reply (type 0) long enough, from the host,
// with the identifier and sequence expected, and the table entry of its
// source is still -1, that entry becomes now - the echoed tick and the
// answer is true. Anything else changes nothing.
bool AcceptEchoReply(const uint8_t* data, size_t size, bool withIpHeader, const EchoExpectation& expected,
                     uint32_t source, uint32_t now, PingTable& table);
