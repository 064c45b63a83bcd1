#pragma once
// The address each host name last connected to, kept for 600 seconds after
// it was stored, so that a request to a known host connects without a name
// look-up. Stored after every successful connect (which refreshes the entry);
// an entry found expired is removed. Host names compare exactly.
//
// Threads: one lock guards the map; any worker may look up and insert. The
// clock is the Os tick (a fake one in tests).
#include "Core/Thread/SyncObject.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <map>
#include <string>

class HostNameCache : public SyncObject {
public:
  static constexpr double kLifetimeSeconds = 600.0;

  // The process's cache (made on first use, never freed).
  static HostNameCache& Instance();

  HostNameCache() = default;

  // True, with the stored address, when the entry is younger than 600 s.
  bool Lookup(const std::string& host, boost::asio::ip::tcp::endpoint* out);
  void Insert(const std::string& host, const boost::asio::ip::tcp::endpoint& endpoint);

private:
  struct Entry {
    boost::asio::ip::tcp::endpoint endpoint;
    uint32_t storedTick = 0;
  };
  std::map<std::string, Entry> entries_;
};
