#pragma once
// gametool net-session [--in-game] [--handlers] [--send FILE] [--seconds S]
//                      AREA ENTRY...
// Runs the client's real session manager against gates: the ENTRY texts
// ("area|address|port[|server id]") are the server list, AREA the area
// whose gates are tested, chosen and connected to. Every pass of the 10 ms
// loop runs CNetMgr::Run; the log lines it writes are printed on standard
// output in UTF-8, and message boxes as "box: <text>". With --in-game the
// in-game, scene-entered and auto-reconnect flags are set once the
// handshake is done, and the keep-alive goes out each second. With --send
// the records of FILE (the protocol's text form in UTF-8, see
// Game/GameToServer/MessageText.h: each record begins with its line
// "<module>:<id>", '#' starts a comment line) are sent once the first
// handshake is done, in order, 200 ms apart, each printed as
// "sent <module>:<id>" (or "not sent ..." without a session); a login
// request (1:0) raises the login counter, as the login window does. A
// record that does not read ends the command before anything starts.
// Without --handlers the messages that arrive reach no handler; with it the
// game's handlers run behind printing seams (tools/PrintingSeams.h: every
// window open, each call printed as "call <Class>::<Operation> <args>" as
// it happens), and the end prints what the client kept:
//   env user_id=<n> login_counter=<n> auto_reconnect=<n> random_code_len=<n>
//   rolenames <id>=<name> ...
// After S seconds (10 by default) it leaves (Disconnect with null) and waits
// 100 ms, as the game does before it ends.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. The exit status, or -1 for another command.
int RunNetSessionCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
