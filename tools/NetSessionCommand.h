#pragma once
// gametool net-session [--in-game] [--seconds S] AREA ENTRY...
// Runs the client's real session manager against gates: the ENTRY texts
// ("area|address|port[|server id]") are the server list, AREA the area
// whose gates are tested, chosen and connected to. Every pass of the 10 ms
// loop runs CNetMgr::Run; the log lines it writes are printed on standard
// output in UTF-8, and message boxes as "box: <text>". With --in-game the
// in-game, scene-entered and auto-reconnect flags are set once the
// handshake is done, and the keep-alive goes out each second. After S
// seconds (10 by default) it leaves (Disconnect with null) and waits 100 ms,
// as the game does before it ends.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 for another command.
int RunNetSessionCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
