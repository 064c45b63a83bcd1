// The test gate: its script language, the server against a plain blocking
// Asio client, and the testgate program.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tests/TestPaths.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using GameTools::GateCommand;
using GameTools::GateScript;
using GameTools::ParseGateHex;
using GameTools::ParseGateScript;
using GameTools::TestGate;
using Bytes = std::vector<uint8_t>;

// Lays the words out one after another in the machine's own byte order, which on a little-endian
// machine is the order of the frames here. The handshake {12, 1, 42} thus starts with its own
// length of 12 bytes.
Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b(words.size() * 4);
  size_t i = 0;
  for (uint32_t w : words) {
    std::memcpy(b.data() + i, &w, 4);
    i += 4;
  }
  return b;
}

// A parse error is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. The caller then goes on with an empty script.
GateScript Script(const std::string& text) {
  std::string error;
  auto script = ParseGateScript(text, &error);
  EXPECT_TRUE(script) << error;
  return script ? *script : GateScript{};
}

// Yields empty text when the file cannot be opened, so a caller can poll for output that is not
// there yet. Binary mode leaves line ends as they were written.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GateScriptTest, CommandsAndTheirBytes) {
  const GateScript script = Script(
      "# a comment\n"
      "\n"
      "send 3:254\n"
      "frame 0300 fe00\n"
      "raw 01 02 {0a0b}*3 ff\n"
      "delay 25\n"
      "expect 3:204\n"
      "expect 1:13 500\n"
      "on 3:204 send 3:254\n"
      "close\n"
      "---\n"
      "reset\n");
  ASSERT_EQ(script.parts.size(), 2u);
  const auto& p = script.parts[0];
  ASSERT_EQ(p.size(), 8u);
  // The length 8 counts its own four bytes, then come module 3 and id 254 as two little-endian
  // 16-bit values. Both "send" and "frame" must produce these bytes, while "raw" adds no length.
  const Bytes keepAlive = {8, 0, 0, 0, 3, 0, 0xFE, 0};
  EXPECT_EQ(p[0].kind, GateCommand::Write);
  EXPECT_EQ(p[0].bytes, keepAlive);
  EXPECT_EQ(p[1].bytes, keepAlive);
  // The group in braces is repeated in place: {0a0b}*3 gives 10, 11 three times between the bytes
  // around it.
  EXPECT_EQ(p[2].bytes, (Bytes{1, 2, 10, 11, 10, 11, 10, 11, 0xFF}));
  EXPECT_EQ(p[3].kind, GateCommand::Delay);
  EXPECT_EQ(p[3].ms, 25u);
  EXPECT_EQ(p[4].kind, GateCommand::Expect);
  EXPECT_EQ(p[4].module, 3);
  EXPECT_EQ(p[4].id, 204);
  // An "expect" without a time waits 10000 ms by default.
  EXPECT_EQ(p[4].ms, 10000u);
  EXPECT_EQ(p[5].ms, 500u);
  EXPECT_EQ(p[6].kind, GateCommand::On);
  ASSERT_EQ(p[6].actions.size(), 1u);
  EXPECT_EQ(p[6].actions[0].bytes, keepAlive);
  EXPECT_EQ(p[7].kind, GateCommand::Close);
  EXPECT_EQ(p[6].line, 9);
  EXPECT_EQ(&script.ForConnection(0), &script.parts[0]);
  EXPECT_EQ(&script.ForConnection(1), &script.parts[1]);
  // Parts are reused in turn: with two parts, the third connection gets the first one again.
  EXPECT_EQ(&script.ForConnection(2), &script.parts[0]);

  // A record in the text form is framed exactly as the codec encodes it.
  std::string error;
  const auto record = ParseMessage("1:13 f1=7 f2=\"code\"", &error);
  ASSERT_TRUE(record);
  Bytes payload(512);
  // The encoder returns the payload's size, here taken to include module and id, and the frame's
  // length is that plus 4 for the length field itself.
  const int n = EncodeModuleMessage(record->Module(), record->Data(), payload.data(), 512);
  ASSERT_GT(n, 0);
  const GateScript relogin = Script("send 1:13 f1=7 f2=\"code\"");
  Bytes frame = Words({static_cast<uint32_t>(n + 4)});
  frame.insert(frame.end(), payload.begin(), payload.begin() + n);
  EXPECT_EQ(relogin.parts[0][0].bytes, frame);
}

TEST(GateScriptTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The second row starts with a blank line to show that it is counted. Rows with an "on" rule
  // check the nested commands as well, including one after a semicolon.
  const Case cases[] = {
      {"jump 3", "line 1: unknown command jump"},
      {"\nsend 9:1", "line 2: send: "},
      {"send 3:254 f9=1", "line 1: send: "},
      {"frame 0g", "line 1: frame: bad hex"},
      {"raw 123", "line 1: raw: bad hex"},
      {"raw {00}*", "line 1: raw: bad hex"},
      {"raw {00*3", "line 1: raw: bad hex"},
      {"delay soon", "line 1: delay: milliseconds expected"},
      {"expect 3", "line 1: expect: <module>:<id> [ms] expected"},
      {"on 3:204 expect 3:1", "line 1: expect cannot answer a frame"},
      {"on 3:204", "line 1: command expected"},
      {"close now", "line 1: close takes nothing"},
      {"on 3:17 send 3:19 f9=$f1", "line 1: send: "},
      {"on 3:17 delay 5; jump", "line 1: unknown command jump"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseGateScript(c.text, &error)) << c.text;
    // Only the start of the message is compared, so the detail that follows "send: " may change
    // freely.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
  // A repeat count that would expand to 100 million bytes is refused, whereas a count of zero is
  // valid and gives no bytes.
  EXPECT_FALSE(ParseGateHex("{00}*100000000"));
  EXPECT_EQ(ParseGateHex("{ab}*0")->size(), 0u);
}

TEST(GateScriptTest, TheHostileScriptReads) {
  std::string error;
  const auto script = ParseGateScript(ReadFile(HOSTILE_GATE), &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->parts.size(), 5u);
}

// A blocking client of the gate, written with Asio directly.
class Client {
public:
  // Connects at once and blocks. The call takes no error code, so a refused connection throws and
  // fails the test.
  explicit Client(uint16_t port) : socket_(io_) {
    socket_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  }
  void Write(const Bytes& b) { asio::write(socket_, asio::buffer(b)); }
  // Returns exactly n bytes, however the stream was split on the way. If the stream ends early,
  // the read throws.
  Bytes Read(size_t n) {
    Bytes b(n);
    asio::read(socket_, asio::buffer(b));
    return b;
  }
  Bytes ReadFrame() {
    Bytes head = Read(4);
    uint32_t length = 0;
    std::memcpy(&length, head.data(), 4);
    // The length includes the four bytes already read, so a frame of 16 leaves 12 to fetch.
    Bytes rest = Read(length - 4);
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  }
  // Discards what still arrives and returns the error that ended the stream, which lets a test
  // tell an orderly close (eof) from a reset.
  boost::system::error_code ReadToEnd() {
    uint8_t b[256];
    boost::system::error_code ec;
    while (!ec)
      socket_.read_some(asio::buffer(b), ec);
    return ec;
  }

private:
  // Declared before the socket because members are built in this order and the socket needs the
  // context.
  asio::io_context io_;
  tcp::socket socket_;
};

// Message 3:204, the one the client sends; the scripts' own keep-alive is 3:254, so the two
// directions cannot be confused.
const Bytes kKeepAlive = {8, 0, 0, 0, 3, 0, 204, 0};

TEST(TestGateTest, AnswersTheHandshakeAndRunsTheScript) {
  TestGate::Options options;
  options.load = 50;
  options.penalty = 7;
  // The "frame" payload is 2 + 2 + 4 + 3 = 11 bytes, so the client must see a length of 15. It may
  // only come after the client's 3:204, since "expect" holds the script up until then.
  TestGate gate(options, Script("send 3:254\nexpect 3:204\nframe 0100 0c00 03000000 616263\nclose\n"));
  ASSERT_TRUE(gate.Start());
  ASSERT_NE(gate.Port(), 0);
  EXPECT_EQ(gate.Lines().at(0), "listening 127.0.0.1:" + std::to_string(gate.Port()));
  Client client(gate.Port());
  client.Write(Words({12, 1, 42}));
  // The reply's last two words are the load and penalty set in the options.
  EXPECT_EQ(client.ReadFrame(), Words({16, 0, 50, 7}));
  EXPECT_EQ(client.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));
  client.Write(kKeepAlive); // what the script waits for
  const Bytes code = client.ReadFrame();
  EXPECT_EQ(code, (Bytes{15, 0, 0, 0, 1, 0, 12, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(client.ReadToEnd(), asio::error::eof); // close: the end of the stream
  // The log is filled by the gate while the client runs, so the test waits for the line before it
  // looks at the log and the frames.
  EXPECT_TRUE(gate.WaitForLine("recv 3:204 8", 5000));
  EXPECT_EQ(gate.Lines().at(1), "handshake 42");
  const auto frames = gate.Frames();
  // The handshake is recorded as a frame like any other, so it comes first and the keep-alive
  // second.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].bytes, Words({12, 1, 42}));
  EXPECT_EQ(frames[1].bytes, kKeepAlive);
  EXPECT_EQ(gate.Connections(), 1);
}

TEST(TestGateTest, AnswerRulesExpectTimeOutsAndResets) {
  // The first connection sends no 1:13, so its "expect" runs out after 100 ms. The second part
  // serves the second connection.
  TestGate gate({}, Script("on 3:204 send 3:254\nexpect 1:13 100\n---\nreset\n"));
  ASSERT_TRUE(gate.Start());
  {
    Client client(gate.Port());
    client.Write(Words({12, 1, 0}));
    client.ReadFrame();
    EXPECT_TRUE(gate.WaitForLine("expect 1:13 timed out", 5000));
    // The rule stays after the script ended.
    for (int i = 0; i < 3; ++i) {
      client.Write(kKeepAlive);
      EXPECT_EQ(client.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));
    }
  }
  Client second(gate.Port()); // the next part: a reset
  second.Write(Words({12, 1, 0}));
  second.ReadFrame();
  // The handshake is still answered before the script runs, and the stream must then end with a
  // reset and not with eof.
  EXPECT_EQ(second.ReadToEnd(), asio::error::connection_reset);
}

TEST(TestGateTest, AnAnswerEchoesFieldsOfTheMessageAnsweredAndRunsEachCommand) {
  // The move answer takes the request's cell and serial; a second command
  // follows it; a rule naming a field the message lacks answers nothing.
  // The script's keep-alive tells the rules are in place.
  TestGate gate({}, Script("on 3:17 send 3:19 f1=0 f2=1 f3=$f2 f4=$f3 f5=$f4; send 3:254\n"
                           "on 3:20 send 3:21 f2=$f7\n"
                           "send 3:254\n"));
  ASSERT_TRUE(gate.Start());
  Client client(gate.Port());
  client.Write(Words({12, 1, 0}));
  client.ReadFrame();
  EXPECT_EQ(client.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));
  std::string error;
  // 4000000000 is above the largest signed 32-bit value, 2147483647, so the echo must carry the
  // serial as unsigned.
  const auto move = ParseMessage("3:17 f1=1 f2=11 f3=12 f4=4000000000", &error);
  ASSERT_TRUE(move) << error;
  Bytes payload(64);
  const int n = EncodeModuleMessage(move->Module(), move->Data(), payload.data(), 64);
  ASSERT_GT(n, 0);
  Bytes frame = Words({static_cast<uint32_t>(n + 4)});
  frame.insert(frame.end(), payload.begin(), payload.begin() + n);
  client.Write(frame);
  const Bytes answer = client.ReadFrame();
  // The expected frame spells out what the rule should fill in: f2=11 goes to f3, f3=12 to f4 and
  // the serial to f5, while f1 and f2 are the rule's constants.
  const auto expected = GameTools::ParseGateScript("send 3:19 f1=0 f2=1 f3=11 f4=12 f5=4000000000", &error);
  ASSERT_TRUE(expected) << error;
  EXPECT_EQ(answer, expected->parts[0][0].bytes);
  EXPECT_EQ(client.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));

  // A 3:20 with a single byte of content: 4 + 2 + 2 + 1 = 9.
  client.Write(Bytes{9, 0, 0, 0, 3, 0, 20, 0, 3});
  EXPECT_TRUE(gate.WaitForLine("on 3:20: no field f7", 5000));
  // Shows that the failed rule did not end the connection: the gate still reads and logs the next
  // frame.
  client.Write(kKeepAlive);
  EXPECT_TRUE(gate.WaitForLine("recv 3:204 8", 5000));
}

TEST(TestGateTest, DelaysTheReplyOrLeavesTheHandshakeUnanswered) {
  TestGate::Options options;
  options.replyDelayMs = 200;
  TestGate slow(options, {});
  ASSERT_TRUE(slow.Start());
  Client a(slow.Port());
  // The clock starts before the handshake is written, so the measured time cannot be shorter than
  // the gate's delay.
  const auto start = std::chrono::steady_clock::now();
  a.Write(Words({12, 1, 5}));
  a.ReadFrame();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

  options.handshake = false;
  options.replyDelayMs = 0;
  TestGate mute(options, Script("frame 0300 fe00"));
  ASSERT_TRUE(mute.Start());
  Client b(mute.Port());
  b.Write(Words({12, 1, 5}));
  // No reply: the script's frame is the first thing that comes.
  EXPECT_EQ(b.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));
  // Six bytes hold a length and a module but no id, so the gate logs the frame with dashes in
  // place of both numbers.
  b.Write(Bytes{6, 0, 0, 0, 3, 0});
  EXPECT_TRUE(mute.WaitForLine("recv -:- 6", 5000));
  // A port in use cannot be taken.
  TestGate::Options taken;
  // The port is still held by the gate above, which stays alive to the end of the test. The error
  // must name the port.
  taken.port = mute.Port();
  TestGate other(taken, {});
  std::string error;
  EXPECT_FALSE(other.Start(&error));
  EXPECT_NE(error.find(std::to_string(mute.Port())), std::string::npos);
}

TEST(TestGateProgramTest, ListensPrintsAndEndsWhenKilled) {
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "testgate-program";
  // Clears what an interrupted run may have left, so that old output is not mistaken for the new
  // program's.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto script = folder / "script.gate";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(script) << "send 3:254\n";
  const auto out = folder / "out.txt";
  Os::ChildProcess gate;
  ASSERT_TRUE(gate.Start({TESTGATE_PROGRAM, "--load", "30", "--penalty", "2", script.string()}, out.string()));
  std::string text;
  // Waits for a whole line, not just for some text, because the port number at its end could
  // otherwise be read half written.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = ReadFile(out);
  }
  ASSERT_EQ(text.rfind("listening 127.0.0.1:", 0), 0u) << text;
  const int port = std::stoi(text.substr(20));
  {
    Client client(static_cast<uint16_t>(port));
    client.Write(Words({12, 1, 9}));
    EXPECT_EQ(client.ReadFrame(), Words({16, 0, 30, 2}));
    EXPECT_EQ(client.ReadFrame(), (Bytes{8, 0, 0, 0, 3, 0, 254, 0}));
    client.Write(kKeepAlive);
    // The program must have logged the keep-alive before it is stopped, or the comparison of its
    // full output below could miss that line.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         ReadFile(out).find("recv 3:204 8") == std::string::npos && std::chrono::steady_clock::now() < end;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gate.Stop(5000));
  EXPECT_EQ(gate.ExitCode(), 0);
  // The whole output is compared: frames the gate sends print nothing, only the handshake and the
  // frame received do.
  EXPECT_EQ(ReadFile(out), text.substr(0, text.find('\n') + 1) + "handshake 9\nrecv 3:204 8\n");

  struct Case {
    std::vector<std::string> args;
    int status;
  };
  std::ofstream(folder / "bad.gate") << "jump\n";
  // Each row is a bad start that must end with status 2: a port above 65535, an option without its
  // value, an unknown option, a script that does not exist and one that does not parse.
  const Case bad[] = {
      {{"--port", "70000"}, 2},
      {{"--load"}, 2},
      {{"--what"}, 2},
      {{(folder / "missing.gate").string()}, 2},
      {{(folder / "bad.gate").string()}, 2},
  };
  for (const auto& c : bad) {
    std::vector<std::string> args = {TESTGATE_PROGRAM};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Os::RunProgram(args), c.status) << c.args[0];
  }
  std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// gametool net-session runs the client's session manager against a gate.
TEST(NetSessionCommandTest, ConnectsKeepsAliveAndLeaves) {
  TestGate::Options options;
  options.load = 20;
  TestGate gate(options, Script("send 3:254"));
  ASSERT_TRUE(gate.Start());
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "net-session";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto out = folder / "out.txt";
  // The last field, 5, is what the client sends as the third word of its handshake, checked in the
  // frames below.
  const std::string entry = "area|127.0.0.1|" + std::to_string(gate.Port()) + "|5";
  // The session must be in the game and send a keep-alive within the run:
  // room for a slow start on a busy machine under the sanitizers.
  EXPECT_EQ(Os::RunProgram(
                {GAMETOOL_PROGRAM, "net-session", "--in-game", "--seconds", "15", "area", entry, "other|127.0.0.1|1|1"},
                out.string()),
            0);
  const std::string text = ReadFile(out);
  // The program's output is UTF-8 while these literals are compiled as GB18030, so each is
  // converted before the search.
  for (const char* line : {"测试网络延时: 127.0.0.1:", "GetBestSessionIndex:0", "网络连接握手成功", "Disconect All"})
    EXPECT_NE(text.find(Os::Utf8FromGbk(line)), std::string::npos) << line << "\n" << text;
  // Two handshakes (probe and game session), the keep-alive once a second
  // in game, and the leave message of a scene last.
  const auto frames = gate.Frames();
  // Two handshakes, at least one keep-alive and the leave message make four. The number of
  // keep-alives depends on timing, so the last frame is taken from the back.
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[0].bytes, Words({12, 1, 5}));
  EXPECT_EQ(frames[1].bytes, Words({12, 1, 5}));
  EXPECT_EQ(frames[2].bytes, (Bytes{8, 0, 0, 0, 3, 0, 204, 0}));
  EXPECT_EQ(frames.back().bytes, (Bytes{9, 0, 0, 0, 3, 0, 2, 0, 1}));
  std::filesystem::remove_all(folder);
  // An area without a server entry is a usage error, so the command returns 2.
  EXPECT_EQ(Os::RunProgram({GAMETOOL_PROGRAM, "net-session", "area"}), 2);
}

} // namespace
