#pragma once
// Which addresses a web box may show. Pages and the server reach only the
// web (http, https) and "about:blank"; the client's own test pages (file:
// below "<program>\WebTest\") only when the client itself asks for them.
// Nothing else (file: elsewhere, javascript:, data:, ...) is ever loaded, so
// no page or server text reaches the player's files.
#include <string>

namespace WebBoxAddress {

// The address to load for a request (an address as the client writes it,
// "file:///" + program path for its test pages); empty when refused.
// `own` is true for requests of the client itself.
std::string ToLoad(const std::string& address, bool own);

// Whether the browser may go to `address` (as it spells it): `asked` is
// true for the navigation the box itself started, which may be one of the
// client's test pages when `own` is true.
bool MayNavigate(const std::string& address, bool asked, bool own);

} // namespace WebBoxAddress
