#include "tools/ProtocolCommands.h"

#include <cstddef>
#include <iostream>
#include <memory>

#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The byte of a "\xNN" escape at `at`, or -1.
int EscapedByte(const std::string& text, size_t at) {
  if (at + 4 > text.size() || text[at] != '\\' || text[at + 1] != 'x')
    return -1;
  const int high = HexValue(text[at + 2]), low = HexValue(text[at + 3]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The text form escapes every byte outside ASCII; for a reader, the escaped
// pairs that make a GB2312 character are shown as that character in UTF-8.
// Other escapes stay as they are (the text still reads back the same).
std::string ShowGb2312AsUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const int lead = EscapedByte(text, i), trail = EscapedByte(text, i + 4);
    if (lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) {
      const char pair[2] = {char(lead), char(trail)};
      const std::string character = Os::Utf8FromGbk(std::string_view(pair, 2));
      if (character != "\xEF\xBF\xBD") { // U+FFFD: no character there
        out += character;
        i += 8;
        continue;
      }
    }
    // Any escape ("\xNN", "\\", "\"") is two characters and what follows.
    const size_t length = lead >= 0 ? 4 : 2;
    out.append(text, i, length);
    i += length;
  }
  return out;
}

int MsgEncode(const std::vector<std::string>& args) {
  if (args.size() != 3)
    throw UsageError("usage: msg-encode <text> <out>  (the text form in UTF-8, see Game/GameToServer/MessageText.h)");
  const std::vector<uint8_t> bytes = ReadAllBytes(args[1]);
  // Written in UTF-8; the wire carries GB2312.
  const std::string text = Os::GbkFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::string error;
  const auto record = ParseMessage(text, &error);
  if (!record)
    throw UsageError(args[1] + ": " + error);
  std::vector<uint8_t> payload(ProtocolRouter::kEncodeBufferSize);
  const int length =
      EncodeModuleMessage(record->Module(), record->Data(), payload.data(), ProtocolRouter::kEncodeBufferSize);
  if (length < 0)
    throw UsageError(args[1] + ": the record does not fit the 1 MiB the client encodes into");
  payload.resize(size_t(length));
  WriteAllBytes(args[2], payload);
  return 0;
}

int MsgDecode(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: msg-decode <payload>  (prints the text form in UTF-8, or \"refused\")");
  const std::vector<uint8_t> payload = ReadAllBytes(args[1]);
  const ProtocolModule* module =
      payload.size() >= 2 ? FindProtocolModule(uint16_t(payload[0] | payload[1] << 8)) : nullptr;
  if (module != nullptr) {
    const auto area = std::make_unique<std::byte[]>(module->largestRecord);
    if (DecodeModuleMessage(*module, payload.data(), int(payload.size()), area.get()) >= 0) {
      std::cout << ShowGb2312AsUtf8(FormatMessage(*module, area.get()));
      return 0;
    }
  }
  std::cout << "refused\n";
  return 2;
}

} // namespace

int RunProtocolCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"msg-encode", MsgEncode}, {"msg-decode", MsgDecode}});
}

} // namespace GameTools
