/*
 * Keeps a locked map from host name to address and store time, dropping an outdated entry when a
 * look-up meets it.
 */
#include "VeRiduvuv/HostNameCache.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/Tick.h"

HostNameCache& HostNameCache::Instance() {
  static HostNameCache* cache = new HostNameCache; // lives as long as the process
  return *cache;
}

bool HostNameCache::Lookup(const std::string& host, boost::asio::ip::tcp::endpoint* out) {
  AutoLock lock(this);
  const auto it = entries_.find(host);
  if (it == entries_.end())
    return false;
  // Unsigned subtraction survives a wrap of the tick counter: stored at 0xFFFFFF00 and read at
  // 0x100, the age is 0x200 ms, or 0.512 s.
  const double age = static_cast<uint32_t>(Os::GetTickCount() - it->second.storedTick) / 1000.0;
  if (age < kLifetimeSeconds) {
    if (out)
      *out = it->second.endpoint;
    return true;
  }
  entries_.erase(it);
  return false;
}

void HostNameCache::Insert(const std::string& host, const boost::asio::ip::tcp::endpoint& endpoint) {
  Entry entry{endpoint, Os::GetTickCount()};
  AutoLock lock(this);
  entries_[host] = entry;
}
