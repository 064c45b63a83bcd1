#include "tools/ProtocolCommands.h"

#include <cstddef>
#include <iostream>
#include <memory>

#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

// The room the client's router encodes into.
constexpr int kEncodeRoom = 0x100000;

int MsgEncode(const std::vector<std::string>& args) {
  if (args.size() != 3)
    throw UsageError("usage: msg-encode <text> <out>");
  const std::vector<uint8_t> text = ReadAllBytes(args[1]);
  std::string error;
  const auto record = ParseMessage(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &error);
  if (!record)
    throw UsageError(args[1] + ": " + error);
  std::vector<uint8_t> payload(kEncodeRoom);
  const int length = EncodeModuleMessage(record->Module(), record->Data(), payload.data(), kEncodeRoom);
  if (length < 0)
    throw UsageError(args[1] + ": the record does not fit the 1 MiB the client encodes into");
  payload.resize(size_t(length));
  WriteAllBytes(args[2], payload);
  return 0;
}

int MsgDecode(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: msg-decode <payload>");
  const std::vector<uint8_t> payload = ReadAllBytes(args[1]);
  const ProtocolModule* module =
      payload.size() >= 2 ? FindProtocolModule(uint16_t(payload[0] | payload[1] << 8)) : nullptr;
  if (module != nullptr) {
    const auto area = std::make_unique<std::byte[]>(module->largestRecord);
    if (DecodeModuleMessage(*module, payload.data(), int(payload.size()), area.get()) >= 0) {
      std::cout << FormatMessage(*module, area.get());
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
