// gametool net-session --handlers --program DIR: the game's handlers behind
// printing seams (every window open), the script events printed, the
// game folder's tables looked up, and the keep-alive sent every second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HandlerTables.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/TextCodec.h"
#include "tests/TestPaths.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

// The gate sends its messages unasked after the handshake; the child's output shows what the
// handlers did with them, and the gate's frames show what the client sent back.
TEST(NetSessionHandlersCommandTest, PrintsSeamCallsAndScriptEventsWithTheProgramsTables) {
  HandlerTables tables;
  std::string error;
  // The bytes x6162 must come out as the text "ab", and the GBK bytes of the second message as
  // UTF-8. The third message differs by setting f1.f1, and its text must not be shown.
  const auto script = GameTools::ParseGateScript(
      "send 3:30 f1=\"NoSuchForm\" f2=2 f3=x6162\n"
      "send 3:163 f1.f2=5 f1.f4=\"\\xcf\\xea\\xc7\\xe9\"\n"
      "send 3:163 f1.f1=5 f1.f2=6 f1.f4=\"none\"\n"
      "send 3:231 f1=3 f2=500 f3=0\n"
      "send 3:27 f1=5 f2=1 f3=x1200 f4=x2c010000\n",
      &error);
  ASSERT_TRUE(script) << error;
  GameTools::TestGate gate({}, *script);
  ASSERT_TRUE(gate.Start());
  const std::filesystem::path out = tables.Folder().System("out.txt");
  const std::string entry = "area|127.0.0.1|" + std::to_string(gate.Port()) + "|5";
  // Keep-alives go out only in game, hence --in-game; three seconds leave room for the two
  // expected below.
  ASSERT_EQ(Os::RunProgram({GAMETOOL_PROGRAM, "net-session", "--handlers", "--program",
                            tables.Folder().System().string(), "--in-game", "--seconds", "3", "area", entry},
                           out.string()),
            0);
  std::ifstream in(out, std::ios::binary);
  std::stringstream printed;
  printed << in.rdbuf();
  const std::string output = printed.str();
  // Every element is a std::string because the list's type is deduced from all of them.
  for (const std::string& line : {std::string("lua-event 52 [1]=\"NoSuchForm\" [2]=\"ab\""),
                                  "call GameMall::ShowDetailText obj \"" + Os::Utf8FromGbk("\xcf\xea\xc7\xe9") + "\"",
                                  std::string("call VipWnd::SetLevel obj 3"), std::string("call VipWnd::Refresh obj")})
    EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n" << output;
  EXPECT_EQ(output.find("\"none\""), std::string::npos) << output;
  // The VIP window's ask for its goods, and the keep-alive once a second.
  int keepAlives = 0, goods = 0;
  for (const auto& f : gate.Frames()) {
    // Bytes 0 to 3 hold the length, 4 and 5 the module, 6 and 7 the id, low byte first: a
    // keep-alive is 8, then 0xCC0003, so byte 4 is 3 and byte 6 is 204. The size check keeps the
    // indexes in range.
    if (f.bytes.size() >= 8 && f.bytes[4] == 3 && f.bytes[6] == 204)
      ++keepAlives;
    if (f.bytes.size() >= 8 && f.bytes[4] == 3 && f.bytes[6] == 239)
      ++goods;
  }
  EXPECT_GE(keepAlives, 2);
  EXPECT_EQ(goods, 1);
  EXPECT_EQ(Os::RunProgram({GAMETOOL_PROGRAM, "net-session", "--program", ".", "area", entry}), 2);
}

} // namespace
