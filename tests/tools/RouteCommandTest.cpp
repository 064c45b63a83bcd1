// gametool map-route: a route read from a Jump table file by the client's
// reader, printed next jump first.
#include "tools/RouteCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TestProgramFolder.h"
#include "tools/TableCommands.h"

namespace {

// Copies the UTF-8 bytes unchanged; in C++20 a u8 literal is made of char8_t and does not convert
// to std::string by itself.
std::string RouteU8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

class RouteCommand : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.System(name).string(); }
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = GameTools::RunRouteCommandTo(args, out, err);
    printed = out.str();
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string printed, errors;
};

// The rows are out of travel order, with B to 城 ahead of A to B, and A to C leads nowhere useful.
// The route must therefore come from following the jumps, not from the order of the rows.
TEST_F(RouteCommand, PrintsTheJumpsNextFirst) {
  std::ofstream(Path("rows.json")) << RouteU8(
      u8R"([
    {"from_map": "B", "to_map": "城", "from_left": 20, "from_top": 21},
    {"from_map": "A", "to_map": "B", "from_left": 10, "from_top": 11},
    {"from_map": "A", "to_map": "C", "from_left": 30, "from_top": 31}])");
  // The same rows are written in each of three file formats, and the route must not depend on
  // which one is read.
  for (const char* file : {"jump.db", "jump.xml", "jump.dbe"}) {
    SCOPED_TRACE(file);
    std::ostringstream out, err;
    ASSERT_EQ(GameTools::RunTableCommandTo({"table", "Jump", Path("rows.json"), Path(file)}, out, err), 0) << err.str();
    ASSERT_EQ(Run({"map-route", Path(file), "A", RouteU8(u8"城")}), 0) << errors;
    EXPECT_EQ(printed, RouteU8(u8"route 1\nA B 10,11\nB 城 20,21\n"));
    // No jump leaves C, and A to C does not count backwards. Finding no route is an answer, so the
    // status is still 0.
    ASSERT_EQ(Run({"map-route", Path(file), "C", "A"}), 0) << errors;
    EXPECT_EQ(printed, "route 0\n");
  }
  // A file that is missing or broken returns 1, a wrong argument count 2.
  EXPECT_EQ(Run({"map-route", Path("missing.db"), "A", "B"}), 1);
  std::ofstream(Path("broken.xml")) << "<regions><jump";
  EXPECT_EQ(Run({"map-route", Path("broken.xml"), "A", "B"}), 1);
  EXPECT_EQ(Run({"map-route", Path("jump.db"), "A"}), 2);
  EXPECT_NE(errors.find("usage"), std::string::npos);
}

} // namespace
