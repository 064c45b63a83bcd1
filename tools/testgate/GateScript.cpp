/*
 * Turns script text into command lists and message text into frames. ParseGateScript cuts the text
 * into lines and parts and hands each line to ParseCommand, which builds the bytes of a send,
 * frame or raw at once, so a bad record fails before a connection needs it. The exception is a
 * send inside a rule that names "$f" fields: its text is kept, and ExpandGateSend fills it in and
 * encodes it for the message being answered. Message text becomes a frame through EncodeSend in
 * both cases. The large working buffers are kept per thread.
 */
#include "tools/testgate/GateScript.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>

#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"

namespace GameTools {
namespace {

// Limit on the expanded bytes of one hex text, 67,108,864, repeats included.
constexpr size_t kMaxBytes = 64u << 20;
constexpr uint32_t kDefaultExpectMs = 10000;

// The result is a view into the caller's text, not a copy. The casts matter: std::isspace is
// undefined for a negative char.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

// The first word and the rest after it.
std::pair<std::string_view, std::string_view> Split(std::string_view s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])))
    ++end;
  return {s.substr(0, end), Trim(s.substr(end))};
}

// The whole text must be the number: "12x", " 12" and "" fail, and so does a value too large for
// T, such as 65536 for uint16_t. After a failure out may already hold the digits read.
template <class T>
bool Number(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// "3:254" gives 3 and 254. "1:2:3" fails because the rest after the first colon, "2:3", is not a
// number.
bool ModuleAndId(std::string_view s, uint16_t& module, uint16_t& id) {
  const size_t colon = s.find(':');
  return colon != std::string_view::npos && Number(s.substr(0, colon), module) && Number(s.substr(colon + 1), id);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// high holds the first digit of a pair, or -1 between pairs. Blanks are skipped even inside a
// pair, so "1 2" gives the byte 0x12. An odd digit count fails, and out then keeps the bytes
// already added.
bool AppendHex(std::string_view s, std::vector<uint8_t>& out) {
  int high = -1;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c)))
      continue;
    const int d = HexDigit(c);
    if (d < 0)
      return false;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  return high < 0;
}

// The length word counts itself: a payload of 4 bytes gives a frame of 8 that starts with 8. An
// empty payload may come with a null pointer, so it is not handed to memcpy.
std::vector<uint8_t> Framed(const uint8_t* payload, size_t length) {
  std::vector<uint8_t> frame(4 + length);
  const auto total = static_cast<uint32_t>(frame.size());
  std::memcpy(frame.data(), &total, 4);
  if (length > 0)
    std::memcpy(frame.data() + 4, payload, length);
  return frame;
}

// The text with each "$f<n>" replaced by what `field` answers for "f<n>";
// false, with the reason, for a field it does not know.
template <class Lookup>
bool SubstituteFields(std::string_view text, std::string& out, std::string& reason, Lookup field) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    // Takes all the digits that follow, so "$f12" is field 12, never field 1 and a "2". A "$f"
    // without a digit is copied as it stands, and a value put in is not searched again.
    if (text.compare(i, 2, "$f") == 0 && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
      size_t end = i + 2;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
      const std::string name(text.substr(i + 1, end - i - 1));
      std::string value;
      if (!field(name, value)) {
        reason = "no field " + name;
        return false;
      }
      out += value;
      i = end;
      continue;
    }
    out += text[i++];
  }
  return true;
}

// The commands of a rule, split at each ";" outside double quotes.
std::vector<std::string_view> SplitRule(std::string_view text) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Inside quotes a backslash hides the next character, so \" does not end the quoted text.
    // Outside quotes it is an ordinary character.
    if (text[i] == '\\' && quoted) {
      ++i;
      continue;
    }
    if (text[i] == '"')
      quoted = !quoted;
    else if (text[i] == ';' && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last part is added even when empty, so a rule ending in ";" yields an empty command, which
  // ParseCommand refuses.
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::vector<uint8_t>> EncodeSend(std::string_view text, std::string& reason) {
  std::string error;
  auto record = ParseMessage(text, &error);
  if (!record) {
    reason = "send: " + error;
    return std::nullopt;
  }
  // The encoder's room, kept per thread: the gates encode a message for most
  // frames they send, and a fresh mebibyte each time was most of their work.
  // Only the bytes it writes are read.
  thread_local const std::unique_ptr<uint8_t[]> payload(new uint8_t[ProtocolRouter::kEncodeBufferSize]);
  const int length =
      EncodeModuleMessage(record->Module(), record->Data(), payload.get(), ProtocolRouter::kEncodeBufferSize);
  if (length < 0) {
    reason = "send: the record does not encode";
    return std::nullopt;
  }
  return Framed(payload.get(), static_cast<size_t>(length));
}

// One command from its line; false with the reason.
bool ParseCommand(std::string_view line, GateCommand& command, std::string& reason, bool inRule) {
  const auto [word, rest] = Split(line);
  // Has to come before the plain send below, which would give the "$f" text to the message parser.
  // "send 3:19 f5=$f4" is tried here as "3:19 f5=0"; whether the answered message has field 4
  // shows only in ExpandGateSend.
  if (word == "send" && inRule && rest.find("$f") != std::string_view::npos) {
    // Checked now with zeros in place of the fields; encoded when answered.
    std::string probe;
    SubstituteFields(rest, probe, reason, [](const std::string&, std::string& value) {
      value = "0";
      return true;
    });
    if (!EncodeSend(probe, reason))
      return false;
    command.kind = GateCommand::Write;
    command.sendTemplate = std::string(rest);
    return true;
  }
  if (word == "send") {
    auto bytes = EncodeSend(rest, reason);
    if (!bytes)
      return false;
    command.kind = GateCommand::Write;
    command.bytes = std::move(*bytes);
    return true;
  }
  if (word == "frame" || word == "raw") {
    auto bytes = ParseGateHex(rest);
    if (!bytes) {
      reason = std::string(word) + ": bad hex";
      return false;
    }
    command.kind = GateCommand::Write;
    // "frame 03 00 fe 00" becomes eight bytes, the length word 8 and then the payload of 3:254;
    // raw would leave the same four bytes without a length.
    command.bytes = word == "raw" ? std::move(*bytes) : Framed(bytes->data(), bytes->size());
    return true;
  }
  if (word == "delay") {
    command.kind = GateCommand::Delay;
    if (!Number(rest, command.ms)) {
      reason = "delay: milliseconds expected";
      return false;
    }
    return true;
  }
  if (word == "close" || word == "reset") {
    command.kind = word == "close" ? GateCommand::Close : GateCommand::Reset;
    if (!rest.empty()) {
      reason = std::string(word) + " takes nothing";
      return false;
    }
    return true;
  }
  // Answers run on the thread that reads the connection, so an expect there would wait for a frame
  // which that same thread has to read. Refusing "on" as well keeps rules one level deep.
  if ((word == "expect" || word == "on") && inRule) {
    reason = std::string(word) + " cannot answer a frame";
    return false;
  }
  if (word == "expect") {
    const auto [which, time] = Split(rest);
    command.kind = GateCommand::Expect;
    command.ms = kDefaultExpectMs;
    if (!ModuleAndId(which, command.module, command.id) || (!time.empty() && !Number(time, command.ms))) {
      reason = "expect: <module>:<id> [ms] expected";
      return false;
    }
    return true;
  }
  if (word == "on") {
    const auto [which, action] = Split(rest);
    command.kind = GateCommand::On;
    if (!ModuleAndId(which, command.module, command.id)) {
      reason = "on: <module>:<id> <command> expected";
      return false;
    }
    // Each part is parsed with inRule set, and one bad part fails the whole line. An "on" without
    // a command arrives here as a single empty part and fails too.
    for (std::string_view part : SplitRule(action)) {
      GateCommand answer;
      answer.line = command.line;
      if (!ParseCommand(part, answer, reason, true))
        return false;
      command.actions.push_back(std::move(answer));
    }
    return true;
  }
  reason = word.empty() ? "command expected" : "unknown command " + std::string(word);
  return false;
}

} // namespace

// Parts repeat in turn: with three parts, connection 4 gets part 1. A negative index counts as 0.
// The reference points into this script, or to the static empty list when there are no parts.
const std::vector<GateCommand>& GateScript::ForConnection(int index) const {
  static const std::vector<GateCommand> kNone;
  if (parts.empty())
    return kNone;
  return parts[static_cast<size_t>(index < 0 ? 0 : index) % parts.size()];
}

// The payload is decoded into a record, the record is written as text, the fields named are taken
// from that text, and the filled template is encoded like a plain send.
std::optional<std::vector<uint8_t>> ExpandGateSend(const std::string& sendTemplate, const uint8_t* payload,
                                                   size_t length, std::string* error) {
  std::string reason;
  const auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
    if (error)
      *error = std::move(why);
    return std::nullopt;
  };
  // Four bytes are the least that hold module and id; the upper bound keeps the cast to int below
  // from overflowing.
  if (length < 4 || length > 0x7FFFFFFF)
    return fail("no message");
  const ProtocolModule* module = FindProtocolModule(static_cast<uint16_t>(payload[0] | payload[1] << 8));
  if (!module)
    return fail("no message");
  // Kept per thread and not cleared, as the client keeps its own: a decoder
  // defines every field the text form reads.
  thread_local const std::unique_ptr<std::max_align_t[]> area(
      new std::max_align_t[kDecodeAreaSize / sizeof(std::max_align_t) + 1]);
  if (DecodeModuleMessage(*module, payload, static_cast<int>(length), area.get()) < 0)
    return fail("the message does not decode");
  // The fields as the text form writes them: one "<path>=<value>" a line.
  const std::string fields = FormatMessage(*module, area.get());
  std::string text;
  const bool found = SubstituteFields(sendTemplate, text, reason, [&](const std::string& name, std::string& value) {
    // The line break in front and the "=" behind make the match exact: "f1" finds neither "f11="
    // nor a longer path that ends in "f1=". A field on the very first line would not be found.
    const std::string key = "\n" + name + "=";
    const size_t at = fields.find(key);
    if (at == std::string::npos)
      return false;
    const size_t start = at + key.size();
    const size_t end = fields.find('\n', start);
    value = fields.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
  });
  if (!found)
    return fail(reason);
  auto bytes = EncodeSend(text, reason);
  if (!bytes)
    return fail(reason);
  return bytes;
}

std::optional<std::vector<uint8_t>> EncodeGateMessage(std::string_view text, std::string* error) {
  std::string reason;
  auto bytes = EncodeSend(text, reason);
  if (!bytes && error)
    *error = reason;
  return bytes;
}

// Alternates between plain hex up to a "{" and a repeated group: "01 {00ff}*3 02" gives 01, three
// times 00 ff, and 02, eight bytes. Each piece must hold whole pairs by itself, so a pair cannot
// reach across a brace.
std::optional<std::vector<uint8_t>> ParseGateHex(std::string_view text) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    if (!AppendHex(text.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i), out))
      return std::nullopt;
    if (open == std::string_view::npos)
      break;
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '*')
      return std::nullopt;
    std::vector<uint8_t> group;
    if (!AppendHex(text.substr(open + 1, close - open - 1), group))
      return std::nullopt;
    // The count takes every decimal digit that follows, so hex after it needs a blank: "*3 02"
    // repeats three times, "*302" repeats 302 times. A count of 0 adds nothing; a missing one
    // fails.
    size_t end = close + 2;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
      ++end;
    uint32_t times = 0;
    if (!Number(text.substr(close + 2, end - close - 2), times))
      return std::nullopt;
    // Tested before the copies are made. With out still empty, a group of 2 bytes may repeat
    // 33,554,432 times and no more.
    if (group.size() * times > kMaxBytes - out.size())
      return std::nullopt;
    for (uint32_t t = 0; t < times; ++t)
      out.insert(out.end(), group.begin(), group.end());
    i = end;
  }
  // Plain hex does not pass the test above, so the total is checked once more.
  if (out.size() > kMaxBytes)
    return std::nullopt;
  return out;
}

std::optional<GateScript> ParseGateScript(std::string_view text, std::string* error) {
  GateScript script;
  // One part exists from the start, so an empty text still gives a valid script. A "---" before
  // any command leaves this part empty, and the first connection then does nothing.
  script.parts.emplace_back();
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines, "#" lines and "---" count too, so the number in an error is the line's place in
    // the text.
    ++number;
    // Also drops the carriage return of a CR LF line end.
    line = Trim(line);
    if (line.empty() || line.front() == '#')
      continue;
    if (line == "---") {
      script.parts.emplace_back();
      continue;
    }
    GateCommand command;
    command.line = number;
    std::string reason;
    if (!ParseCommand(line, command, reason, false)) {
      if (error)
        *error = "line " + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
    script.parts.back().push_back(std::move(command));
  }
  return script;
}

} // namespace GameTools
