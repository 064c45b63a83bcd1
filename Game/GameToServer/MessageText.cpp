/*
 * Turns message records into text and back by walking the field descriptors of the module's
 * schema, so no message needs code of its own here. Writing recurses through nested records and
 * appends to one string. Reading cuts the text into tokens, resolves module and id, makes a zeroed
 * record and stores one token after another at the byte offset its path leads to. The first
 * failure leaves its reason in the shared error string and ends the parse, so a half-filled record
 * does not reach the caller.
 */
#include "Game/GameToServer/MessageText.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "Game/GameToServer/ProtocolFrame.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Copies `width` bytes over a zeroed 64-bit value, which on a little-endian machine leaves the
// upper bytes 0. The width must not exceed 8. Using memcpy means the field need not be aligned.
uint64_t ReadUnsigned(const uint8_t* at, size_t width) {
  uint64_t value = 0;
  std::memcpy(&value, at, width);
  return value;
}

// Flipping the sign bit and then subtracting it carries the sign into the upper bits. At width 1,
// 0xFF becomes 0x7F and 0x7F - 0x80 is -1, while 0x05 becomes 0x85 and comes back as 5.
int64_t SignExtend(uint64_t value, size_t width) {
  if (width == 8)
    return int64_t(value);
  const uint64_t sign = uint64_t(1) << (width * 8 - 1);
  return int64_t((value ^ sign) - sign);
}

void AppendHex(std::string& out, const uint8_t* bytes, size_t count) {
  out += 'x';
  for (size_t i = 0; i < count; ++i) {
    out += kHexDigits[bytes[i] >> 4];
    out += kHexDigits[bytes[i] & 15];
  }
}

// An escaped byte gets exactly two hex digits, and Unquote reads exactly two, so a digit that
// follows in the text is not drawn into the escape. The byte is handled as unsigned because a
// negative char would index kHexDigits out of range.
void AppendQuoted(std::string& out, const char* text, size_t length) {
  out += '"';
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\x";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += char(c);
    }
  }
  out += '"';
}

// Offsets and counts are relative to `record`, so each recursion passes the start of the nested
// record with that record's own descriptor. The prefix grows with the depth: element 2 of f5
// passes "f5[2]." and its field f1 prints as f5[2].f1.
void AppendFields(std::string& out, const RecordDesc& desc, const uint8_t* record, const std::string& prefix) {
  for (uint32_t i = 0; i < desc.fieldCount; ++i) {
    const WireFieldDesc& f = desc.fields[i];
    const std::string path = prefix + "f" + std::to_string(f.number);
    const uint8_t* at = record + f.offset;
    switch (f.kind) {
    case WireFieldKind::Int: {
      const uint64_t raw = ReadUnsigned(at, f.width);
      out += path + "=" + (f.isSigned ? std::to_string(SignExtend(raw, f.width)) : std::to_string(raw)) + "\n";
      break;
    }
    case WireFieldKind::Str:
      // As far as the encoder sends it.
      out += path + "=";
      // The limit of capacity - 1 keeps the scan inside the field even when no zero byte ends the
      // text.
      AppendQuoted(out, reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), f.capacity - 1));
      out += "\n";
      break;
    case WireFieldKind::Bytes:
      out += path + "=";
      AppendHex(out, at, f.capacity);
      out += "\n";
      break;
    case WireFieldKind::Block:
    case WireFieldKind::Text:
      out += path + "=";
      // The count is in units of `width` bytes: 3 units of 4 bytes print as 24 hex digits.
      AppendHex(out, at, size_t(CarriedOf(record, f)) * f.width);
      out += "\n";
      break;
    case WireFieldKind::Array: {
      const int carried = CarriedOf(record, f);
      for (int e = 0; e < carried; ++e)
        AppendFields(out, *f.record, at + size_t(e) * f.record->size, path + "[" + std::to_string(e) + "].");
      break;
    }
    case WireFieldKind::Record: AppendFields(out, *f.record, at, path + "."); break;
    }
  }
}

// Splits the text at blanks, keeping a double-quoted part (with its escapes)
// inside one token.
bool Tokens(std::string_view text, std::vector<std::string_view>* tokens, std::string* error) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') {
      if (text[i] == '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // quoted part. The scan stops on the closing quote, which the increment after this block
        // steps over. Running off the end, also by way of a final backslash, means the quote was
        // not closed.
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\')
            ++i;
        if (i >= text.size()) {
          *error = "unclosed quote in " + std::string(text.substr(start));
          return false;
        }
      }
      ++i;
    }
    tokens->push_back(text.substr(start, i - start));
  }
  return true;
}

// Accepts only decimal digits that fill the whole text. "12x" fails because the end is not
// reached, a sign or blank in front fails at once, and a number beyond 64 bits comes back with an
// error code.
bool ParseNumber(std::string_view text, uint64_t* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Writes single fields into a record it does not own; the record and the error string must outlive
// it. Only the bytes of the named field change: storing a block or an array element does not touch
// the count that says how much of it is carried.
class FieldWriter {
public:
  FieldWriter(uint8_t* record, std::string* error) : record_(record), error_(error) {}

  // Stores `value` into the field `path` names under `desc`.
  bool Assign(const RecordDesc& desc, std::string_view path, std::string_view value) {
    const std::string whole(path);
    size_t base = 0;
    const RecordDesc* current = &desc;
    // Each round resolves one step of the path and moves `base` to the record it enters. With f5
    // at offset 16 and elements of 12 bytes, f5[2].f1 sets base to 16 + 2 * 12 = 40, and the next
    // round adds the offset of f1. A plain field or a failed step ends the loop.
    for (;;) {
      if (path.size() < 2 || path[0] != 'f')
        return Fail("bad field path " + whole);
      size_t digits = 1;
      while (digits < path.size() && path[digits] >= '0' && path[digits] <= '9')
        ++digits;
      uint64_t number = 0;
      if (!ParseNumber(path.substr(1, digits - 1), &number))
        return Fail("bad field path " + whole);
      const WireFieldDesc* field = nullptr;
      for (uint32_t i = 0; i < current->fieldCount; ++i)
        if (current->fields[i].number == number)
          field = &current->fields[i];
      if (field == nullptr)
        return Fail(current->name + std::string(" has no field f") + std::to_string(number) + " (" + whole + ")");
      path.remove_prefix(digits);
      size_t at = base + field->offset;
      if (!path.empty() && path[0] == '[') {
        const size_t close = path.find(']');
        uint64_t index = 0;
        if (field->kind != WireFieldKind::Array || close == std::string_view::npos ||
            !ParseNumber(path.substr(1, close - 1), &index))
          return Fail("bad element in " + whole);
        // The bound is the array's room, not its present count, so elements may be given before
        // their count or without it.
        if (index >= field->capacity)
          return Fail(whole + ": the array holds " + std::to_string(field->capacity) + " elements");
        at += size_t(index) * field->record->size;
        path.remove_prefix(close + 1);
      } else if (field->kind == WireFieldKind::Array) {
        return Fail(whole + " is an array: name an element's fields");
      }
      if (field->kind == WireFieldKind::Array || field->kind == WireFieldKind::Record) {
        if (path.size() < 2 || path[0] != '.')
          return Fail(whole + " is a record: name its fields");
        path.remove_prefix(1);
        base = at;
        current = field->record;
        continue;
      }
      if (!path.empty())
        return Fail("bad field path " + whole);
      return Store(*field, record_ + at, whole, value);
    }
  }

private:
  bool Fail(std::string reason) {
    *error_ = std::move(reason);
    return false;
  }

  bool Store(const WireFieldDesc& f, uint8_t* at, const std::string& path, std::string_view value) {
    switch (f.kind) {
    case WireFieldKind::Int: return StoreInt(f, at, path, value);
    case WireFieldKind::Str: {
      std::string text;
      if (!Unquote(value, &text, path))
        return false;
      // One byte is kept for the ending zero, so a field of 16 takes at most 15. The length is
      // taken after the escapes are resolved: \x41 counts as one byte.
      if (text.size() > f.capacity - 1)
        return Fail(path + ": text of " + std::to_string(text.size()) + " bytes for a field of " +
                    std::to_string(f.capacity));
      std::memcpy(at, text.data(), text.size());
      at[text.size()] = 0;
      return true;
    }
    case WireFieldKind::Bytes: return StoreHex(at, f.capacity, path, value);
    case WireFieldKind::Block: return StoreHex(at, size_t(f.capacity) * f.width, path, value);
    case WireFieldKind::Text: return StoreHex(at, f.capacity, path, value);
    default: return Fail("bad field path " + path);
    }
  }

  bool StoreInt(const WireFieldDesc& f, uint8_t* at, const std::string& path, std::string_view value) {
    const bool negative = !value.empty() && value[0] == '-';
    uint64_t magnitude = 0;
    if (!ParseNumber(negative ? value.substr(1) : value, &magnitude))
      return Fail(path + ": not a number: " + std::string(value));
    const unsigned bits = f.width * 8u;
    const uint64_t lowest = uint64_t(1) << (bits - 1); // magnitude of the most negative value
    // A shift by 64 would be undefined, so the full-width case is chosen separately. For one byte
    // the highest value is 127 when signed and 255 when unsigned, and the lowest accepted is -128
    // for both.
    const uint64_t highest = f.isSigned ? lowest - 1 : (bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1);
    if (negative ? magnitude > lowest : magnitude > highest)
      return Fail(path + ": " + std::string(value) + " does not fit " + std::to_string(f.width) + " bytes");
    // Inverting and adding one gives the two's complement, whose low bytes are then copied. In a
    // one-byte field -1 stores 0xFF, which an unsigned field prints back as 255.
    const uint64_t raw = negative ? ~magnitude + 1 : magnitude;
    std::memcpy(at, &raw, f.width);
    return true;
  }

  bool StoreHex(uint8_t* at, size_t room, const std::string& path, std::string_view value) {
    // An x followed by whole pairs always has an odd length: "x0aff" has 5 characters and gives 5
    // / 2 = 2 bytes. A lone "x" is valid and stores nothing.
    if (value.empty() || value[0] != 'x' || value.size() % 2 != 1)
      return Fail(path + ": expected x and hex byte pairs");
    const size_t count = value.size() / 2;
    if (count > room)
      return Fail(path + ": " + std::to_string(count) + " bytes for room of " + std::to_string(room));
    for (size_t i = 0; i < count; ++i) {
      const int high = HexValue(value[1 + 2 * i]), low = HexValue(value[2 + 2 * i]);
      if (high < 0 || low < 0)
        return Fail(path + ": expected x and hex byte pairs");
      // Bytes beyond the given ones keep what they held, which is 0 in a fresh record. A bad digit
      // further on leaves the earlier pairs stored, and ParseMessage then drops the whole record.
      at[i] = uint8_t(high << 4 | low);
    }
    return true;
  }

  // Undoes AppendQuoted and appends to `text`. The size check refuses a lone quote, which would
  // otherwise count as both the opening and the closing one. A backslash must be followed by a
  // quote, another backslash, or x and two hex digits of either case.
  bool Unquote(std::string_view value, std::string* text, const std::string& path) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
      return Fail(path + ": expected a text in double quotes");
    value = value.substr(1, value.size() - 2);
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] != '\\') {
        *text += value[i];
        continue;
      }
      if (i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) {
        *text += value[++i];
      } else if (i + 3 < value.size() && value[i + 1] == 'x' && HexValue(value[i + 2]) >= 0 &&
                 HexValue(value[i + 3]) >= 0) {
        *text += char(HexValue(value[i + 2]) << 4 | HexValue(value[i + 3]));
        i += 3;
      } else {
        return Fail(path + ": bad escape in " + std::string(value));
      }
    }
    return true;
  }

  uint8_t* record_;
  std::string* error_;
};

} // namespace

std::string FormatRecordFields(const RecordDesc& desc, const void* record, const std::string& prefix) {
  std::string out;
  AppendFields(out, desc, static_cast<const uint8_t*>(record), prefix);
  return out;
}

std::string QuoteMessageText(std::string_view text) {
  std::string out;
  AppendQuoted(out, text.data(), text.size());
  return out;
}

std::string FormatMessage(const ProtocolModule& module, const void* record) {
  MsgHeader header;
  std::memcpy(&header, record, sizeof header);
  // The id is checked before it indexes the message table.
  if (header.moduleId != module.id || header.messageId >= module.messageCount)
    return {};
  const RecordDesc& desc = *module.messages[header.messageId].record;
  std::string out = std::to_string(module.id) + ":" + std::to_string(header.messageId) + " " + desc.name + "\n";
  AppendFields(out, desc, static_cast<const uint8_t*>(record), {});
  return out;
}

// The id indexes the message table unchecked, so the caller must have compared it with
// messageCount first, as ParseMessage does. make_unique zeroes the array, which gives fields left
// out of a text their 0 or empty value. The module is kept by pointer and must outlive the record.
MessageRecord::MessageRecord(const ProtocolModule& module, uint16_t messageId)
    : module_(&module),
      messageId_(messageId),
      bytes_(std::make_unique<std::byte[]>(module.messages[messageId].record->size)) {
  const MsgHeader header{module.id, messageId};
  std::memcpy(bytes_.get(), &header, sizeof header);
}

std::optional<MessageRecord> ParseMessage(std::string_view text, std::string* error) {
  std::string ignored;
  if (error == nullptr)
    error = &ignored;
  std::vector<std::string_view> tokens;
  if (!Tokens(text, &tokens, error))
    return std::nullopt;
  if (tokens.empty()) {
    *error = "expected <module>:<id>";
    return std::nullopt;
  }
  const size_t colon = tokens[0].find(':');
  uint64_t moduleId = 0, messageId = 0;
  if (colon == std::string_view::npos || !ParseNumber(tokens[0].substr(0, colon), &moduleId) ||
      !ParseNumber(tokens[0].substr(colon + 1), &messageId)) {
    *error = "expected <module>:<id>, not " + std::string(tokens[0]);
    return std::nullopt;
  }
  // The range is checked before narrowing, since 65537 would otherwise wrap to module 1.
  const ProtocolModule* module = moduleId <= 0xFFFF ? FindProtocolModule(uint16_t(moduleId)) : nullptr;
  if (module == nullptr) {
    *error = "no module " + std::string(tokens[0].substr(0, colon));
    return std::nullopt;
  }
  if (messageId >= module->messageCount) {
    *error = "module " + std::to_string(moduleId) + " has no message " + std::to_string(messageId);
    return std::nullopt;
  }
  MessageRecord record(*module, uint16_t(messageId));
  const RecordDesc& desc = *record.Message().record;
  size_t next = 1;
  // A second token without an equals sign can only be the message's name. It is optional, but when
  // given it must match the schema.
  if (next < tokens.size() && tokens[next].find('=') == std::string_view::npos) {
    if (tokens[next] != desc.name) {
      *error = std::string(tokens[0]) + " is " + desc.name + ", not " + std::string(tokens[next]);
      return std::nullopt;
    }
    ++next;
  }
  FieldWriter writer(static_cast<uint8_t*>(record.Data()), error);
  for (; next < tokens.size(); ++next) {
    // Splitting at the first equals sign leaves any later ones, such as those inside a quoted
    // text, in the value.
    const size_t equals = tokens[next].find('=');
    if (equals == std::string_view::npos) {
      *error = "expected <field>=<value>, not " + std::string(tokens[next]);
      return std::nullopt;
    }
    if (!writer.Assign(desc, tokens[next].substr(0, equals), tokens[next].substr(equals + 1)))
      return std::nullopt;
  }
  return record;
}
