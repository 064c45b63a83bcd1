#pragma once
// The launcher's identity and the name of its instance lock.
//
// The identity text is "Global\Tarnwick总登录器" followed by the base address
// of the game-list site (scheme and host, no trailing slash). The site is
// the build setting PORTICO_SITE_URL unless the environment variable
// PORTICO_SITE names another; children inherit the environment, so the
// processes of one self-update agree on it.
//
// The lock name is "Global\" and the MD5 of the identity text (letters
// lower-cased, blanks, slashes and double quotes trimmed at both ends) as
// four little-endian words in "%08X" form; "Global\" and 32 zeros when
// nothing is left to digest. Two-byte characters are kept whole by both
// steps.
#include <string>
#include <string_view>

// The game-list site's base address: PORTICO_SITE, else the build setting;
// trailing slashes dropped.
std::string GetSiteBaseAddress();
std::string GetIdentityText();
std::string MakeInstanceMutexName(std::string_view identity);
