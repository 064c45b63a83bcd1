#pragma once
// IPv4 addresses and ports as the socket managers keep them: in network byte
// order, as the system's socket calls take them.
#include <cstdint>
#include <string>

namespace Sock {

// The dotted text (also the short forms "127.1", "0") as inet_addr reads
// it: the address in network order, or 0xFFFFFFFF (which is also
// "255.255.255.255") when the text is not an address.
uint32_t ParseIPv4(const char* text);
// "a.b.c.d" of an address in network order.
std::string FormatIPv4(uint32_t addressNetOrder);

uint16_t HostToNet16(uint16_t value);
uint16_t NetToHost16(uint16_t value);

} // namespace Sock
