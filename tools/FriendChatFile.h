#pragma once
// The private chat history file ("data\friend\chat\friend_chat_<role id>"
// below the user folder): records of 776 bytes back to back, oldest first,
// no header: sender, receiver and text (256 bytes each, NUL-ended, GB2312)
// and the time (signed 64-bit seconds since 1970, little-endian).
//
//   gametool friend-chat FILE [--partial N] "from|to|text|time"...
//       writes the records (texts in UTF-8 on the command line); with
//       --partial, N bytes (0 to 775) of one more record, the first one
//       repeated, follow them: a file cut by a crash
//   gametool friend-chat --dump FILE
//       prints the records the client keeps, one a line, "from|to|text|time"
//       in UTF-8
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

struct FriendChatRow {
  std::string from, to, text; // GB2312
  int64_t time = 0;
};

constexpr size_t kFriendChatRecordBytes = 776;

// The file's bytes; `partial` bytes of the first record's copy follow when
// above 0 (fewer than a record).
std::vector<uint8_t> FriendChatFileBytes(const std::vector<FriendChatRow>& rows, size_t partial = 0);
// The records the client keeps of a file's bytes: a cut last record is
// zero-filled, and records with an empty text field are skipped.
std::vector<FriendChatRow> ReadFriendChatFile(const std::vector<uint8_t>& bytes);

int RunFriendChatCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
