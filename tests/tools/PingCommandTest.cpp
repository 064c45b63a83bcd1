// gametool ping: one line per host in the order given. Hosts that are not
// dotted addresses are never pinged, so this runs on any machine.
#include "tools/PingCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(PingCommand, OneLinePerHostInOrder) {
  std::ostringstream out, err;
  EXPECT_EQ(GameTools::RunPingCommandTo({"ping", "--timeout", "3", "localhost", "300.1.1.1"}, out, err), 0);
  EXPECT_EQ(out.str(), "localhost 10\n300.1.1.1 10\n");
  out.str("");
  EXPECT_EQ(GameTools::RunPingCommandTo({"ping", "gate.example"}, out, err), 0);
  EXPECT_EQ(out.str(), "gate.example 1000\n");
  EXPECT_EQ(GameTools::RunPingCommandTo({"ping", "--timeout", "x", "localhost"}, out, err), 2);
  EXPECT_EQ(GameTools::RunPingCommandTo({"ping"}, out, err), 2);
  EXPECT_EQ(GameTools::RunPingCommandTo({"pong"}, out, err), -1);
}

} // namespace
