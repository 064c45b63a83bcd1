/*
 * Parses a ping command line, probes the hosts and prints one result for each. The handler gets
 * its output stream through g_pingOut, which is set just for the duration of RunNamedCommand.
 */
#include "tools/PingCommand.h"

#include <atomic>
#include <iostream>

#include "net/PingHosts.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

std::ostream* g_pingOut = nullptr;

int Ping(const std::vector<std::string>& args) {
  int32_t timeout = 1000;
  std::vector<std::string> hosts;
  for (size_t i = 1; i < args.size(); ++i) {
    // A "--timeout" with nothing after it is taken as a host; if the option is repeated, the last
    // value wins.
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = static_cast<int32_t>(Number(args[++i], 0, INT32_MAX, "time-out"));
    else
      hosts.push_back(args[i]);
  }
  if (hosts.empty())
    throw UsageError("usage: ping [--timeout MS] <host>...");
  // Stays 0, so nothing here cuts the probe short.
  const std::atomic<int32_t> stop{0};
  const std::vector<int32_t> results = PingHosts(stop, hosts, timeout);
  for (size_t i = 0; i < hosts.size(); ++i)
    *g_pingOut << hosts[i] << " " << results[i] << "\n";
  return 0;
}

} // namespace

int RunPingCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_pingOut = &out;
  const int status = RunNamedCommand(args, err, {{"ping", Ping}});
  g_pingOut = nullptr;
  return status;
}

int RunPingCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunPingCommandTo(args, std::cout, err);
}

} // namespace GameTools
