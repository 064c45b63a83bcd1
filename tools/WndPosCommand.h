#pragma once
// The gametool sub-command over the game's window position store (paths
// are the system's: UTF-8, '/'):
//   wndpos <file> <main width> <main height> get <name> <w> <h> <defx> <defy> <postype>
//       prints "x y", the place the store gives a window of that size, and
//       leaves the file as the store writes it (a new name joins it)
//   wndpos <file> <main width> <main height> set <name> <x> <y> <w> <h>
//       stores the place of a window the file already names (status 1 for
//       a name it does not know)
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not this command; the place goes to `out`.
int RunWndPosCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunWndPosCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
