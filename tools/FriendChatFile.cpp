/*
 * Converts between chat rows and fixed-size binary records, and offers both directions as the
 * friend-chat command. Writing takes "from|to|text|time" arguments, turns their texts from UTF-8
 * to GB2312 and packs them into zeroed records; dumping unpacks a file, drops incomplete rows and
 * prints the rest in UTF-8.
 */
#include "tools/FriendChatFile.h"

#include <cstring>
#include <iostream>

#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

constexpr size_t kChatTextField = 256;

// Relies on `out` being zeroed: at most 255 bytes are copied, so the last byte stays NUL. A text
// of 300 bytes keeps its first 255.
void PutChatField(uint8_t* out, const std::string& text) {
  std::memcpy(out, text.data(), std::min(text.size(), kChatTextField - 1));
}

// The length is bounded by the field, so one without a NUL yields all 256 bytes and never runs
// into the next field.
std::string ChatField(const uint8_t* in) {
  const char* text = reinterpret_cast<const char*>(in);
  return std::string(text, strnlen(text, kChatTextField));
}

} // namespace

std::vector<uint8_t> FriendChatFileBytes(const std::vector<FriendChatRow>& rows, size_t partial) {
  std::vector<uint8_t> bytes;
  for (const FriendChatRow& row : rows) {
    uint8_t record[kFriendChatRecordBytes] = {};
    PutChatField(record, row.from);
    PutChatField(record + 256, row.to);
    PutChatField(record + 512, row.text);
    // Low byte first whatever the host's byte order: 258 is stored as 02 01 and six zeros. A
    // negative time keeps its two's complement bits through the unsigned cast.
    for (int i = 0; i < 8; ++i)
      record[768 + i] = uint8_t(uint64_t(row.time) >> (8 * i));
    bytes.insert(bytes.end(), record, record + kFriendChatRecordBytes);
  }
  if (partial > 0 && !rows.empty())
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + std::min(partial, kFriendChatRecordBytes - 1));
  return bytes;
}

std::vector<FriendChatRow> ReadFriendChatFile(const std::vector<uint8_t>& bytes) {
  std::vector<FriendChatRow> rows;
  for (size_t at = 0; at < bytes.size(); at += kFriendChatRecordBytes) {
    uint8_t record[kFriendChatRecordBytes] = {};
    // Only the bytes that are left get copied. In a file of 800 bytes the second record has 24,
    // all in the sender field, so its receiver and text read as empty and the row is dropped
    // below.
    std::memcpy(record, bytes.data() + at, std::min(kFriendChatRecordBytes, bytes.size() - at));
    FriendChatRow row{ChatField(record), ChatField(record + 256), ChatField(record + 512), 0};
    uint64_t time = 0;
    for (int i = 0; i < 8; ++i)
      time |= uint64_t(record[768 + i]) << (8 * i);
    row.time = int64_t(time);
    if (!row.from.empty() && !row.to.empty() && !row.text.empty())
      rows.push_back(row);
  }
  return rows;
}

int RunFriendChatCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err,
                         {{"friend-chat", [](const std::vector<std::string>& a) {
                             const char* usage =
                                 "usage: friend-chat FILE [--partial N] \"from|to|text|time\"...\n"
                                 "       friend-chat --dump FILE";
                             if (a.size() < 2)
                               throw UsageError(usage);
                             if (a[1] == "--dump") {
                               if (a.size() != 3)
                                 throw UsageError(usage);
                               for (const FriendChatRow& row : ReadFriendChatFile(ReadAllBytes(a[2])))
                                 std::cout << Os::Utf8FromGbk(row.from) << "|" << Os::Utf8FromGbk(row.to) << "|"
                                           << Os::Utf8FromGbk(row.text) << "|" << row.time << "\n";
                               return 0;
                             }
                             size_t partial = 0;
                             size_t first = 2;
                             // With "--partial" but no number after it, the word is taken for a
                             // record and refused for not having four parts.
                             if (a.size() >= 4 && a[2] == "--partial") {
                               partial = size_t(Number(a[3], 0, int64_t(kFriendChatRecordBytes) - 1, "partial"));
                               first = 4;
                             }
                             std::vector<FriendChatRow> rows;
                             for (size_t i = first; i < a.size(); ++i) {
                               // The separator cannot be escaped, so a text that contains '|'
                               // splits into more than four parts and is refused.
                               const std::vector<std::string> p = Split(a[i], '|');
                               if (p.size() != 4)
                                 throw UsageError("a record is \"from|to|text|time\": " + a[i]);
                               rows.push_back({Os::GbkFromUtf8(p[0]), Os::GbkFromUtf8(p[1]), Os::GbkFromUtf8(p[2]),
                                               Number(p[3], INT64_MIN, INT64_MAX, "time")});
                             }
                             WriteAllBytes(a[1], FriendChatFileBytes(rows, partial));
                             return 0;
                           }}});
}

} // namespace GameTools
