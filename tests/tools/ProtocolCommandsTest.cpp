/*
 * Checks msg-encode and msg-decode, which turn a message's text form into its wire bytes and back.
 * Most cases make a round trip: the text is written to a file, encoded, compared byte for byte
 * with a payload, then decoded and compared with the expected print. A payload starts with the
 * module and the message number, two bytes each, low byte first, and the fields follow. Payloads
 * that cannot be decoded print "refused" and return 2.
 */
#include "tools/ProtocolCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTest.h"

namespace {

// The command function is the template argument; Run, Path, folder and errors come from the base
// class.
class ProtocolCommands : public CommandTest<GameTools::RunProtocolCommand> {
protected:
  // Runs the command and keeps what it printed.
  int RunPrinting(std::vector<std::string> args) {
    // msg-decode prints to standard output, so that has to be captured around the run. GoogleTest
    // allows one stdout capture at a time, so the text must be fetched before the next one begins.
    testing::internal::CaptureStdout();
    const int status = Run(std::move(args));
    printed = testing::internal::GetCapturedStdout();
    return status;
  }
  // Writes exactly the string's bytes, with no terminator and no newline translation, so the
  // encoder sees the text as the test spells it.
  void WriteText(const std::string& name, const std::string& text) {
    folder.WriteFile(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string printed;
};

} // namespace

TEST_F(ProtocolCommands, EncodeAndDecodeTheTextForm) {
  const std::string text = "3:17 MoveReq\nf1=1\nf2=300\nf3=200\nf4=123456\n";
  // 3:17 gives 3, 0, 17, 0. f1 is one byte; f2 is two, 300 = 0x012C stored as 2C 01; f3 is C8 00;
  // f4 is four, 123456 = 0x0001E240 stored as 40 E2 01 00.
  const std::vector<uint8_t> payload = {3, 0, 17, 0, 1, 0x2C, 0x01, 0xC8, 0x00, 0x40, 0xE2, 0x01, 0x00};
  struct Case {
    const char* what;
    std::string text;
  };
  // Fields may come in any order and the message name may be missing. Both cases must print the
  // first one's text, because decoding always writes the name and the fields in wire order.
  const Case cases[] = {
      {"one field per line", text},
      {"on one line, name left out", "3:17 f4=123456 f1=1 f2=300 f3=200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("move.txt", c.text);
    ASSERT_EQ(Run({"msg-encode", Path("move.txt"), Path("move.bin")}), 0) << errors;
    EXPECT_EQ(folder.ReadFile("move.bin"), payload);
    ASSERT_EQ(RunPrinting({"msg-decode", Path("move.bin")}), 0) << errors;
    EXPECT_EQ(printed, text);
  }

  // The text is UTF-8, the wire GB2312: a quote, a backslash and 测 (UTF-8
  // E6 B5 8B, GB2312 B2 E2) survive both ways; an escaped GB2312 pair prints
  // as its character, a byte that makes none stays escaped.
  const std::string kick = R"(1:11 KickUserNtf
f1=7
f2="\"\\)"
                           "\xe6\xb5\x8b"
                           "\"\n";
  const struct {
    std::string text;
    std::vector<uint8_t> payload;
    std::string printed;
  } texts[] = {
      {kick, {1, 0, 11, 0, 7, 0, 0, 0, 4, 0, '"', '\\', 0xB2, 0xE2}, kick},
      {R"(1:11 f1=7 f2="\xb2\xe2")",
       {1, 0, 11, 0, 7, 0, 0, 0, 2, 0, 0xB2, 0xE2},
       "1:11 KickUserNtf\nf1=7\nf2=\"\xe6\xb5\x8b\"\n"},
      {R"(1:11 f1=7 f2="\xb2A\\xb2\xff")",
       {1, 0, 11, 0, 7, 0, 0, 0, 7, 0, 0xB2, 'A', '\\', 'x', 'b', '2', 0xFF},
       "1:11 KickUserNtf\nf1=7\nf2="
       R"("\xb2A\\xb2\xff")"
       "\n"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    WriteText("kick.txt", t.text);
    ASSERT_EQ(Run({"msg-encode", Path("kick.txt"), Path("kick.bin")}), 0) << errors;
    EXPECT_EQ(folder.ReadFile("kick.bin"), t.payload);
    ASSERT_EQ(RunPrinting({"msg-decode", Path("kick.bin")}), 0) << errors;
    EXPECT_EQ(printed, t.printed);
  }
}

TEST_F(ProtocolCommands, ChatCentreAndGlobalMessages) {
  // The text serves as both input and expected print, so each case has to be spelled exactly as
  // msg-decode writes it, name included.
  struct Case {
    const char* what;
    std::string text; // as msg-decode prints it
    std::vector<uint8_t> payload;
  };
  // Widths differ by message: f1=4 of the chat line takes one byte, while in ErrorNtf f1=-1 takes
  // four and f2=258 eight (2, 1 and six zeros). The family text's length is its own field f1, so
  // no second length stands before the bytes of f2.
  const Case cases[] = {
      {"a chat line of the centre",
       "2:3 ChannelChatNtf\nf1=4\nf2.f1=\"who\"\nf2.f2=\"hi\"\n",
       {2, 0, 3, 0, 4, 3, 0, 'w', 'h', 'o', 2, 0, 'h', 'i'}},
      {"a family text: its length, then its bytes",
       "2:27 FamilyTextNtf\nf1=3\nf2=x414243\n",
       {2, 0, 27, 0, 3, 0, 0, 0, 'A', 'B', 'C'}},
      {"a result-code notice",
       "7:0 ErrorNtf\nf1=-1\nf2=258\nf3=\"x\"\n",
       {7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 0, 0, 0, 0, 1, 0, 'x'}},
      {"a block16 of the global module",
       "7:21 GlobalMsg21\nf1=\"\"\nf2=2\nf3=x0102\n",
       {7, 0, 21, 0, 0, 0, 2, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("m.txt", c.text);
    ASSERT_EQ(Run({"msg-encode", Path("m.txt"), Path("m.bin")}), 0) << errors;
    EXPECT_EQ(folder.ReadFile("m.bin"), c.payload);
    ASSERT_EQ(RunPrinting({"msg-decode", Path("m.bin")}), 0) << errors;
    EXPECT_EQ(printed, c.text);
  }
  // Two bare headers, 2:65 and 7:24, then a family text whose length is all FF with no bytes
  // behind it, and an ErrorNtf that ends after one byte of its four-byte f1.
  for (const std::vector<uint8_t>& refused : std::vector<std::vector<uint8_t>>{
           {2, 0, 65, 0}, {7, 0, 24, 0}, {2, 0, 27, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {7, 0, 0, 0, 1}}) {
    folder.WriteFile("p.bin", refused);
    EXPECT_EQ(RunPrinting({"msg-decode", Path("p.bin")}), 2);
    EXPECT_EQ(printed, "refused\n");
  }
}

TEST_F(ProtocolCommands, DecodeRefusesWhatTheModuleRefuses) {
  // The length 0x012C = 300 is followed by all 300 bytes, so the payload is refused for the size
  // of the text and not for being cut short.
  std::vector<uint8_t> longText = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01};
  longText.insert(longText.end(), 300, 'a');
  const std::vector<std::vector<uint8_t>> refused = {
      longText,                                       // a 300-byte text in a field of 256
      {1, 0, 15, 0},                                  // no login message 15
      {3, 0, 0, 1},                                   // no game message 256
      {9, 0, 0, 0},                                   // no module 9
      {3, 0, 17, 0, 1, 0x2C, 0x01, 0xC8, 0x00, 0x40}, // cut short
      {3},
      {},
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    folder.WriteFile("p.bin", refused[i]);
    EXPECT_EQ(RunPrinting({"msg-decode", Path("p.bin")}), 2);
    EXPECT_EQ(printed, "refused\n");
  }
  // Bytes after the record are ignored, as the client ignores them.
  folder.WriteFile("p.bin", {3, 0, 254, 0, 1, 2, 3});
  // KeepAliveAck has no fields, so the bytes 1, 2, 3 lie behind a record that is already complete.
  EXPECT_EQ(RunPrinting({"msg-decode", Path("p.bin")}), 0);
  EXPECT_EQ(printed, "3:254 KeepAliveAck\n");
}

// An unknown field, a missing input file and missing arguments all return 2, so the error text is
// what tells them apart.
TEST_F(ProtocolCommands, EncodeReportsBadText) {
  WriteText("bad.txt", "3:17 f9=1");
  EXPECT_EQ(Run({"msg-encode", Path("bad.txt"), Path("out.bin")}), 2);
  EXPECT_NE(errors.find("has no field f9"), std::string::npos) << errors;
  EXPECT_EQ(Run({"msg-encode", Path("missing.txt"), Path("out.bin")}), 2);
  EXPECT_EQ(Run({"msg-encode", Path("bad.txt")}), 2);
  EXPECT_EQ(Run({"msg-decode"}), 2);
}
