#pragma once
// The machine's network adapters and their hardware addresses, as the login
// request names the machine: the first usable adapter's address in
// "%02x" bytes joined by "-".
#include <cstdint>
#include <string>
#include <vector>

namespace Sock {

struct AdapterAddress {
  uint32_t index = 0;           // the system's interface index
  bool loopback = false;        // a loopback interface
  std::vector<uint8_t> address; // the hardware address, any length
};

// Fills `adapters` and answers true, or answers false when the list could
// not be read.
using AdapterSource = bool (*)(std::vector<AdapterAddress>& adapters);

// The adapters with a hardware address (packet interfaces), in index order;
// empty when the system refuses the query. Uses the installed source.
std::vector<AdapterAddress> ListAdapters();

// The text of the first adapter in the list's order that is not a loopback
// and whose address has a non-zero byte: its bytes as two lower-case hex
// digits joined by "-", cut to 32 characters. Empty when there is none.
std::string FormatAdapterText(const std::vector<AdapterAddress>& adapters);

// FormatAdapterText over the installed source; empty when it fails.
std::string AdapterText();

// Replaces the system's list (tests); null restores it. Not thread-safe:
// set it before any thread asks.
void SetAdapterSource(AdapterSource source) noexcept;

} // namespace Sock
