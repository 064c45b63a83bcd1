#pragma once
// The text form of message records, which gametool and the test gate's
// scripts read and write. A message is a first line "<module>:<id> <Name>",
// then one line "<path>=<value>" per field in wire order:
//   - the path is f<n>, n the field's number in its record, nested as
//     f5[0].f1 (an array element) or f1.f3 (a record inline);
//   - integers are decimal; str(N) fields are in double quotes, as far as
//     the encoder would send them, with a backslash before " and before a
//     backslash and \xNN for the bytes outside 0x20-0x7E;
//   - raw bytes and counted blocks are "x" and the lower-case hex of the
//     bytes they carry; an array shows only the elements it carries.
// Reading takes the same text with the fields one per line or separated by
// blanks on one line; the name and any field may be left out (0 or empty).
// Integers may also be given negative (two's complement), so that a 32-bit
// count can be written as -1. Nothing is shared between threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Game/GameToServer/ProtocolSchema.h"

// A text as a str(N) field is written: in double quotes, a quote and a
// backslash escaped, every byte outside printable ASCII as \xHH.
std::string QuoteMessageText(std::string_view text);
// The fields of a record, one line each, paths under `prefix`.
std::string FormatRecordFields(const RecordDesc& desc, const void* record, const std::string& prefix = {});
// A whole message record of the module: the first line, then its fields. A
// record whose header does not name one of the module's ids gives "".
std::string FormatMessage(const ProtocolModule& module, const void* record);

// Zero-filled storage for one message record of a module, its header set.
class MessageRecord {
public:
  MessageRecord(const ProtocolModule& module, uint16_t messageId);
  const ProtocolModule& Module() const { return *module_; }
  const MessageDesc& Message() const { return module_->messages[messageId_]; }
  uint16_t MessageId() const { return messageId_; }
  void* Data() { return bytes_.get(); }
  const void* Data() const { return bytes_.get(); }

private:
  const ProtocolModule* module_;
  uint16_t messageId_;
  std::unique_ptr<std::byte[]> bytes_;
};

// Reads the text form of a message of a module the client speaks: the
// record, or nothing with the reason in *error (an unknown module, id, name
// or field, a value out of its field's range, a text or block longer than
// its field, an index beyond an array's room).
std::optional<MessageRecord> ParseMessage(std::string_view text, std::string* error);
