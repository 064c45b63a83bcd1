/*
 * Reads the hardware addresses of the network interfaces and writes the first usable one as text.
 * AdapterText joins the two halves: ListAdapters asks the installed source, or SystemAdapters when
 * none is set, and FormatAdapterText picks and prints one entry. Sorting by interface index keeps
 * that pick independent of the order in which the system lists them.
 */
#include "Platform/Socket/AdapterAddress.h"

#include <ifaddrs.h>
#include <linux/if.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

namespace Sock {
namespace {

bool SystemAdapters(std::vector<AdapterAddress>& adapters) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An entry may have no address at all, and only AF_PACKET entries can be read as sockaddr_ll.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
      continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    AdapterAddress adapter;
    adapter.index = static_cast<uint32_t>(link->sll_ifindex);
    adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    // The stated length can exceed the array in sockaddr_ll, so the copy is limited to the array.
    const size_t length = std::min<size_t>(link->sll_halen, sizeof(link->sll_addr));
    adapter.address.assign(link->sll_addr, link->sll_addr + length);
    adapters.push_back(std::move(adapter));
  }
  freeifaddrs(list);
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const AdapterAddress& a, const AdapterAddress& b) { return a.index < b.index; });
  return true;
}

AdapterSource installedAdapterSource = nullptr;

} // namespace

std::vector<AdapterAddress> ListAdapters() {
  std::vector<AdapterAddress> adapters;
  const AdapterSource source = installedAdapterSource != nullptr ? installedAdapterSource : &SystemAdapters;
  // A source may have added entries before it failed; they are dropped.
  if (!source(adapters))
    adapters.clear();
  return adapters;
}

std::string FormatAdapterText(const std::vector<AdapterAddress>& adapters) {
  constexpr size_t kMaxText = 32;
  for (const AdapterAddress& adapter : adapters) {
    // Also true for an empty address, which is therefore skipped.
    const bool zero =
        std::all_of(adapter.address.begin(), adapter.address.end(), [](uint8_t byte) { return byte == 0; });
    if (adapter.loopback || zero)
      continue;
    std::string text;
    // Each byte after the first adds three characters: 6 bytes give 17, and 11 bytes give exactly
    // 32, which ends the loop.
    for (size_t i = 0; i < adapter.address.size() && text.size() < kMaxText; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%02x", adapter.address[i]);
      if (i > 0)
        text += '-';
      text += hex;
    }
    if (text.size() > kMaxText)
      text.resize(kMaxText);
    return text;
  }
  return {};
}

std::string AdapterText() { return FormatAdapterText(ListAdapters()); }

void SetAdapterSource(AdapterSource source) noexcept { installedAdapterSource = source; }

} // namespace Sock
