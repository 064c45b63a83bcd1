#pragma once
// Opening a web address in the user's own browser, through the desktop's
// "xdg-open" (found in PATH), started directly, never through a shell.
//
// Only http and https addresses are opened (the scheme in any case); any
// other address (file:, javascript:, a program path, ...) and any address
// holding a blank or a control byte is refused without starting anything.
// Safe to call from any thread.
#include <string_view>

namespace Desktop {

// True when the address is one that may be opened.
bool IsOpenableAddress(std::string_view address);

// Starts xdg-open with the address (system text). False when the address is
// refused, or xdg-open is missing or could not be started.
bool OpenAddress(std::string_view address);

} // namespace Desktop
