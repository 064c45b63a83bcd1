/*
 * Builds the name of the launcher's instance mutex from its identity, a fixed prefix plus the site
 * address. The identity is lower-cased, trimmed and hashed, so launchers set to different sites
 * get different names.
 */
#include "launcher/InstanceName.h"

#include "Core/Base/PathText.h"
#include "Core/Pack/MD5.h"
#include "Platform/Os/SystemPath.h"

#include <cstdio>
#include <cstdlib>

#ifndef PORTICO_SITE_URL
#define PORTICO_SITE_URL "http://127.0.0.1:8080"
#endif

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\\' || c == '/' || c == '"'; }

// Trims from both ends without ever taking the second byte of a two-byte
// character for one of the trimmed characters.
std::string TrimIdentity(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && IsTrimmed(text[begin]))
    ++begin;
  size_t end = begin;
  // The end moves only past characters that are kept, so trailing ones drop off while inner ones
  // stay: "a b/ " gives "a b".
  for (size_t i = begin; i < text.size();) {
    const size_t len = Os::GbkCharLength(text, i);
    if (len != 1 || !IsTrimmed(text[i]))
      end = i + len;
    i += len;
  }
  return text.substr(begin, end - begin);
}

} // namespace

std::string GetSiteBaseAddress() {
  const char* env = std::getenv("PORTICO_SITE");
  // An environment variable that is set but empty counts as unset, and the built-in address is
  // used.
  std::string site = env && *env ? std::string(env) : std::string(PORTICO_SITE_URL);
  while (!site.empty() && site.back() == '/')
    site.pop_back();
  return site;
}

std::string GetIdentityText() { return std::string("Global\\Tarnwick总登录器") + GetSiteBaseAddress(); }

std::string MakeInstanceMutexName(std::string_view identity) {
  const std::string text = TrimIdentity(LowerPathText(identity));
  if (text.empty())
    return "Global\\00000000000000000000000000000000";
  uint8_t digest[16];
  MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), digest);
  char name[64];
  uint32_t words[4];
  // Each group of four bytes is read lowest byte first: 01 02 03 04 prints as 04030201, so the
  // name differs from the usual digest text.
  for (int i = 0; i < 4; ++i)
    words[i] = static_cast<uint32_t>(digest[4 * i]) | static_cast<uint32_t>(digest[4 * i + 1]) << 8 |
               static_cast<uint32_t>(digest[4 * i + 2]) << 16 | static_cast<uint32_t>(digest[4 * i + 3]) << 24;
  std::snprintf(name, sizeof(name), "Global\\%08X%08X%08X%08X", words[0], words[1], words[2], words[3]);
  return name;
}
