#pragma once
// gametool ping [--timeout MS] HOST...
// Runs the client's latency probe (PingHosts) over the hosts, one after the
// other, and prints "<host> <ms>" per host in the order given: the
// round-trip time, or the time-out (1000 ms by default, raised to 10) when
// the host gave no answer, is not a dotted address, or the machine permits
// neither a ping nor a raw ICMP socket. Exit 0; 2 for a bad command line.
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command; the results go to `out`. The exit status, or
// -1 for another command.
int RunPingCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, printing to standard output.
int RunPingCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
