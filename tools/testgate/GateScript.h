#pragma once
// The test gate's script language: what the gate does on each connection
// after the handshake. One command per line; blank lines and lines
// starting with '#' are ignored; a line "---" starts the script of the next
// connection (connections take the parts in turn, so one file can end each
// connection with a different fault).
//
//   send <record>          a message in the protocol's text form, on one
//                          line ("3:254", "1:12 f1=3 f2=x616263"), framed
//   frame <hex>            the payload as given, in a frame
//   raw <hex>              the bytes as given: any length word, any split
//   delay <ms>
//   expect <m>:<id> [ms]   waits for the next such frame (10,000 ms when
//                          no time is given); on time-out the gate prints
//                          "expect <m>:<id> timed out" and the script ends
//   close                  ends the connection (the peer reads the end)
//   reset                  ends it with a reset
//   on <m>:<id> <command>  from now on answers every such frame with the
//                          command (send, frame, raw, delay, close, reset);
//                          commands separated by ";" run in turn. In a
//                          send, "$f<n>" stands for the value of field n
//                          of the message answered, as its text form
//                          writes it ("on 3:17 send 3:19 f5=$f4"); a field
//                          the message does not have ends that answer with
//                          "on <m>:<id>: no field f<n>"
//
// Hex is pairs of digits, blanks allowed between them; "{<hex>}*<n>" stands
// for the group repeated n times (a burst in one line).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameTools {

struct GateCommand {
  enum Kind { Write, Delay, Expect, Close, Reset, On } kind = Write;
  std::vector<uint8_t> bytes; // Write
  uint32_t ms = 0;            // Delay, Expect
  uint16_t module = 0;        // Expect, On
  uint16_t id = 0;
  std::vector<GateCommand> actions; // On: the commands of the answer
  // A send of an answer that names fields of the message answered: its
  // text, encoded when the message is in (bytes stay empty).
  std::string sendTemplate;
  int line = 0;
};

// The frame of an answer's send: the template with each "$f<n>" replaced
// by field n of the message (payload: module, id and fields). Nothing,
// with the reason, when the message does not decode, lacks a field named,
// or the text is no message.
std::optional<std::vector<uint8_t>> ExpandGateSend(const std::string& sendTemplate, const uint8_t* payload,
                                                   size_t length, std::string* error);

struct GateScript {
  std::vector<std::vector<GateCommand>> parts; // at least one (maybe empty)

  // The commands of the connection with that index (0 for the first).
  const std::vector<GateCommand>& ForConnection(int index) const;
};

// The script, or nothing with "line <n>: <reason>" in *error.
std::optional<GateScript> ParseGateScript(std::string_view text, std::string* error);

// The frame of a message in the protocol's text form (as "send" takes it),
// or nothing with the reason.
std::optional<std::vector<uint8_t>> EncodeGateMessage(std::string_view text, std::string* error);

// Hex as the script writes it; nothing for a bad digit, an odd count or a
// repeat beyond 64 MiB.
std::optional<std::vector<uint8_t>> ParseGateHex(std::string_view text);

} // namespace GameTools
