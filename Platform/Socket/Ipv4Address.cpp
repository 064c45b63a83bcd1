/*
 * Converts IPv4 addresses and ports between text, host order and network order through the
 * system's own calls.
 */
#include "Platform/Socket/Ipv4Address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Sock {

// Null text gives the same answer as unreadable text.
uint32_t ParseIPv4(const char* text) { return text ? ::inet_addr(text) : INADDR_NONE; }

std::string FormatIPv4(uint32_t addressNetOrder) {
  in_addr a{};
  a.s_addr = addressNetOrder;
  // INET_ADDRSTRLEN counts the terminator, so the longest address fits.
  char buffer[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, buffer, sizeof(buffer));
  return buffer;
}

uint16_t HostToNet16(uint16_t value) { return htons(value); }
uint16_t NetToHost16(uint16_t value) { return ntohs(value); }

} // namespace Sock
