#pragma once
// The gametool sub-commands over the protocol's text form (paths are the
// system's: UTF-8, '/'):
//   msg-encode <text> <out>   writes the payload (no frame length) of the
//                             message record that file <text> gives in its
//                             text form
//   msg-decode <payload>      prints the text form of the record that the
//                             payload's module decodes from it, or prints
//                             "refused" and exits 2 when the module would
//                             refuse the payload
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not one of these commands.
int RunProtocolCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
